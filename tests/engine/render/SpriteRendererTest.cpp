#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "RenderWorldSupport.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"

using namespace eng;
using rtest::Near;
using rtest::Rgba;

namespace {

const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

class SpriteRendererTest : public rtest::RenderWorld {
protected:
    void SetUp() override {
        Start();
        if (IsSkipped()) return;
        PixelCamera();
    }
    SpriteRenderer* Sprite(Vec2 at, float size, Color c, const std::string& layer = "Default", int order = 0,
                           Object* parent = nullptr, bool half = false) {
        Object* o = world->CreateObject("sprite", parent);
        o->transform().SetPosition(at);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSprite(MakeSprite(size, half));
        sr->color = c;
        sr->SetSortingLayerName(layer);
        sr->SetSortingOrder(order);
        return sr;
    }
    SpriteMask* Mask(Vec2 at, float size, bool half, Object* parent = nullptr) {
        Object* o = world->CreateObject("mask", parent);
        o->transform().SetPosition(at);
        auto* m = o->AddComponent<SpriteMask>();
        m->SetSprite(MakeSprite(size, half));
        return m;
    }
};

TEST_F(SpriteRendererTest, MaskedSpriteShowsOnlyInsideOrOutsideItsMask) {
    // The mask's sprite is opaque on its left half only: x 60..100 of a square over 60..140, y 60..140.
    SpriteMask* mask = Mask({100, 100}, 80, true);
    SpriteRenderer* inside = Sprite({100, 100}, 200, Color(1, 0, 0, 1), "Default", 1);
    inside->maskInteraction = MaskInteraction::VisibleInsideMask;
    SpriteRenderer* outside = Sprite({100, 100}, 200, Color(0, 0, 1, 1), "Default", 0);
    outside->maskInteraction = MaskInteraction::VisibleOutsideMask;
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(80, 100), kRed)) << f.At(80, 100);     // opaque part of the mask
    EXPECT_TRUE(Near(f.At(120, 100), kBlue)) << f.At(120, 100);  // transparent part: not inside
    EXPECT_TRUE(Near(f.At(20, 20), kBlue)) << f.At(20, 20);      // outside the mask altogether

    // A custom range that leaves out the red sprite's order: it is masked by nothing, so shows nowhere; the
    // blue one (order 0, in range) is still cut.
    mask->isCustomRangeActive = true;
    mask->backSortingLayerName = mask->frontSortingLayerName = "Default";
    mask->backSortingOrder = -5;
    mask->frontSortingOrder = 0;
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(80, 100), kWhite)) << f.At(80, 100);
    EXPECT_TRUE(Near(f.At(120, 100), kBlue)) << f.At(120, 100);

    // Both ends are included.
    mask->frontSortingOrder = 1;
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(80, 100), kRed)) << f.At(80, 100);
}

TEST_F(SpriteRendererTest, SortingLayersThenOrdersDecideWhatIsOnTop) {
    struct Case {
        const char* redLayer;
        int redOrder;
        const char* blueLayer;
        int blueOrder;
        bool redOnTop;
    };
    const Case cases[] = {
        {"Front", -100, "Default", 100, true},  // a later layer beats any order
        {"Back", 50, "Default", -50, false},    // layers before "Default" are behind it
        {"Middle", 3, "Middle", 2, true},       // same layer: the higher order
        {"Middle", 2, "Middle", 3, false},
        {"Nowhere", 0, "Middle", 0, false},  // an unknown layer counts as "Default"
    };
    for (const Case& c : cases) {
        SpriteRenderer* red = Sprite({100, 100}, 100, Color(1, 0, 0, 1), c.redLayer, c.redOrder);
        SpriteRenderer* blue = Sprite({100, 100}, 100, Color(0, 0, 1, 1), c.blueLayer, c.blueOrder);
        rtest::Frame f = RenderFrame();
        EXPECT_TRUE(Near(f.At(100, 100), c.redOnTop ? kRed : kBlue))
            << c.redLayer << "/" << c.redOrder << " vs " << c.blueLayer << "/" << c.blueOrder << ": "
            << f.At(100, 100);
        world->DestroyImmediate(&red->gameObject());
        world->DestroyImmediate(&blue->gameObject());
    }
}

TEST_F(SpriteRendererTest, SortingGroupSortsItsChildrenAsOneUnit) {
    // Group at Default/5 holding a red child at order -100 and a green one at 100 (green over red inside).
    // A blue sprite at Default/0 is below both children; at Default/10 it is above both.
    Object* group = world->CreateObject("group");
    auto* g = group->AddComponent<SortingGroup>();
    g->SetSortingOrder(5);
    Sprite({80, 100}, 60, Color(1, 0, 0, 1), "Default", -100, group);
    Sprite({120, 100}, 60, Color(0, 1, 0, 1), "Default", 100, group);
    SpriteRenderer* blue = Sprite({100, 100}, 100, Color(0, 0, 1, 1), "Front", 0);
    blue->SetSortingLayerName("Default");

    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(60, 100), kRed)) << f.At(60, 100);
    EXPECT_TRUE(Near(f.At(100, 100), kGreen)) << f.At(100, 100);  // the children overlap here
    blue->SetSortingOrder(10);
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(60, 100), kBlue)) << f.At(60, 100);
    EXPECT_TRUE(Near(f.At(140, 100), kBlue)) << f.At(140, 100);
    // Without the group the children sort on their own: red under blue, green over it.
    g->SetEnabled(false);
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(60, 100), kBlue)) << f.At(60, 100);
    EXPECT_TRUE(Near(f.At(140, 100), kGreen)) << f.At(140, 100);
}

TEST_F(SpriteRendererTest, MaskInsideAGroupLimitsOnlyThatGroup) {
    // A block with a group and a mask over its left part; its paint (a child) and an outside paint sprite
    // both want to be inside a mask. The outside paint has no mask of its own scope, so it shows nowhere.
    Object* block = world->CreateObject("block");
    block->transform().SetPosition(Vec2(100, 100));
    block->AddComponent<SortingGroup>()->SetSortingLayerName("Middle");
    auto* m = block->AddComponent<SpriteMask>();
    m->SetSprite(MakeSprite(80, true));
    SpriteRenderer* paint = Sprite({100, 100}, 200, Color(1, 0, 0, 1), "Default", 0, block);
    paint->maskInteraction = MaskInteraction::VisibleInsideMask;
    SpriteRenderer* other = Sprite({100, 40}, 200, Color(0, 0, 1, 1), "Front", 0);
    other->maskInteraction = MaskInteraction::VisibleInsideMask;
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(80, 100), kRed)) << f.At(80, 100);
    EXPECT_TRUE(Near(f.At(120, 100), kWhite)) << f.At(120, 100);
    EXPECT_TRUE(Near(f.At(20, 20), kWhite)) << f.At(20, 20);
}

TEST_F(SpriteRendererTest, TintKeepsItsAlphaAndFlipMirrorsAboutThePivot) {
    Sprite({50, 50}, 60, Color(1, 0, 0, 0.5f));
    // Half-opaque sprite (opaque on its left) flipped: opaque on the right.
    SpriteRenderer* flipped = Sprite({150, 150}, 60, Color(0, 0, 1, 1), "Default", 0, nullptr, true);
    flipped->SetFlipX(true);
    SpriteRenderer* plain = Sprite({150, 50}, 60, Color(0, 0, 1, 1), "Default", 0, nullptr, true);
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(50, 50), {255, 128, 128, 255})) << f.At(50, 50);
    EXPECT_TRUE(Near(f.At(165, 150), kBlue)) << f.At(165, 150);
    EXPECT_TRUE(Near(f.At(135, 150), kWhite)) << f.At(135, 150);
    EXPECT_TRUE(Near(f.At(135, 50), kBlue)) << f.At(135, 50);
    EXPECT_TRUE(Near(f.At(165, 50), kWhite)) << f.At(165, 50);
    EXPECT_FALSE(plain->flipX());
}

TEST_F(SpriteRendererTest, ProjectionOverrideFlipMirrorsTheImageAndTheConversions) {
    Sprite({50, 150}, 40, Color(1, 0, 0, 1));  // top-left
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(50, 150), kRed));
    EXPECT_TRUE(Near(f.At(50, 50), kWhite));

    cam->SetProjectionOverride(cam->projectionMatrix() * Mat4::Scale(1, -1, 1));
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(50, 150), kWhite)) << f.At(50, 150);
    EXPECT_TRUE(Near(f.At(50, 50), kRed)) << f.At(50, 50);
    // A touch where the sprite now shows lands on the sprite.
    Vec2 w = cam->ScreenToWorldPoint(Vec2(50, 50));
    EXPECT_NEAR(w.x, 50, 1e-3);
    EXPECT_NEAR(w.y, 150, 1e-3);

    // Squeezed flat (mid-flip): nothing is culled, and resetting restores the image.
    cam->SetProjectionOverride(cam->projectionMatrix() * Mat4::Scale(1, 0, 1));
    RenderFrame();
    EXPECT_EQ(rs->lastStats().culled, 0);
    cam->ResetProjectionOverride();
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(50, 150), kRed));
}

TEST_F(SpriteRendererTest, SlicedSpriteKeepsItsBorderThicknessWhenScaled) {
    // A 16-pixel image with a 4-pixel red frame round a blue middle, drawn 20 units wide (the frame: 5
    // units), on an object scaled 8 x 2 at (100, 100): 160 x 40, over x 20..180, y 80..120. The frame on the
    // bottom half is green, so that a row read upside down shows.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[(y * 16 + x) * 4];
            const bool frame = x < 4 || x >= 12 || y < 4 || y >= 12;
            const bool bottom = y >= 12;  // rows count from the top of the image
            p[0] = frame && !bottom ? 255 : 0;
            p[1] = frame && bottom ? 255 : 0;
            p[2] = frame ? 0 : 255;
        }
    auto tex = Texture::FromPixels(16, 16, px.data());
    textures.push_back(tex);
    Object* o = world->CreateObject("wall");
    o->transform().SetPosition(Vec2(100, 100));
    o->transform().SetLocalScale(Vec3(8, 2, 1));
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(SpriteRef(Sprite::FromTexture("framed", tex, 16.0f / 20.0f)));

    struct Probe {
        int x, y;
        Rgba simple, sliced;
    };
    const Probe probes[] = {
        {22, 100, kRed, kRed},      // inside 5 units of the left edge: frame either way
        {35, 100, kRed, kBlue},     // stretched, the frame is 40 wide; sliced, still 5
        {100, 100, kBlue, kBlue},   // the middle
        {100, 117, kRed, kRed},     // top frame
        {100, 112, kRed, kBlue},    // stretched, the top frame is 10 high
        {100, 82, kGreen, kGreen},  // the bottom frame stays at the bottom
        {178, 100, kRed, kRed},    {165, 100, kRed, kBlue},
    };
    for (SpriteDrawMode mode : {SpriteDrawMode::Simple, SpriteDrawMode::Sliced}) {
        sr->drawMode = mode;
        rtest::Frame f = RenderFrame();
        for (const Probe& p : probes) {
            const Rgba want = mode == SpriteDrawMode::Sliced ? p.sliced : p.simple;
            EXPECT_TRUE(Near(f.At(p.x, p.y), want)) << (mode == SpriteDrawMode::Sliced ? "sliced" : "simple")
                                                    << " at " << p.x << "," << p.y << ": " << f.At(p.x, p.y);
        }
        EXPECT_TRUE(Near(f.At(10, 100), kWhite)) << f.At(10, 100);  // nothing drawn past the edge
    }

    // Squeezed to 6 units wide (less than two borders), the two side borders share the width and meet in the
    // middle: red on both sides, no blue column.
    o->transform().SetLocalScale(Vec3(0.3f, 2, 1));
    sr->drawMode = SpriteDrawMode::Sliced;
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(98, 100), kRed)) << f.At(98, 100);
    EXPECT_TRUE(Near(f.At(102, 100), kRed)) << f.At(102, 100);
    EXPECT_TRUE(Near(f.At(105, 100), kWhite)) << f.At(105, 100);
}

TEST_F(SpriteRendererTest, OffscreenRenderersAreCulledAndManySplashesBatch) {
    // 200 splashes under 4 masks, plus 50 far away.
    std::vector<SpriteMask*> masks;
    for (int b = 0; b < 4; ++b) masks.push_back(Mask({25.0f + b * 50, 100}, 40, false));
    auto splat = MakeSprite(8);
    for (int i = 0; i < 250; ++i) {
        Object* o = world->CreateObject("splash");
        bool far = i >= 200;
        o->transform().SetPosition(Vec2(far ? 1000.0f + i : 10.0f + (i * 37) % 180, 80.0f + (i * 13) % 40));
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSprite(splat);
        sr->color = Color(1, 0, 0, 1);
        sr->SetSortingOrder(i % 3);
        sr->maskInteraction = MaskInteraction::VisibleInsideMask;
    }
    RenderFrame();
    const RenderStats& s = rs->lastStats();
    EXPECT_EQ(s.drawn, 200);
    EXPECT_EQ(s.culled, 50);
    EXPECT_EQ(s.masks, 4);
    EXPECT_LE(s.batchDrawCalls, 8);
    EXPECT_GT(s.batchDrawCalls, 0);
}

TEST_F(SpriteRendererTest, OverlayPassesRunInOrderAndScreenshotIsWritten) {
    Sprite({100, 100}, 100, Color(1, 0, 0, 1));
    std::vector<int> ran;
    int a = rs->AddOverlayPass(20, [&](GraphicsDevice&, PixelSize s) {
        ran.push_back(20);
        EXPECT_EQ(s, (PixelSize{200, 200}));
    });
    rs->AddOverlayPass(10, [&](GraphicsDevice&, PixelSize) { ran.push_back(10); });
    std::string path = ::testing::TempDir() + "/render_shot.png";
    std::remove(path.c_str());
    rs->RequestScreenshot(path);
    RenderFrame();
    EXPECT_EQ(ran, (std::vector<int>{10, 20}));
    EXPECT_FALSE(rs->screenshotPending());
    auto tex = Texture::FromFile(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 200);
    rs->RemoveOverlayPass(a);
    ran.clear();
    RenderFrame();
    EXPECT_EQ(ran, (std::vector<int>{10}));
}

}  // namespace

namespace {

TEST_F(SpriteRendererTest, CamerasDrawByDepthIntoTheirOwnRects) {
    // The main camera (depth 0) fills the screen in white; a second one at depth 1 shows the right half,
    // cleared to black, looking at the same red square at two pixels per unit: x 80..120 shows at 110..190.
    Sprite({100, 100}, 40, Color(1, 0, 0, 1));
    Object* o = world->CreateObject("second");
    o->transform().SetPosition(Vec2(100, 100));
    auto* cam = o->AddComponent<Camera>();
    cam->depth = 1;
    cam->rect = {0.5f, 0, 0.5f, 1};
    cam->orthographicSize = 50;
    cam->backgroundColor = Color::Black();
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(20, 20), kWhite)) << f.At(20, 20);
    EXPECT_TRUE(Near(f.At(90, 100), kRed)) << f.At(90, 100);  // left half: the main camera's view
    EXPECT_TRUE(Near(f.At(180, 20), {0, 0, 0, 255})) << f.At(180, 20);
    EXPECT_TRUE(Near(f.At(150, 100), kRed)) << f.At(150, 100);  // the square's centre in the right half
    EXPECT_TRUE(Near(f.At(185, 100), kRed)) << f.At(185, 100);
    EXPECT_TRUE(Near(f.At(105, 100), {0, 0, 0, 255})) << f.At(105, 100);  // cleared, not the main view
    EXPECT_EQ(rs->lastStats().cameras, 2);
    EXPECT_EQ(rs->lastStats().drawn, 2);
}

}  // namespace
