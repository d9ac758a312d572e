/*
 * Checks that the renderer's kept, sorted list draws the same picture as a list made from scratch,
 * and that warming up comes to an end without changing what is drawn. Each change is applied
 * twice: to a world that has already drawn frames, and to a new world before its first frame. The
 * two pictures must be equal, and listRebuilt in the frame's stats must tell whether the change
 * needed a new sort. The world is thrown away between the two, so one scene never shows in the
 * other's frame.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "RenderWorldSupport.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

using namespace eng;

namespace {

// Overlapping sprites, one of them disabled, a sorting group on another layer with a plain sprite over it,
// and a mask cutting a sprite: enough for every kind of change the kept render list must notice.
struct Scene {
    // These point into the world that built them, so a Scene must not be used after Restart.
    SpriteRenderer *red, *green, *blue, *yellow, *half, *inMask;
    SortingGroup* group;
    SpriteMask* mask;
};

class RenderListTest : public rtest::RenderWorld {
public:
    using RenderWorld::MakeSprite;  // for the cases' changes
    using RenderWorld::world;

protected:
    // A skip inside Start only returns from Start. Without the check, PixelCamera would run on a
    // world that was never made.
    void SetUp() override {
        Start();
        if (IsSkipped()) return;
        PixelCamera();
    }
    SpriteRenderer* Sprite(Vec2 at, float size, Color c, int order, Object* parent = nullptr,
                           bool half = false) {
        Object* o = world->CreateObject("sprite", parent);
        o->transform().SetPosition(at);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->SetSprite(MakeSprite(size, half));
        sr->color = c;
        sr->SetSortingOrder(order);
        return sr;
    }
    Scene Build() {
        Scene s;
        s.red = Sprite({80, 100}, 80, Color(1, 0, 0, 1), 0);
        // Red covers x 40 to 120 and green 80 to 160, so the strip from 80 to 120 shows which of
        // them is on top.
        s.green = Sprite({120, 100}, 80, Color(0, 1, 0, 1), 1);
        s.blue = Sprite({100, 120}, 50, Color(0, 0, 1, 1), 2);
        s.yellow = Sprite({100, 80}, 50, Color(1, 1, 0, 1), 3);
        // Starts disabled, so that the "enabled" case has a sprite to bring into the list.
        s.yellow->SetEnabled(false);
        // Only its left half is opaque, so a flip changes the picture.
        s.half = Sprite({30, 170}, 40, Color(0, 0, 0, 1), 0, nullptr, true);
        Object* g = world->CreateObject("group");
        g->transform().SetPosition(Vec2(160, 160));
        s.group = g->AddComponent<SortingGroup>();
        s.group->SetSortingLayerName("Middle");
        // The group's first child. The cases reach it through GetChild(0), so nothing else may be
        // parented to the group before it.
        Sprite({160, 160}, 60, Color(0, 1, 1, 1), 0, g);
        Sprite({160, 160}, 40, Color(1, 0, 1, 1), 5);  // under the group's layer
        Object* m = world->CreateObject("mask");
        m->transform().SetPosition(Vec2(40, 40));
        s.mask = m->AddComponent<SpriteMask>();
        // Half opaque, so that swapping in a fully opaque sprite lets more of the masked sprite
        // through.
        s.mask->SetSprite(MakeSprite(60, true));
        s.inMask = Sprite({40, 40}, 70, Color(1, 0, 0, 1), 0);
        s.inMask->maskInteraction = MaskInteraction::VisibleInsideMask;
        return s;
    }
    // The old world goes before Start installs a new one. The camera lived in the old world and
    // has to be made again.
    void Restart() {
        world.reset();
        Start();
        PixelCamera();
    }
};

TEST_F(RenderListTest, AChangeShowsInTheNextFrameAsInAWorldBuiltWithIt) {
    struct Case {
        const char* what;
        std::function<void(Scene&, RenderListTest&)> change;
        bool rebuilt;  // whether the sorted list has to be made again
    };
    const Case cases[] = {
        {"nothing", [](Scene&, RenderListTest&) {}, false},
        {"order raised", [](Scene& s, RenderListTest&) { s.red->SetSortingOrder(5); }, true},
        {"order set to what it was", [](Scene& s, RenderListTest&) { s.red->SetSortingOrder(0); }, false},
        {"layer", [](Scene& s, RenderListTest&) { s.green->SetSortingLayerName("Back"); }, true},
        {"sprite swapped", [](Scene& s, RenderListTest& t) { s.blue->SetSprite(t.MakeSprite(120)); }, false},
        {"sprite cleared", [](Scene& s, RenderListTest&) { s.blue->SetSprite(nullptr); }, true},
        {"enabled", [](Scene& s, RenderListTest&) { s.yellow->SetEnabled(true); }, true},
        {"disabled", [](Scene& s, RenderListTest&) { s.red->SetEnabled(false); }, true},
        {"object deactivated", [](Scene& s, RenderListTest&) { s.green->gameObject().SetActive(false); },
         true},
        {"flipped", [](Scene& s, RenderListTest&) { s.half->SetFlipX(true); }, false},
        {"moved", [](Scene& s, RenderListTest&) { s.red->transform().SetPosition(Vec2(60, 60)); }, false},
        {"group's layer", [](Scene& s, RenderListTest&) { s.group->SetSortingLayerName("Back"); }, true},
        {"group turned off", [](Scene& s, RenderListTest&) { s.group->SetEnabled(false); }, true},
        {"moved into the group",
         [](Scene& s, RenderListTest&) { s.green->transform().SetParent(&s.group->transform()); }, true},
        {"moved out of the group",
         [](Scene& s, RenderListTest&) {
             // Detached first, so the group's move must no longer carry the sprite along.
             s.group->transform().GetChild(0)->SetParent(nullptr);
             s.group->transform().SetPosition(Vec2(150, 150));
         },
         true},
        {"group moved, its sprite with it",
         [](Scene& s, RenderListTest&) { s.group->transform().SetPosition(Vec2(140, 150)); }, false},
        {"its sprite moved under a new plain parent in the group",
         [](Scene& s, RenderListTest& t) {
             // The sprite is still under the same group, so its place in the order stays and the
             // list is kept, although its chain of parents is new.
             Object* mid = t.world->CreateObject("mid", &s.group->gameObject());
             s.group->transform().GetChild(0)->SetParent(&mid->transform());
             mid->transform().SetPosition(Vec2(150, 150));
         },
         false},
        {"mask's sprite", [](Scene& s, RenderListTest& t) { s.mask->SetSprite(t.MakeSprite(60)); }, false},
        {"mask's range",
         [](Scene& s, RenderListTest&) {
             s.mask->isCustomRangeActive = true;
             s.mask->backSortingOrder = s.mask->frontSortingOrder = 4;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene kept = Build();
        RenderFrame();
        // A new world has no list yet, so its first frame has to make one.
        EXPECT_TRUE(rs->lastStats().listRebuilt);
        RenderFrame();
        EXPECT_FALSE(rs->lastStats().listRebuilt);  // nothing changed: the list is kept
        c.change(kept, *this);
        rtest::Frame seen = RenderFrame();
        EXPECT_EQ(rs->lastStats().listRebuilt, c.rebuilt);
        RenderFrame();
        EXPECT_FALSE(rs->lastStats().listRebuilt);
        // A copy, because Restart replaces the render system these stats belong to. They come from
        // a frame drawn with the kept list.
        const RenderStats keptStats = rs->lastStats();

        Restart();
        Scene fresh = Build();
        // Made before the first frame, so the list built for that frame already includes the
        // change.
        c.change(fresh, *this);
        rtest::Frame want = RenderFrame();
        // All 200 * 200 * 4 = 160,000 bytes have to match, with no tolerance.
        EXPECT_TRUE(seen.px == want.px) << "the kept list drew something else than a fresh one";
        EXPECT_EQ(rs->lastStats().drawn, keptStats.drawn);
        EXPECT_EQ(rs->lastStats().masks, keptStats.masks);
        Restart();
    }
}

}  // namespace

// Has no SetUp, because the test calls Start itself: first without a device, then with one.
class RenderWarmUpTest : public rtest::RenderWorld {};

TEST_F(RenderWarmUpTest, WarmsUpBetweenDrawnFramesUntilEveryMixIsBuilt) {
    Start(false);
    EXPECT_FALSE(rs->WarmUpNext()) << "nothing to build without a device";
    world.reset();
    Start(true);
    EXPECT_FALSE(rs->WarmUpNext()) << "nor before the first drawn frame";
    // Black, because the texture from MakeSprite is white and would not stand out on the default
    // white background.
    PixelCamera(eng::Color::Black());
    eng::Object* o = world->CreateObject("s");
    o->transform().SetPosition(eng::Vec3(100, 100, 0));
    o->AddComponent<eng::SpriteRenderer>()->SetSprite(MakeSprite(50));
    const rtest::Frame first = RenderFrame();
    // Counted so that a warm-up that never finishes fails the test at 1000 steps instead of
    // hanging it.
    int steps = 0;
    while (rs->WarmUpNext()) ASSERT_LT(++steps, 1000);
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(rs->WarmUpNext()) << "stays done";
    // The frames after look as the one before.
    EXPECT_EQ(RenderFrame().px, first.px);
}
