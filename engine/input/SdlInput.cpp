#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {
struct KeyMap {
    SDL_Scancode scancode;
    InputKey key;
    // Sources of the same key need different bits: with Escape (1) and AC_BACK (2) both down the
    // mask is 3, and releasing Escape leaves 2, so Back stays held.
    uint32_t bit;
};
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_ESCAPE, InputKey::Back, 1u},    {SDL_SCANCODE_AC_BACK, InputKey::Back, 2u},
    {SDL_SCANCODE_LEFT, InputKey::Left, 1u},      {SDL_SCANCODE_RIGHT, InputKey::Right, 1u},
    {SDL_SCANCODE_UP, InputKey::Up, 1u},          {SDL_SCANCODE_DOWN, InputKey::Down, 1u},
    {SDL_SCANCODE_RETURN, InputKey::Confirm, 1u}, {SDL_SCANCODE_KP_ENTER, InputKey::Confirm, 2u},
};

// Game controllers: the d-pad and the face buttons, on bits of their own beside the keyboard's.
struct PadMap {
    SDL_GameControllerButton button;
    InputKey key;
    uint32_t bit;
};
constexpr PadMap kPad[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputKey::Left, 8u},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputKey::Right, 8u},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputKey::Up, 8u},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputKey::Down, 8u},
    {SDL_CONTROLLER_BUTTON_A, InputKey::Confirm, 8u},
    {SDL_CONTROLLER_BUTTON_START, InputKey::Confirm, 16u},
    {SDL_CONTROLLER_BUTTON_B, InputKey::Back, 8u},
};
// The left stick counts as a direction past this much of its travel, and lets go below the smaller value.
constexpr int kStickOn = 16000, kStickOff = 9000;
// Separate from the d-pad's 8, so stick and d-pad can hold one direction independently. It also
// serves as StickAxis's memory of whether the stick is past its threshold.
constexpr uint32_t kStickBit = 32u;
}  // namespace

// pads_ owns the open handles, so this must run while SDL's controller subsystem is still up.
SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::SetKeyBit(InputKey key, uint32_t bit, bool down, InputState& state) {
    uint32_t& bits = keyDown_[static_cast<int>(key)];
    if (down)
        bits |= bit;
    else
        bits &= ~bit;
    // Held while any of its physical sources is down; auto-repeat changes nothing.
    state.SetKey(key, bits != 0);
}

// Each half of the axis is tested as a positive distance: -17000 times -1 is 17000, which presses
// `negative`. Between 9000 and 16000 the earlier state stands, so a stick resting near one
// threshold does not flicker. A jump from one side to the other releases the old direction and
// presses the new one in the same call.
void SdlInput::StickAxis(int value, InputKey negative, InputKey positive, InputState& state) {
    for (auto [key, sign] : {std::pair{negative, -1}, std::pair{positive, 1}}) {
        bool held = (keyDown_[static_cast<int>(key)] & kStickBit) != 0;
        int along = value * sign;
        if (!held && along > kStickOn) SetKeyBit(key, kStickBit, true, state);
        if (held && along < kStickOff) SetKeyBit(key, kStickBit, false, state);
    }
}

// The sizes never fall below 1, which keeps the divisions in MousePixels away from zero.
void SdlInput::SetScreenSize(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight) {
    pixelW_ = std::max(pixelWidth, 1);
    pixelH_ = std::max(pixelHeight, 1);
    windowW_ = windowWidth > 0 ? windowWidth : pixelW_;
    windowH_ = windowHeight > 0 ? windowHeight : pixelH_;
}

Vec2 SdlInput::FingerPixels(float nx, float ny) const {
    // SDL gives 0..1 across the window from the top-left corner.
    return {nx * static_cast<float>(pixelW_), (1.0f - ny) * static_cast<float>(pixelH_)};
}

// Flips y in window units, then scales. With a 400x300 window on 800x600 pixels, (100, 50) becomes
// (200, 500).
Vec2 SdlInput::MousePixels(int x, int y) const {
    float sx = static_cast<float>(pixelW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(pixelH_) / static_cast<float>(windowH_);
    return {static_cast<float>(x) * sx, static_cast<float>(windowH_ - y) * sy};
}

// Ids 0 and 2 in use give 1. The mouse's finger counts as used too, so a real finger that lands
// during a mouse drag gets another id.
int SdlInput::FreeId() const {
    for (int id = 0;; ++id) {
        bool used = mouseFinger_ && mouseFingerId_ == id;
        for (const Finger& f : fingers_) used |= f.id == id;
        if (!used) return id;
    }
}

// Forgetting the fingers here means their later motion or lift events find no entry and change
// nothing, and a late mouse release sends no second TouchUp.
void SdlInput::ReleaseAll(InputState& state) {
    fingers_.clear();
    mouseFinger_ = false;
    for (auto& k : keyDown_) k = 0;
    state.ReleaseAll();
}

// Expects SetScreenSize to have been called, since positions are scaled by the stored sizes. SDL
// may report one action as both touch and mouse; the copy is refused so that it isn't counted
// twice.
bool SdlInput::Handle(const SDL_Event& e, InputState& state) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return false;  // SDL's copy of a mouse event
            // Matched on device and finger together, so equal finger numbers from two touch
            // devices stay two fingers.
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) {
                return x.touchId == f.touchId && x.sdlFingerId == f.fingerId;
            });
            Vec2 p = FingerPixels(f.x, f.y);
            if (e.type == SDL_FINGERDOWN) {
                // A second down for a known finger keeps its id. After push_back the iterator is
                // taken afresh, because the vector may have moved its storage.
                if (it == fingers_.end()) {
                    fingers_.push_back({f.touchId, f.fingerId, FreeId()});
                    it = fingers_.end() - 1;
                }
                state.TouchDown(it->id, p);
            } else if (it != fingers_.end()) {
                // The lift position may differ from the last motion: move there first.
                state.TouchMove(it->id, p);
                if (e.type == SDL_FINGERUP) {
                    // The id is read from the entry before the erase, which then makes it free for
                    // the next finger.
                    state.TouchUp(it->id);
                    fingers_.erase(it);
                }
            }
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // SDL's copy of a touch
            Vec2 p = MousePixels(e.motion.x, e.motion.y);
            state.SetMousePosition(p);
            if (mouseFinger_) state.TouchMove(mouseFingerId_, p);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = e.button;
            if (b.which == SDL_TOUCH_MOUSEID) return false;
            // Other buttons are left unused, without even updating the mouse position.
            if (b.button != SDL_BUTTON_LEFT) return false;
            Vec2 p = MousePixels(b.x, b.y);
            state.SetMousePosition(p);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            state.SetMouseButton(down);
            // A press while a real finger is down moves only the mouse state. Once started, the
            // mouse finger lasts until its button is released, even if real fingers arrive
            // meanwhile.
            if (down && !mouseFinger_ && fingers_.empty()) {
                mouseFingerId_ = FreeId();
                mouseFinger_ = true;
                state.TouchDown(mouseFingerId_, p);
            } else if (!down && mouseFinger_) {
                // The release position may be newer than the last motion, so the finger goes there
                // before it lifts.
                state.TouchMove(mouseFingerId_, p);
                state.TouchUp(mouseFingerId_);
                mouseFinger_ = false;
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Scancodes name physical positions, so the keyboard layout has no effect. A scancode
            // appears once in the table, so the first match ends the search.
            for (const KeyMap& m : kKeys) {
                if (m.scancode != e.key.keysym.scancode) continue;
                SetKeyBit(m.key, m.bit, e.type == SDL_KEYDOWN, state);
                return true;
            }
            return false;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival `which` is a device index; on removal it is an instance id. A pad that
            // fails to open is not stored, yet the event still counts as used.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A pad that isn't open gives null here, which pads_ never holds, so nothing is
            // closed.
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto it = std::find(pads_.begin(), pads_.end(), gone);
            if (it != pads_.end()) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
            }
            // A pad pulled out while held must not leave its keys down.
            for (int k = 0; k < kInputKeyCount; ++k)
                for (uint32_t bit : {8u, 16u, kStickBit})
                    SetKeyBit(static_cast<InputKey>(k), bit, false, state);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            for (const PadMap& m : kPad) {
                if (m.button != e.cbutton.button) continue;
                SetKeyBit(m.key, m.bit, e.type == SDL_CONTROLLERBUTTONDOWN, state);
                return true;
            }
            return false;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                StickAxis(e.caxis.value, InputKey::Left, InputKey::Right, state);
                return true;
            }
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // SDL's y grows downwards.
                StickAxis(e.caxis.value, InputKey::Up, InputKey::Down, state);
                return true;
            }
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    ReleaseAll(state);
                    state.SetFocus(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    state.SetFocus(true);
                    return true;
                default:
                    return false;
            }
        // Held input is dropped here because the matching releases may never arrive while the app
        // is away.
        case SDL_APP_WILLENTERBACKGROUND:
            // A phone sends the app away without a window event.
            ReleaseAll(state);
            state.SetFocus(false);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            state.SetFocus(true);
            return true;
        default:
            return false;
    }
}

}  // namespace eng
