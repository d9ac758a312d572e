/*
 * Feeds hand-made SDL events to SdlInput and checks the InputState that results. The builders zero
 * an SDL_Event and fill in the few fields a test needs. SdlInput remembers things between calls,
 * such as which finger has which small id and what is holding a key down, so the events of one
 * sequence go in order to the same object, with BeginFrame between frames. Handle returns false
 * for an event it ignores.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using eng::InputKey;
using eng::InputState;
using eng::SdlInput;
using eng::TouchPhase;
using eng::Vec2;

namespace {
// x and y are fractions of the window counted from its top left corner, as SDL gives them for
// touches, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Motion and button events are different members of the SDL_Event union, so the fields are set
// through the one that fits the type. x and y are window units from the top left. Pass
// SDL_TOUCH_MOUSEID as `which` for a mouse event that SDL made out of a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
// Only the scancode is filled in and keysym.sym stays 0, so a handler that went by keycodes would
// not know these keys.
SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
}  // namespace

TEST(SdlInput, FingerBecomesBottomLeftPixelsOnEachWindowSize) {
    struct Case {
        int w, h;
        // Worked out as x * w and (1 - y) * h: 0.25 * 800 = 200 and 0.9 * 600 = 540, or 270 and
        // 1728 on the tall window.
        Vec2 expected;
    };
    // Normalised (0.25, 0.1) is near the top of the window: y flips.
    for (Case c : {Case{800, 600, {200, 540}}, Case{1080, 1920, {270, 1728}}}) {
        SdlInput in;
        in.SetScreenSize(c.w, c.h);
        InputState s;
        s.BeginFrame();
        EXPECT_TRUE(in.Handle(Finger(SDL_FINGERDOWN, 123456789, 0.25f, 0.1f), s));
        ASSERT_EQ(s.touchCount(), 1);
        EXPECT_EQ(s.touches()[0].fingerId, 0);
        EXPECT_FLOAT_EQ(s.touches()[0].position.x, c.expected.x) << c.w;
        EXPECT_FLOAT_EQ(s.touches()[0].position.y, c.expected.y) << c.h;
        EXPECT_EQ(s.touches()[0].phase, TouchPhase::Began);
    }
}

TEST(SdlInput, FingersGetSmallIdsAndTheMouseIsFingerZeroOnlyWithoutFingers) {
    SdlInput in;
    in.SetScreenSize(200, 100);
    InputState s;
    s.BeginFrame();
    in.Handle(Finger(SDL_FINGERDOWN, 900, 0.5f, 0.5f), s);
    in.Handle(Finger(SDL_FINGERDOWN, 901, 0.1f, 0.0f), s);
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.touches()[1].fingerId, 1);
    // 0.1 * 200 = 20, and y = 0 is the top edge, which becomes the full height of 100.
    EXPECT_EQ(s.touches()[1].position, Vec2(20, 100));
    // SDL's mouse copy of a touch is not a second input.
    EXPECT_FALSE(in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID), s));
    EXPECT_FALSE(s.MouseHeld());
    // With fingers down the mouse is only the mouse.
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), s);
    EXPECT_TRUE(s.MouseHeld());
    EXPECT_EQ(s.touchCount(), 2);
    // Down and up in one frame, so the up waits for the next BeginFrame. The button is free again
    // before the part without fingers.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), s);

    s.BeginFrame();
    in.Handle(Finger(SDL_FINGERMOTION, 900, 0.6f, 0.5f), s);
    in.Handle(Finger(SDL_FINGERUP, 901, 0.125f, 0.0f), s);  // lifts somewhere else than it last was
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(s.touches()[1].phase, TouchPhase::Ended);
    // The lift's own position is taken over (0.125 * 200 = 25), yet the phase is Ended and not
    // Moved.
    EXPECT_EQ(s.touches()[1].position, Vec2(25, 100));

    s.BeginFrame();
    in.Handle(Finger(SDL_FINGERUP, 900, 0.6f, 0.5f), s);
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);

    // No fingers: the primary button is finger 0, in pixels on a window of half the pixel density.
    in.SetScreenSize(200, 100, 100, 50);
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 25, 10), s);
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.touches()[0].fingerId, 0);
    // 100 x 50 window units cover 200 x 100 pixels, so each counts double: 25 becomes 50, and 10
    // from the top becomes 20, which flips to 80.
    EXPECT_EQ(s.touches()[0].position, Vec2(50, 80));
    EXPECT_EQ(s.mousePosition(), Vec2(50, 80));
    EXPECT_TRUE(s.MouseDown());
    s.BeginFrame();
    in.Handle(Mouse(SDL_MOUSEMOTION, 30, 10), s);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Moved);
    // A real finger while the mouse finger is down gets the next id.
    in.Handle(Finger(SDL_FINGERDOWN, 5, 0, 0), s);
    EXPECT_EQ(s.touches()[1].fingerId, 1);
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 10), s);
    EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(s.MouseUp());
}

TEST(SdlInput, BackKeyTapAndHoldOverFrames) {
    SdlInput in;
    InputState s;
    // Escape down and up between two polls: held in that frame only.
    s.BeginFrame();
    in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), s);
    in.Handle(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE), s);
    EXPECT_TRUE(s.KeyHeld(InputKey::Back));
    EXPECT_TRUE(s.KeyPressed(InputKey::Back));
    s.BeginFrame();
    EXPECT_FALSE(s.KeyHeld(InputKey::Back));
    EXPECT_TRUE(s.KeyReleased(InputKey::Back));

    // The Android back button held over four frames, with auto-repeat; Escape pressed and let go meanwhile
    // does not end the hold.
    int held = 0, pressed = 0;
    for (int f = 0; f < 6; ++f) {
        s.BeginFrame();
        if (f == 0) in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK), s);
        if (f == 1) in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, true), s);
        if (f == 2) in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), s);
        if (f == 3) in.Handle(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE), s);
        if (f == 4) in.Handle(Key(SDL_KEYUP, SDL_SCANCODE_AC_BACK), s);
        held += s.KeyHeld(InputKey::Back);
        pressed += s.KeyPressed(InputKey::Back);
    }
    // Held in f = 0 to 3. Neither the auto-repeat nor Escape joining in counts as a new press,
    // since the key is already down.
    EXPECT_EQ(held, 4);
    EXPECT_EQ(pressed, 1);

    s.BeginFrame();
    in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), s);
    in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), s);
    // A maps to no InputKey, so the event is left alone.
    EXPECT_FALSE(in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_A), s));
    EXPECT_TRUE(s.KeyHeld(InputKey::Left) && s.KeyHeld(InputKey::Right));

    // Losing focus lets everything go.
    s.BeginFrame();
    SDL_Event focus;
    std::memset(&focus, 0, sizeof focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up is sent for the two arrows; without the release on losing focus they would stay
    // held.
    EXPECT_TRUE(in.Handle(focus, s));
    EXPECT_FALSE(s.KeyHeld(InputKey::Left) || s.KeyHeld(InputKey::Right));
}

TEST(SdlInput, LosingTheWindowLetsGoAndClearsFocusUntilItComesBack) {
    auto window = [](Uint8 event) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    };
    // App changes are event types of their own, while window changes share one type and differ in
    // window.event.
    auto app = [](Uint32 type) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event away, back;
    };
    const Case cases[] = {
        {"focus", window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
        {"hidden", window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"background", app(SDL_APP_WILLENTERBACKGROUND), app(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so focus or fingers left over from one cannot reach the next.
        SdlInput in;
        in.SetScreenSize(100, 100);
        InputState s;
        s.BeginFrame();
        in.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), s);
        in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), s);
        EXPECT_TRUE(s.HasFocus()) << c.what;
        // The finger and the key went down in the last frame. Without a new frame their release
        // would undo a change of the same frame and be held back.
        s.BeginFrame();
        EXPECT_TRUE(in.Handle(c.away, s)) << c.what;
        EXPECT_FALSE(s.HasFocus()) << c.what;
        EXPECT_TRUE(s.FocusLost()) << c.what;
        ASSERT_EQ(s.touchCount(), 1) << c.what;
        EXPECT_EQ(s.touches()[0].phase, TouchPhase::Ended) << c.what;
        EXPECT_FALSE(s.KeyHeld(InputKey::Left)) << c.what;
        s.BeginFrame();
        EXPECT_FALSE(s.FocusLost()) << c.what;  // an edge lasts one frame
        EXPECT_FALSE(s.HasFocus()) << c.what;
        EXPECT_TRUE(in.Handle(c.back, s)) << c.what;
        EXPECT_TRUE(s.HasFocus()) << c.what;
        EXPECT_TRUE(s.FocusGained()) << c.what;
    }
}

namespace {
SDL_Event PadButton(Uint32 type, Uint8 button) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.cbutton.button = button;
    return e;
}
// Values run from -32768 to 32767, and SDL's y axis grows downwards, so a negative LEFTY is Up.
SDL_Event PadAxis(Uint8 axis, Sint16 value) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
}  // namespace

TEST(SdlInput, MenuKeysAndAControllerGiveTheSameKeys) {
    struct Case {
        SDL_Event down, up;
        InputKey key;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDL_SCANCODE_UP), Key(SDL_KEYUP, SDL_SCANCODE_UP), InputKey::Up},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN), Key(SDL_KEYUP, SDL_SCANCODE_DOWN), InputKey::Down},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), Key(SDL_KEYUP, SDL_SCANCODE_RETURN), InputKey::Confirm},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT), InputKey::Left},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), InputKey::Right},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), InputKey::Confirm},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), InputKey::Back},
        {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), InputKey::Left},
        {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000), PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), InputKey::Right},
        {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), InputKey::Up},
    };
    for (const Case& c : cases) {
        // Names the key in a failure message, as the cases share the same checks.
        SCOPED_TRACE(eng::InputKeyName(c.key));
        SdlInput in;
        InputState s;
        s.BeginFrame();
        EXPECT_TRUE(in.Handle(c.down, s));
        EXPECT_TRUE(s.KeyPressed(c.key));
        // The release needs a frame of its own, or the key would still count as held.
        s.BeginFrame();
        in.Handle(c.up, s);
        EXPECT_FALSE(s.KeyHeld(c.key));
    }
}

TEST(SdlInput, TheStickHoldsASteeringKeyWithSomeSlackAndSharesItWithTheKeyboard) {
    SdlInput in;
    InputState s;
    int frame = 0;
    // Each call is one frame, so a change of the key shows at once.
    auto axis = [&](Sint16 v) {
        s.BeginFrame();
        ++frame;
        in.Handle(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, v), s);
        return s.KeyHeld(InputKey::Right);
    };
    EXPECT_FALSE(axis(12000)) << "a small push is not a direction";
    EXPECT_TRUE(axis(20000));
    // 12000 does not take the key but does keep it: it takes hold somewhere above 12000, up to
    // 20000, and lets go below 12000, at 5000 or earlier. With a single limit a stick resting near
    // it would flicker.
    EXPECT_TRUE(axis(12000)) << "it lets go only well below where it took hold";
    EXPECT_FALSE(axis(5000));
    // The keyboard's right arrow held while the stick comes and goes keeps the key down.
    s.BeginFrame();
    in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), s);
    EXPECT_TRUE(axis(20000));
    // The stick is centred but the arrow is still down. The key goes up only when its last holder
    // lets go.
    EXPECT_TRUE(axis(0));
    s.BeginFrame();
    in.Handle(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT), s);
    EXPECT_FALSE(s.KeyHeld(InputKey::Right));
}
