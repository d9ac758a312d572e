/*
 * Checks how anchors, pivot, anchored position and size turn into screen rectangles, and how a
 * canvas picks its scale for a given screen. The tests build a world with a 1080x1920 reference
 * canvas, place rects under it, set the screen size and compare the result with figures worked out
 * by hand. Several resize the screen after building, so the layout must follow later changes too.
 * Screen is global state, which the fixture resets after each test.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"

using namespace eng;
using uitest::Layout;

namespace {

// Compares field by field with a tolerance, because scaled float layouts rarely land on exact
// values. x and y are the lower-left corner, with y growing upwards.
void ExpectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// A canvas laid out for 1080x1920 portrait.
Canvas* PortraitCanvas(World& w, float match) {
    auto* c = w.CreateObject("canvas")->AddComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1080, 1920};
    // In the scale tests below, 0 follows the width alone, 1 the height alone, and values between
    // blend the two.
    c->matchWidthOrHeight = match;
    return c;
}

struct RectTransformTest : ::testing::Test {
    // A size or safe area left behind would leak into whatever test runs next in the same process.
    void TearDown() override {
        Screen::SetSize(540, 960);
        Screen::ClearSafeArea();
    }
};

}  // namespace

TEST_F(RectTransformTest, AnchorsGiveTheSameLayoutAtHalfAndFullReferenceSize) {
    struct Case {
        const char* name;
        Layout layout;
        Rect at1080;  // screen pixels at 1080x1920; at 540x960 everything halves
    };
    // The fields are lower anchor, upper anchor, pivot, anchored position and size delta. The size
    // is the parent's span between the anchors plus the delta; the pivot point then sits at the
    // anchored position from the matching point between the anchors.
    Layout stretch{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    // 1080 - 40 = 1040 wide and 1920 - 80 = 1840 high; the middle pivot splits the loss evenly,
    // leaving margins of 20 and 40.
    Layout margins{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}};
    // The pivot is the rect's own top-right corner, put at (1070, 1910); taking off 200x100 gives
    // the lower-left corner (870, 1810).
    Layout topRight{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}};
    Layout bottomLeft{{0, 0}, {0, 0}, {0, 0}, {30, 40}, {120, 60}};
    // The pivot is the lower-left corner, so the rect starts at (540 + 10, 960 + 20).
    Layout centredPivot{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50}};
    Layout centredPivotMid{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}};
    // Anchors that are apart in x but equal in y stretch the width, while the height comes from
    // the delta alone.
    Layout bottomStrip{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}};
    const Case cases[] = {
        {"stretch", stretch, {0, 0, 1080, 1920}},
        {"stretch with margins", margins, {20, 40, 1040, 1840}},
        {"top-right corner", topRight, {870, 1810, 200, 100}},
        {"bottom-left corner", bottomLeft, {30, 40, 120, 60}},
        {"centred, pivot lower-left", centredPivot, {550, 980, 100, 50}},
        {"centred, pivot in the middle", centredPivotMid, {490, 935, 100, 50}},
        {"bottom strip", bottomStrip, {0, 0, 1080, 150}},
    };
    for (const Case& c : cases) {
        World w;
        Canvas* canvas = PortraitCanvas(w, 0.5f);
        RectTransform* rt = uitest::Rect(w, &canvas->gameObject(), c.layout);
        // The same canvas is resized between passes, so this also covers laying out again after a
        // screen change.
        for (float scale : {1.0f, 0.5f}) {
            Screen::SetSize(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale));
            Rect want{c.at1080.x * scale, c.at1080.y * scale, c.at1080.width * scale,
                      c.at1080.height * scale};
            ExpectRect(rt->screenRect(), want, std::string(c.name) + " at scale " + std::to_string(scale));
            // The layout size in canvas units does not depend on the resolution.
            EXPECT_NEAR(rt->rect().width, c.at1080.width, 0.01f) << c.name;
        }
    }
}

TEST_F(RectTransformTest, EdgeAnchorsFollowTheEdgesOfATallerScreen) {
    // 1080x2340 matched by width: one canvas unit is still one pixel, and the canvas is 2340 high.
    World w;
    Canvas* canvas = PortraitCanvas(w, 0);
    Screen::SetSize(1080, 2340);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    RectTransform* topRight =
        uitest::Rect(w, &canvas->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
    RectTransform* centre = uitest::Rect(w, &canvas->gameObject(),
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    // The corner stays 10 units from the new top edge: 2340 - 10 - 100 = 2230. The centred rect
    // moves to (2340 - 100) / 2 = 1120.
    ExpectRect(topRight->screenRect(), {870, 2230, 200, 100}, "top-right");
    ExpectRect(centre->screenRect(), {490, 1120, 100, 100}, "centre");
}

// The blend is a geometric mean weighted by match. For 2160x1920 the ratios are 2 and 1, so
// halfway gives sqrt(2), about 1.414, where a linear blend would give 1.5.
TEST_F(RectTransformTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    struct Case {
        int w, h;
        float match;
        float want;
    };
    const Case cases[] = {
        {540, 960, 0, 0.5f},
        {540, 960, 1, 0.5f},
        {1080, 2340, 0, 1.0f},
        {1080, 2340, 1, 1.21875f},
        {1080, 2340, 0.5f, std::sqrt(1.21875f)},
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        World w;
        Canvas* canvas = PortraitCanvas(w, c.match);
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas->ScaleFactor(), c.want, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    }
}

// Expand takes the smaller of the two ratios and Shrink the larger. At 800x600 they are 800 / 1080
// = 0.741 and 600 / 1920 = 0.3125. The match value of 0.5 plays no part in these results.
TEST_F(RectTransformTest, ExpandKeepsTheWholeReferenceAreaOnScreenAndShrinkFillsIt) {
    struct Case {
        int w, h;
        ScreenMatchMode mode;
        float want;
    };
    const Case cases[] = {
        {540, 960, ScreenMatchMode::Expand, 0.5f},          {800, 600, ScreenMatchMode::Expand, 0.3125f},
        {1024, 768, ScreenMatchMode::Expand, 0.4f},         {1080, 2340, ScreenMatchMode::Expand, 1.0f},
        {800, 600, ScreenMatchMode::Shrink, 800 / 1080.0f}, {1080, 2340, ScreenMatchMode::Shrink, 1.21875f},
    };
    for (const Case& c : cases) {
        World w;
        Canvas* canvas = PortraitCanvas(w, 0.5f);
        canvas->screenMatchMode = c.mode;
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas->ScaleFactor(), c.want, 1e-4f) << c.w << "x" << c.h;
        // At 800x600 the canvas becomes 2560x1920 units: the tighter axis equals the reference and
        // the other has room to spare. The small slack absorbs rounding on the tight axis.
        if (c.mode == ScreenMatchMode::Expand) {
            // The 1080x1920 layout fits inside the canvas rectangle.
            EXPECT_GE(canvas->size().x, 1080 - 1e-2f);
            EXPECT_GE(canvas->size().y, 1920 - 1e-2f);
        }
    }
}

TEST_F(RectTransformTest, NestedRectsLayOutInsideTheirParent) {
    Screen::SetSize(1080, 1920);
    World w;
    Canvas* canvas = PortraitCanvas(w, 0.5f);
    // A panel with 100-unit margins, a header along its top, and a button centred in the header's right half.
    RectTransform* panel =
        uitest::Rect(w, &canvas->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200}});
    // The header hangs from the panel's top edge at 1820, so its bottom is 1820 - 300 = 1520. With
    // the pivot at the middle of its top edge, its local rect starts at (-440, -300).
    RectTransform* header =
        uitest::Rect(w, &panel->gameObject(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}});
    // The header's right half runs from 540 to 980. Taking 40 off both sizes leaves 400x260,
    // centred, so the button starts at (560, 1540).
    RectTransform* button =
        uitest::Rect(w, &header->gameObject(), {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    ExpectRect(panel->screenRect(), {100, 100, 880, 1720}, "panel");
    ExpectRect(header->screenRect(), {100, 1520, 880, 300}, "header");
    ExpectRect(button->screenRect(), {560, 1540, 400, 260}, "button");
    // Unity-style local rect: relative to the pivot.
    ExpectRect(header->rect(), {-440, -300, 880, 300}, "header local");

    Screen::SetSize(540, 960);
    ExpectRect(button->screenRect(), {280, 770, 200, 130}, "button at half size");
}

TEST_F(RectTransformTest, WorldCornersAreScreenPixelsUnderARootCanvas) {
    Screen::SetSize(540, 960);
    World w;
    Canvas* canvas = PortraitCanvas(w, 0.5f);
    RectTransform* rt =
        uitest::Rect(w, &canvas->gameObject(), {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 100}});
    Vec2 c[4];
    rt->GetWorldCorners(c);
    // At scale 0.5 the lower-left corner (100, 200) becomes (50, 100) and the 300x100 size becomes
    // 150x50. The corners run clockwise from the lower left.
    const Vec2 want[4] = {{50, 100}, {50, 150}, {200, 150}, {200, 100}};  // bl, tl, tr, br
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, want[i].x, 0.01f) << i;
        EXPECT_NEAR(c[i].y, want[i].y, 0.01f) << i;
    }
    // The pivot is the object's world position.
    EXPECT_NEAR(rt->transform().position().x, 50, 0.01f);
    EXPECT_NEAR(rt->transform().position().y, 100, 0.01f);
}

TEST_F(RectTransformTest, CodeMayMoveUiObjectsThroughTheTransformOrTheAnchoredPosition) {
    Screen::SetSize(1080, 1920);
    World w;
    Canvas* canvas = PortraitCanvas(w, 0.5f);
    RectTransform* rt =
        uitest::Rect(w, &canvas->gameObject(), {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {50, 50}});
    EXPECT_NEAR(rt->screenRect().center().x, 980, 0.01f);

    // Through the Transform: local position is relative to the parent's pivot (the canvas centre).
    rt->transform().SetLocalPosition(Vec2{0, 0});
    // The pivot now lies on the canvas centre (540, 960). Measured from the anchor at the
    // bottom-right corner (1080, 0), that is (-540, 960), so a move through the Transform is
    // carried back into anchoredPosition.
    ExpectRect(rt->screenRect(), {515, 935, 50, 50}, "moved by transform");
    EXPECT_NEAR(rt->anchoredPosition.x, -540, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition.y, 960, 0.01f);

    // Through the anchored position.
    rt->anchoredPosition = {-100, 100};
    ExpectRect(rt->screenRect(), {955, 75, 50, 50}, "moved by anchoredPosition");
    // The other direction: the pivot is at x = 980, and the canvas centre at 540 leaves 440 as the
    // local position.
    EXPECT_NEAR(rt->transform().localPosition().x, 440, 0.01f);

    // A wider screen keeps it at the same distance from its corner (anchoredPosition is the state).
    Screen::SetSize(1440, 1920);
    // The ratios are 4/3 and 1, so s is sqrt(4/3), about 1.155, and the 100-unit distance to both
    // edges becomes about 115.5 pixels.
    float s = canvas->ScaleFactor();
    Rect r = rt->screenRect();
    EXPECT_NEAR(r.center().x, 1440 - 100 * s, 0.05f);
    EXPECT_NEAR(r.center().y, 100 * s, 0.05f);
}

TEST_F(RectTransformTest, APositionGivenBeforeAwakeWinsOnlyWithoutAnAnchoredPosition) {
    Screen::SetSize(1080, 1920);
    World w;
    Canvas* canvas = PortraitCanvas(w, 0.5f);
    // Built by code with a Transform position first (as a template instance positioned by its creator).
    Object* o = w.CreateObject("placed", &canvas->gameObject());
    o->transform().SetLocalPosition(Vec2{100, -200});
    // Adding the component after the position was set must keep that position: (540 + 100, 960 -
    // 200) = (640, 760). It is taken over as the anchored position.
    auto* rt = o->AddComponent<RectTransform>();
    EXPECT_NEAR(rt->screenRect().center().x, 640, 0.01f);
    EXPECT_NEAR(rt->screenRect().center().y, 760, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition.x, 100, 0.01f);
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    Screen::SetSize(1080, 1920);
    World w;
    Canvas* canvas = PortraitCanvas(w, 0.5f);
    // The uneven pivot makes the test sensitive to pivot weighting: moving one edge changes both
    // size and anchored position, and the opposite edge must still stay put.
    RectTransform* rt =
        uitest::Rect(w, &canvas->gameObject(), {{0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {0, 0}});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The corners end at (10, 20) and (1080 - 30, 1920 - 40) = (1050, 1880), hence 1040x1860.
    ExpectRect(rt->screenRect(), {10, 20, 1040, 1860}, "offsets");
    EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().y, -40, 1e-3f);
}

TEST_F(RectTransformTest, SafeAreaDefaultsToTheWholeScreenAndCanBeSet) {
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
    Screen::SetSafeArea({0, 150, 1080, 1700});
    Screen::SetSize(540, 960);
    // An area set explicitly is kept as given when the screen is resized, neither scaled nor
    // clipped; after clearing, it follows the current screen size again.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 150, 1080, 1700}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));
}
