// What the UI puts on screen, checked by pixels on the offscreen device.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/AtlasTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;
using rtest::Near;
using rtest::Rgba;
using uitest::At;
using uitest::Layout;

namespace {

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);
const Rgba kRedPx{255, 0, 0, 255}, kGreenPx{0, 255, 0, 255}, kBluePx{0, 0, 255, 255},
    kWhitePx{255, 255, 255, 255};

class UiDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = rtest::SharedDevice();
        if (!dev) GTEST_SKIP() << "no OpenGL ES context can be created here";
        dev->Resize(200, 200);
        canvas = uitest::PixelCanvas(w);
        ui = uitest::Ui(w);
    }
    void TearDown() override { Screen::SetSize(540, 960); }
    rtest::Frame Render(Color clear = Color::White()) {
        dev->BeginFrame(clear);
        ui->Draw(*dev, dev->DrawableSize());
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        return f;
    }
    Object* root() { return &canvas->gameObject(); }
    GraphicsDevice* dev = nullptr;
    World w;
    Canvas* canvas = nullptr;
    UiSystem* ui = nullptr;
};

bool Is(Rgba c, Rgba want) {
    return Near(c, want);
}

// Counts pixels of a colour inside a screen rectangle [x0, x1) x [y0, y1).
int Count(const rtest::Frame& f, int x0, int y0, int x1, int y1, Rgba c, int tol = 3) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(f.At(x, y), c, tol);
    return n;
}

}  // namespace

TEST_F(UiDrawTest, ChildrenDrawOverParentsAndLaterSiblingsOverEarlierOnes) {
    // parent (red) 20..120; its child (green) 60..160 under it in the hierarchy but drawn above;
    // a later sibling of the parent (blue) 100..180 covers both where they overlap.
    Image* parent = uitest::Box(w, root(), At(20, 20, 100, 100), kRed, "parent");
    uitest::Box(w, &parent->gameObject(), At(40, 40, 100, 100), kGreen, "child");
    uitest::Box(w, root(), At(100, 100, 80, 80), kBlue, "sibling");
    rtest::Frame f = Render();
    EXPECT_PRED2(Is, f.At(30, 30), kRedPx);
    EXPECT_PRED2(Is, f.At(80, 80), kGreenPx);   // child over parent
    EXPECT_PRED2(Is, f.At(130, 70), kGreenPx);  // child outside the parent
    EXPECT_PRED2(Is, f.At(110, 110), kBluePx);  // later sibling over the other's child
    EXPECT_PRED2(Is, f.At(190, 190), kWhitePx);

    // Reordering siblings reorders the drawing.
    parent->transform().SetAsLastSibling();
    f = Render();
    EXPECT_PRED2(Is, f.At(110, 110), kGreenPx);
    EXPECT_PRED2(Is, f.At(170, 170), kBluePx);
}

TEST_F(UiDrawTest, CanvasesDrawBySortingOrder) {
    Canvas* high = uitest::PixelCanvas(w, 10);
    uitest::Box(w, &high->gameObject(), At(50, 50, 100, 100), kBlue);
    uitest::Box(w, root(), At(50, 50, 100, 100), kRed);  // created later, but on the lower canvas
    rtest::Frame f = Render();
    EXPECT_PRED2(Is, f.At(100, 100), kBluePx);
    high->sortingOrder = -1;
    f = Render();
    EXPECT_PRED2(Is, f.At(100, 100), kRedPx);
    canvas->SetEnabled(false);
    f = Render();
    EXPECT_PRED2(Is, f.At(100, 100), kBluePx);
}

TEST_F(UiDrawTest, CanvasGroupAlphaMultipliesEverythingBelow) {
    struct Case {
        float outer, inner, image;
        bool ignoreParent;
        float want;  // resulting alpha of black over white
    };
    const Case cases[] = {
        {1, 1, 1, false, 1},           {0.5f, 1, 1, false, 0.5f},
        {0.5f, 0.5f, 1, false, 0.25f}, {0.5f, 0.5f, 0.5f, false, 0.125f},
        {0.2f, 0.6f, 1, true, 0.6f},   {0, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        World world;
        Canvas* cv = uitest::PixelCanvas(world);
        UiSystem* u = uitest::Ui(world);
        auto* outer = uitest::Rect(world, &cv->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        outer->gameObject().AddComponent<CanvasGroup>()->alpha = c.outer;
        auto* inner =
            uitest::Rect(world, &outer->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        auto* g = inner->gameObject().AddComponent<CanvasGroup>();
        g->alpha = c.inner;
        g->ignoreParentGroups = c.ignoreParent;
        uitest::Box(world, &inner->gameObject(), At(50, 50, 100, 100), Color(0, 0, 0, c.image));
        dev->BeginFrame(Color::White());
        u->Draw(*dev, dev->DrawableSize());
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        int v = static_cast<int>(std::lround(255 * (1 - c.want)));
        EXPECT_PRED3(Near, f.At(100, 100), (Rgba{v, v, v, 255}), 3)
            << c.outer << " " << c.inner << " " << c.image << " ignore " << c.ignoreParent;
    }
}

TEST_F(UiDrawTest, FillAmountCoversThatPartOfTheRect) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        int inX, inY, outX, outY;  // a pixel that must be filled, one that must not
        int area;                  // filled pixels of the 100x100 rect at (50, 50)
    };
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, 60, 100, 140, 100, 5000},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.5f, 140, 100, 60, 100, 5000},
        {"horizontal a quarter", FillMethod::Horizontal, 0, 0.25f, 60, 100, 90, 100, 2500},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, 100, 60, 100, 140, 5000},
        {"vertical from the top", FillMethod::Vertical, 1, 0.3f, 100, 140, 100, 110, 3000},
        // Clockwise from the top edge: a quarter covers the upper-right quadrant.
        {"radial quarter from the top", FillMethod::Radial360, 2, 0.25f, 130, 130, 70, 130, 2500},
        {"radial half from the bottom", FillMethod::Radial360, 0, 0.5f, 70, 100, 130, 100, 5000},
        {"radial three eighths from the left", FillMethod::Radial360, 3, 0.375f, 60, 140, 140, 60, 3750},
    };
    for (const Case& c : cases) {
        World world;
        Canvas* cv = uitest::PixelCanvas(world);
        UiSystem* u = uitest::Ui(world);
        Image* img = uitest::Box(world, &cv->gameObject(), At(50, 50, 100, 100), kRed);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        dev->BeginFrame(Color::White());
        u->Draw(*dev, dev->DrawableSize());
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        EXPECT_PRED2(Is, f.At(c.inX, c.inY), kRedPx) << c.name;
        EXPECT_PRED2(Is, f.At(c.outX, c.outY), kWhitePx) << c.name;
        int red = Count(f, 0, 0, 200, 200, kRedPx, 60);
        EXPECT_NEAR(red, c.area, 160) << c.name;  // edges rasterise to within a pixel row or two
        EXPECT_EQ(Count(f, 0, 0, 200, 50, kRedPx, 60) + Count(f, 0, 150, 200, 200, kRedPx, 60), 0) << c.name;
    }
}

TEST_F(UiDrawTest, SpritesDrawTheirTextureAndKeepTheirAspectWhenAsked) {
    // A 2:1 sprite, top half red and bottom half blue, from a resolver (as the sprite library provides).
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = y < 2 ? 255 : 0;
            p[1] = 0;
            p[2] = y < 2 ? 0 : 255;
            p[3] = 255;
        }
    auto tex = Texture::FromPixels(8, 4, px.data());
    ui->SetSpriteResolver([&](const std::string& name) {
        UiSprite s;
        if (name == "flag") s = {tex.get(), {0, 0, 1, 1}, {8, 4}};
        return s;
    });
    Image* img = uitest::Box(w, root(), At(50, 50, 100, 100), Color::White());
    img->sprite = "flag";
    rtest::Frame f = Render();
    EXPECT_PRED3(Near, f.At(100, 140), kRedPx, 10);  // the image's top stays at the top
    EXPECT_PRED3(Near, f.At(100, 60), kBluePx, 10);

    img->preserveAspect = true;  // 100x50; the pivot (lower-left) keeps it at the bottom
    f = Render();
    EXPECT_PRED3(Near, f.At(100, 90), kRedPx, 10);
    EXPECT_PRED3(Near, f.At(100, 60), kBluePx, 10);
    EXPECT_PRED2(Is, f.At(100, 120), kWhitePx);

    // Fill uses the matching part of the texture: the left half of the image, both colours.
    img->preserveAspect = false;
    img->fillAmount = 0.5f;
    f = Render();
    EXPECT_PRED3(Near, f.At(60, 140), kRedPx, 10);
    EXPECT_PRED3(Near, f.At(60, 60), kBluePx, 10);
    EXPECT_PRED2(Is, f.At(140, 140), kWhitePx);
}

TEST_F(UiDrawTest, ImagesTakeLibrarySpritesFromTheSharedAtlas) {
    // No resolver set: names go to the sprite library. A 2:1 flag (top red, bottom blue) and a green square
    // from one manifest share a page; a sprite added in code keeps its own texture.
    rtest::TestImage flag = rtest::Solid("t_flag", 8, 4, 255, 0, 0);
    for (int i = 16; i < 32; ++i) flag.rgba[i * 4] = 0, flag.rgba[i * 4 + 2] = 255;
    flag.pixelsPerUnit = 50;
    rtest::TempSprites sprites({flag, rtest::Solid("t_green", 8, 8, 0, 255, 0)});
    UiSprite a = ui->ResolveSprite("t_flag"), b = ui->ResolveSprite("t_green");
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.pixelSize, Vec2(8, 4));  // the sprite's size, not its page's
    EXPECT_EQ(a.pixelsPerUnit, 50);
    EXPECT_EQ(a.uv, SpriteLibrary::Get().Find("t_flag")->uv());
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    auto own = Texture::FromPixels(4, 4, white.data());
    SpriteLibrary::Get().Add(Sprite::FromTexture("t_code", own, 100, {0, 1}));
    UiSprite c = ui->ResolveSprite("t_code");
    EXPECT_EQ(c.texture, own.get());
    EXPECT_EQ(c.pivot, Vec2(0, 1));
    EXPECT_EQ(ui->ResolveSprite("t_nothing").texture, nullptr);

    Image* img = uitest::Box(w, root(), At(50, 50, 100, 100), Color::White());
    img->sprite = "t_flag";
    img->preserveAspect = true;  // 100x50 at the bottom (the pivot is lower-left)
    Image* sq = uitest::Box(w, root(), At(160, 160, 30, 30), Color::White());
    sq->sprite = "t_green";
    rtest::Frame f = Render();
    EXPECT_PRED3(Near, f.At(100, 90), kRedPx, 10);
    EXPECT_PRED3(Near, f.At(100, 60), kBluePx, 10);
    EXPECT_PRED2(Is, f.At(100, 120), kWhitePx);
    EXPECT_PRED3(Near, f.At(175, 175), kGreenPx, 10);
    EXPECT_EQ(ui->LastStats().drawCalls, 1);  // both from one page
}

TEST_F(UiDrawTest, TextDrawsInsideItsRectInItsColour) {
    struct Case {
        TextAnchor align;
        bool outline;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, false},
                          {TextAnchor::MiddleCenter, false},
                          {TextAnchor::LowerRight, false},
                          {TextAnchor::MiddleCenter, true}};
    for (const Case& c : cases) {
        World world;
        Canvas* cv = uitest::PixelCanvas(world);
        UiSystem* u = uitest::Ui(world);
        auto* rt = uitest::Rect(world, &cv->gameObject(), At(40, 60, 120, 80), "label");
        auto* t = rt->gameObject().AddComponent<Text>();
        t->text = "Play";
        t->fontSize = 30;
        t->color = kBlue;
        t->alignment = c.align;
        if (c.outline) {
            t->outlineWidth = 2;
            t->outlineColor = kRed;
        }
        dev->BeginFrame(Color::White());
        u->Draw(*dev, dev->DrawableSize());
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        std::string what = "alignment " + std::to_string(static_cast<int>(c.align));
        int blueInside = Count(f, 40, 60, 160, 140, kBluePx, 40);
        EXPECT_GT(blueInside, 40) << what;
        // Nothing but white outside the rect (an outline may lie a couple of pixels beyond the glyphs).
        int all = 0, inside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                bool ink = !Near(f.At(x, y), kWhitePx, 8);
                all += ink;
                inside += ink && x >= 40 && x < 160 && y >= 60 && y < 140;
            }
        EXPECT_EQ(all, inside) << what;
        if (c.outline) {
            EXPECT_GT(Count(f, 40, 60, 160, 140, kRedPx, 40), 20) << what;
        }

        // Alignment puts the ink where asked: check which third of the rect holds most of it.
        auto inkIn = [&](int x0, int x1, int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) n += !Near(f.At(x, y), kWhitePx, 8);
            return n;
        };
        int a = static_cast<int>(c.align);
        if (a % 3 == 0) {
            EXPECT_GT(inkIn(40, 80, 60, 140), inkIn(120, 160, 60, 140)) << what;
        }
        if (a % 3 == 2) {
            EXPECT_GT(inkIn(120, 160, 60, 140), inkIn(40, 80, 60, 140)) << what;
        }
        if (a / 3 == 0) {
            EXPECT_GT(inkIn(40, 160, 110, 140), inkIn(40, 160, 60, 90)) << what;
        }
        if (a / 3 == 2) {
            EXPECT_GT(inkIn(40, 160, 60, 90), inkIn(40, 160, 110, 140)) << what;
        }
    }
}

TEST_F(UiDrawTest, LongTextWrapsToTheRectWidth) {
    auto* rt = uitest::Rect(w, root(), At(20, 20, 160, 160), "label");
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = "one two three four five six";
    t->fontSize = 24;
    t->color = Color::Black();
    rtest::Frame f = Render();
    ASSERT_GT(t->lines().size(), 1u);
    std::string joined;
    for (const auto& l : t->lines()) joined += (joined.empty() ? "" : " ") + l;
    EXPECT_EQ(joined, t->text);
    for (int y = 0; y < 200; ++y)
        for (int x : {0, 10, 19, 181, 190, 199}) ASSERT_PRED3(Near, f.At(x, y), kWhitePx, 8) << x << "," << y;
    t->wrap = false;
    Render();
    EXPECT_EQ(t->lines().size(), 1u);
}

TEST_F(UiDrawTest, PressedButtonsShowTheirLook) {
    Image* img = uitest::Box(w, root(), At(50, 50, 100, 100), Color::White());
    auto* b = img->gameObject().AddComponent<Button>();
    b->pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    uitest::Box(w, &img->gameObject(), At(0, 0, 10, 10), kRed, "icon");  // lower-left corner of the button
    ui->ProcessPointer(1, {100, 100}, PointerPhase::Began);
    rtest::Frame f = Render(Color::Black());
    EXPECT_PRED3(Near, f.At(100, 100), (Rgba{128, 128, 128, 255}), 3);
    ui->ProcessPointer(1, {100, 100}, PointerPhase::Ended);
    f = Render(Color::Black());
    EXPECT_PRED2(Is, f.At(100, 100), kWhitePx);

    // Scale look: the whole button (icon included) shrinks about its pivot while held.
    b->transition = ButtonTransition::Scale;
    b->pressedScale = 0.5f;
    ui->ProcessPointer(2, {100, 100}, PointerPhase::Began);
    f = Render(Color::Black());
    EXPECT_PRED2(Is, f.At(52, 52), kRedPx);    // the pivot corner stays put
    EXPECT_PRED2(Is, f.At(98, 98), kWhitePx);  // 50..100 still covered
    EXPECT_PRED2(Is, f.At(120, 120), (Rgba{0, 0, 0, 255}));
    EXPECT_PRED2(Is, f.At(56, 56), kWhitePx);  // the icon shrank to 5x5
    ui->ProcessPointer(2, {100, 100}, PointerPhase::Ended);
}

TEST_F(UiDrawTest, TheSameLayoutFillsTheSameShareOfTheScreenAtEveryResolution) {
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 1920};
    // A bottom-centred bar, 540x192 reference units: half the width, a tenth of the height.
    Layout bar{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {540, 192}};
    uitest::Box(w, root(), bar, kRed);
    for (auto [sw, sh] : {std::pair{108, 192}, std::pair{54, 96}}) {
        dev->Resize(sw, sh);
        rtest::Frame f = Render();
        int red = Count(f, 0, 0, sw, sh, kRedPx, 10);
        EXPECT_NEAR(red, sw * sh / 20, sw / 2 + sh / 10) << sw << "x" << sh;  // a pixel ring of slack
        EXPECT_PRED2(Is, f.At(sw / 2, sh / 20), kRedPx) << sw;
        EXPECT_PRED2(Is, f.At(sw / 2, sh / 5), kWhitePx) << sw;
        EXPECT_PRED2(Is, f.At(sw / 8, sh / 20), kWhitePx) << sw;
    }
    dev->Resize(200, 200);
}
