/*
 * Checks the director that creates the level's blob from a template and turns touches, the mouse
 * and the arrow keys into steering. Tests write to the global input state, let the director
 * update, and read the result from the blob: a ramp time above zero means it was steered, zero
 * that it was released. The director makes the blob during its first frames, so tests build it
 * through a helper that runs them. Several tests then cover what stops steering: portal pauses,
 * lessons, sleep, death and the director's end.
 */
#include "game/blob/BulbDirector.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/objects/Utils.h"
#include "game/objects/Vector2Extension.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

// The template holds the body, the collider and the blob together, since the director builds the
// blob from it alone. The straight curve from (0, 0) to (1, 1) keeps the steering ramp linear.
void RegisterBlobTemplate() {
    Templates::Register("test_bubl", Json::parse(R"({"name": "bubl", "tag": "Bubl", "components": [
        {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.5},
        {"type": "Bubl", "skin_from_skin_manager": false, "curve_speed_of_speed_delta": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]})"));
}

struct Director : ::testing::Test {
    World w;
    Calls calls;
    BulbDirector* d = nullptr;
    void SetUp() override {
        LinkAll(w, calls);
        RegisterBlobTemplate();
        Input::State().Clear();
        // The screen width puts the line between left and right at x = 400, which the touch
        // positions in the tests rely on.
        screen = std::make_unique<ScreenSizeFor>(800, 600);
        // Without gravity the blob stays where it was created, so its position can be compared
        // exactly.
        Physics2D::Of(w).SetGravity({0, 0});
    }
    void TearDown() override {
        // Input outlives the test's world, so a finger left down here would steer the blob of the
        // next test.
        Input::State().Clear();
        screen.reset();
    }
    std::unique_ptr<ScreenSizeFor> screen;
    // The prefab is assigned after the component is added but before the first frame, in which the
    // director creates the blob.
    void MakeDirector(Vec2 at = {-1, -1}) {
        Object* o = w.CreateObject("directors");
        o->transform().SetPosition(at);
        d = o->AddComponent<BulbDirector>();
        d->prefab_bulb = {"test_bubl"};
        w.Frame(0.02f);
        w.Frame(0.02f);  // the blob's own start
    }
    // Null once the blob has been destroyed, because the director's handle empties with it.
    Bubl* blob() { return d->current.get(); }
};

TEST_F(Director, CreatesTheBlobAtTheStartMarkerAndRemovesIt) {
    Object* marker = w.CreateObject("start");
    marker->SetTag("StartPosition");
    // Differs from the director's own place at (-1, -1), so the blob's position shows which of the
    // two was used.
    marker->transform().SetPosition(Vec2{3, 4});
    MakeDirector();
    ASSERT_NE(blob(), nullptr);
    EXPECT_EQ(blob()->transform().position().xy(), Vec2(3, 4));
    // The place is also stored as the blob's start, the point to which a revival returns it.
    EXPECT_EQ(blob()->startPostion, Vec2(3, 4));
    EXPECT_EQ(blob()->stateBubl, StateBubl::LIVE);
    EXPECT_EQ(w.FindWithTag("StartPosition"), nullptr);
    EXPECT_EQ(calls.colorsDrawn(), 1);
    // The level has a blob director: the blob takes the theme's colour.
    EXPECT_EQ(blob()->colorBubl, Color(0, 0.5f, 1, 1));
}

TEST_F(Director, WithoutAMarkerTheBlobStartsAtTheDirector) {
    MakeDirector({-2, 5});
    ASSERT_NE(blob(), nullptr);
    EXPECT_EQ(blob()->transform().position().xy(), Vec2(-2, 5));
}

// What one steering decision did: steered right / left, or released.
enum class Steer { Right, Left, Released };

// The whole input for one case. Fingers are listed in the order they go down, which matters
// because an earlier finger wins; the defaults mean that nothing is pressed.
struct Pointer {
    std::vector<Vec2> fingers;
    bool mouse = false;
    Vec2 mousePos;
    bool left = false, right = false;
};
Pointer Fingers(std::vector<Vec2> at) {
    Pointer p;
    p.fingers = std::move(at);
    return p;
}
Pointer Mouse(Vec2 at, bool held) {
    Pointer p;
    p.mouse = held;
    p.mousePos = at;
    return p;
}
// Takes an existing pointer, so that arrows can be combined with a touch in the same case.
Pointer Keys(bool left, bool right, Pointer p = {}) {
    p.left = left;
    p.right = right;
    return p;
}

TEST_F(Director, TouchesMouseAndArrowKeysPickTheSide) {
    MakeDirector();
    Bubl* b = blob();
    ASSERT_NE(b, nullptr);
    b->allowMove = true;
    // A UI panel over the right edge of the screen (x from 650).
    UiSystem* ui = uitest::Ui(w);
    Canvas* canvas = uitest::PixelCanvas(w);
    // Covers x from 650 to 800 at full height, so the pointers at x = 700 land on the panel and
    // the rest miss it.
    uitest::Box(w, &canvas->gameObject(), uitest::At(650, 0, 150, 600), Color::White(), "panel");
    struct Case {
        const char* what;
        Pointer in;
        Steer expected;
    };
    // The centre line itself counts as left. The first finger off the UI decides, touches come
    // before arrows, and both arrows together cancel out. A pointer on the panel steers nothing.
    const Case cases[] = {
        {"on the centre line", Fingers({{400, 10}}), Steer::Left},
        {"one pixel right of it", Fingers({{401, 10}}), Steer::Right},
        {"first finger right", Fingers({{600, 10}, {100, 10}}), Steer::Right},
        {"first finger left", Fingers({{100, 10}, {600, 10}}), Steer::Left},
        {"mouse held right", Mouse({600, 300}, true), Steer::Right},
        {"mouse up", Mouse({600, 300}, false), Steer::Released},
        {"nothing", Pointer{}, Steer::Released},
        {"right arrow", Keys(false, true), Steer::Right},
        {"left arrow", Keys(true, false), Steer::Left},
        {"both arrows", Keys(true, true), Steer::Released},
        {"touch beats arrow", Keys(false, true, Fingers({{100, 10}})), Steer::Left},
        {"UI finger skipped", Fingers({{700, 10}, {100, 10}}), Steer::Left},
        {"only a UI finger", Fingers({{700, 10}}), Steer::Released},
        {"mouse on the UI", Mouse({700, 300}, true), Steer::Released},
    };
    int firstFinger = 0;
    for (const Case& c : cases) {
        InputState& s = Input::State();
        s.Clear();
        firstFinger += 10;  // fresh pointers for the UI in every case
        for (size_t i = 0; i < c.in.fingers.size(); ++i) {
            const int id = firstFinger + static_cast<int>(i);
            s.TouchDown(id, c.in.fingers[i]);
            // Each finger is reported to the input state and to the UI: the first gives its
            // position, the second decides whether the panel has taken it.
            ui->ProcessPointer(id, c.in.fingers[i], PointerPhase::Began);
        }
        s.SetMousePosition(c.in.mousePos);
        s.SetMouseButton(c.in.mouse);
        if (c.in.mouse) ui->ProcessPointer(UiSystem::kMousePointerId, c.in.mousePos, PointerPhase::Began);
        s.SetKey(InputKey::Left, c.in.left);
        s.SetKey(InputKey::Right, c.in.right);

        // Start each case mid-way through a ramp in the other direction from the expected one.
        b->DontMove();
        // Starting from the opposite direction means that the expected side can only appear if
        // this update really steered.
        b->tmp_toRight = c.expected != Steer::Right;
        b->dt_cur_move_x = 1;
        d->UpdateMoveBulb();
        // A turn restarts the ramp at one step, not at zero, so a ramp time of exactly 0 can only
        // come from a release.
        Steer got = b->dt_cur_move_x == 0 ? Steer::Released : (b->tmp_toRight ? Steer::Right : Steer::Left);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(d->IsTouch(), c.expected != Steer::Released) << c.what;
        if (c.expected == Steer::Released) {
            // An infinite position stands for no usable touch, which also covers a finger that
            // rests on the UI.
            EXPECT_EQ(d->GetPositionTouch(), Utils::V2_INFINITY) << c.what;
        }
    }
}

TEST_F(Director, SteeringComesBackAfterTheLatestPortal) {
    MakeDirector();
    Input::State().TouchDown(0, {700, 10});
    const double t0 = w.time().time;
    d->NoMovingTimely();
    double back = -1;
    // At most 3 s of frames. If steering never returns, the result stays -1 and the check fails
    // instead of hanging.
    for (int i = 0; i < 150 && back < 0; ++i) {
        // Pauses a second time 0.5 s into the first. Control returns at 1.4 s, 0.9 s after the
        // later call; the first pause alone would have ended at 0.9 s. The margin of 0.021 allows
        // for one frame.
        if (std::fabs(w.time().time - t0 - 0.5) < 1e-6) d->NoMovingTimely();
        w.Frame(0.02f);
        if (d->enableMoving) back = w.time().time - t0;
    }
    EXPECT_NEAR(back, 1.4, 0.021);
}

TEST_F(Director, WhilePausedTheBlobIsReleasedEvenIfTouched) {
    MakeDirector();
    Bubl* b = blob();
    b->allowMove = true;
    Input::State().TouchDown(0, {700, 10});
    w.Frame(0.02f);
    EXPECT_GT(b->dt_cur_move_x, 0);
    // The finger stays down through the pause, so the release below comes from the director and
    // not from a lifted touch.
    d->NoMovingTimely();
    w.Frame(0.02f);
    EXPECT_EQ(b->dt_cur_move_x, 0);
    EXPECT_FALSE(b->moved_in_last_iteration);
}

TEST_F(Director, LessonPausesNestAndOutlastThePortalPause) {
    MakeDirector();
    Bubl* b = blob();
    b->allowMove = true;
    Input::State().TouchDown(0, {700, 10});
    // Runs a frame on each call and then tells whether the director steered in it, with the finger
    // held down throughout.
    auto steers = [&] {
        w.Frame(0.02f);
        return b->dt_cur_move_x > 0;
    };
    ASSERT_TRUE(steers());
    d->PauseSteering();
    d->PauseSteering();
    EXPECT_FALSE(steers()) << "two lessons open";
    EXPECT_EQ(b->dt_cur_move_x, 0);
    d->ResumeSteering();
    EXPECT_FALSE(steers()) << "one lesson still open";
    // A portal's pause ending while a lesson is open gives no control back.
    d->NoMovingTimely();
    // These 1.2 s outlast the portal's 0.9 s pause. Its flag is on again, yet the blob is still
    // not steered, so the two kinds of pause are held separately and both must be over.
    for (int i = 0; i < 60; ++i) w.Frame(0.02f);
    EXPECT_TRUE(d->enableMoving);
    EXPECT_FALSE(steers()) << "after the portal pause";
    d->ResumeSteering();
    EXPECT_TRUE(steers()) << "every lesson closed";
    d->ResumeSteering();  // one too many is harmless
    EXPECT_FALSE(d->steeringPaused());
    EXPECT_TRUE(steers());
}

TEST_F(Director, SleepingBlobDisabledDirectorAndEndedDirectorLeaveTheBlobAlone) {
    MakeDirector();
    Bubl* b = blob();
    b->allowMove = true;
    Input::State().TouchDown(0, {700, 10});
    // Plants values that no director call would leave alone: steering would lengthen the ramp time
    // of 0.5 and a release would set it to 0. Finding both unchanged means that neither was
    // called.
    auto untouched = [&](const char* what) {
        b->moved_in_last_iteration = true;
        b->dt_cur_move_x = 0.5f;
        w.Frame(0.02f);
        EXPECT_TRUE(b->moved_in_last_iteration) << what;
        EXPECT_EQ(b->dt_cur_move_x, 0.5f) << what;
    };
    b->stateBubl = StateBubl::SLEEP;
    untouched("sleeping blob");
    // Each reason is undone before the next one is tried, so only one at a time can be holding the
    // director back. Ending it comes last.
    b->stateBubl = StateBubl::LIVE;
    d->SetEnabled(false);
    untouched("director disabled");
    d->SetEnabled(true);
    d->OnDeadBuble();
    untouched("director ended");
}

TEST_F(Director, ThePortalPauseTheRevivalAndTheEndPointReachTheBlob) {
    MakeDirector({2, 2});
    Bubl* b = blob();
    d->NoMovingTimely();
    EXPECT_FALSE(d->enableMoving);
    b->Dead();
    d->ResurrectBubles();
    EXPECT_TRUE(b->gameObject().activeSelf());
    b->OnReachEnd();
    // Reaching the end removes the blob after a delay; eight frames, 0.16 s, cover it, and the
    // director's handle is then empty.
    for (int i = 0; i < 8; ++i) w.Frame(0.02f);
    EXPECT_FALSE(d->current);
}

TEST_F(Director, RevivesTheBlobAtTheStart) {
    // There is no start marker, so the start is the director's own place (2, 2), and the revival
    // must bring the blob back there from (9, 9).
    MakeDirector({2, 2});
    Bubl* b = blob();
    b->transform().SetPosition(Vec2{9, 9});
    b->Dead();
    EXPECT_FALSE(b->gameObject().activeSelf());
    w.Frame(0.02f);  // the dead blob is not steered (no crash, nothing called)
    d->ResurrectBubles();
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_EQ(b->transform().position().xy(), Vec2(2, 2));
    w.Frame(0.02f);
    // Read one frame after the revival, so the blob is ready to deform on hits again once it has
    // been updated.
    EXPECT_TRUE(b->enable_hit_diform);
}

}  // namespace
