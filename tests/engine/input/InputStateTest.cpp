/*
 * Pins how InputState turns raw changes into what one frame sees. Touch, key and mouse calls act
 * on the current frame; BeginFrame then ages Began and Moved to Stationary, drops Ended touches
 * and clears the key edges. A change that would undo another from the same frame is held back
 * until the next BeginFrame, so quick taps are not lost.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

using eng::InputKey;
using eng::InputState;
using eng::Touch;
using eng::TouchPhase;

TEST(InputState, TouchPhasesLastOneFrame) {
    InputState s;
    s.BeginFrame();
    s.TouchDown(0, {10, 20});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.touches()[0], (Touch{0, {10, 20}, TouchPhase::Began}));

    s.BeginFrame();
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);
    s.TouchMove(0, {10, 20});  // same place: still stationary
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);
    s.TouchDown(1, {300, 5});  // a second finger joins behind the first
    s.TouchMove(0, {12, 20});
    EXPECT_EQ(s.touches()[0], (Touch{0, {12, 20}, TouchPhase::Moved}));
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Began);

    s.BeginFrame();
    s.TouchUp(0);
    EXPECT_EQ(s.touches()[0], (Touch{0, {12, 20}, TouchPhase::Ended}));
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Stationary);
    s.TouchMove(0, {50, 50});  // a lifted finger does not move
    EXPECT_EQ(s.touches()[0].position, eng::Vec2(12, 20));

    // Finger 0 had its Ended frame, so it is dropped and finger 1 moves up to index 0. An index
    // does not stay with a finger; use fingerId or FindTouch.
    s.BeginFrame();
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.touches()[0].fingerId, 1);
    EXPECT_EQ(s.FindTouch(0), nullptr);
}

TEST(InputState, ChangesUndoneInTheSameFrameWaitForTheNext) {
    InputState s;
    s.BeginFrame();
    // Down and up between two polls: the game still sees the tap.
    s.TouchDown(3, {1, 2});
    s.TouchUp(3);
    s.SetKey(InputKey::Back, true);
    s.SetKey(InputKey::Back, false);
    s.SetMouseButton(true);
    s.SetMouseButton(false);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Began);
    EXPECT_TRUE(s.KeyHeld(InputKey::Back) && s.KeyPressed(InputKey::Back));
    EXPECT_TRUE(s.MouseHeld() && s.MouseDown());

    s.BeginFrame();
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(s.KeyHeld(InputKey::Back));
    EXPECT_TRUE(s.KeyReleased(InputKey::Back));
    EXPECT_FALSE(s.KeyPressed(InputKey::Back));
    EXPECT_TRUE(s.MouseUp() && !s.MouseHeld());
    // Put down again in the frame it lifted: it comes back in the next frame, as a new touch.
    s.TouchDown(3, {4, 4});
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);

    s.BeginFrame();
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.touches()[0], (Touch{3, {4, 4}, TouchPhase::Began}));
    EXPECT_FALSE(s.KeyReleased(InputKey::Back));

    s.BeginFrame();
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Stationary);
}

TEST(InputState, ReleaseAllGoesThroughEndedAndClearForgets) {
    InputState s;
    s.BeginFrame();
    s.TouchDown(0, {1, 1});
    s.SetKey(InputKey::Left, true);
    s.BeginFrame();
    // Both went down a frame earlier, so the release shows at once and is not held back.
    s.ReleaseAll();
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(s.KeyReleased(InputKey::Left));
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);

    s.TouchDown(0, {1, 1});
    s.TouchUp(0);  // held back
    s.SetKey(InputKey::Right, true);
    // Clear has to drop the held-back lift as well, or the next BeginFrame would bring out an
    // Ended touch.
    s.Clear();
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
    EXPECT_FALSE(s.KeyHeld(InputKey::Right) || s.KeyReleased(InputKey::Right));
}
