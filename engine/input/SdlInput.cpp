#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {
struct KeyMap {
    SDL_Scancode scancode;
    InputKey key;
    uint32_t bit;
};
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_ESCAPE, InputKey::Back, 1u},
    {SDL_SCANCODE_AC_BACK, InputKey::Back, 2u},
    {SDL_SCANCODE_LEFT, InputKey::Left, 1u},
    {SDL_SCANCODE_RIGHT, InputKey::Right, 1u},
};
}  // namespace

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

Vec2 SdlInput::MousePixels(int x, int y) const {
    float sx = static_cast<float>(pixelW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(pixelH_) / static_cast<float>(windowH_);
    return {static_cast<float>(x) * sx, static_cast<float>(windowH_ - y) * sy};
}

int SdlInput::FreeId() const {
    for (int id = 0;; ++id) {
        bool used = mouseFinger_ && mouseFingerId_ == id;
        for (const Finger& f : fingers_) used |= f.id == id;
        if (!used) return id;
    }
}

void SdlInput::ReleaseAll(InputState& state) {
    fingers_.clear();
    mouseFinger_ = false;
    for (auto& k : keyDown_) k = 0;
    state.ReleaseAll();
}

bool SdlInput::Handle(const SDL_Event& e, InputState& state) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return false;  // SDL's copy of a mouse event
            auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& x) {
                return x.touchId == f.touchId && x.sdlFingerId == f.fingerId;
            });
            Vec2 p = FingerPixels(f.x, f.y);
            if (e.type == SDL_FINGERDOWN) {
                if (it == fingers_.end()) {
                    fingers_.push_back({f.touchId, f.fingerId, FreeId()});
                    it = fingers_.end() - 1;
                }
                state.TouchDown(it->id, p);
            } else if (it != fingers_.end()) {
                // The lift position may differ from the last motion: move there first.
                state.TouchMove(it->id, p);
                if (e.type == SDL_FINGERUP) {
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
            if (b.button != SDL_BUTTON_LEFT) return false;
            Vec2 p = MousePixels(b.x, b.y);
            state.SetMousePosition(p);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            state.SetMouseButton(down);
            if (down && !mouseFinger_ && fingers_.empty()) {
                mouseFingerId_ = FreeId();
                mouseFinger_ = true;
                state.TouchDown(mouseFingerId_, p);
            } else if (!down && mouseFinger_) {
                state.TouchMove(mouseFingerId_, p);
                state.TouchUp(mouseFingerId_);
                mouseFinger_ = false;
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            for (const KeyMap& m : kKeys) {
                if (m.scancode != e.key.keysym.scancode) continue;
                uint32_t& bits = keyDown_[static_cast<int>(m.key)];
                if (e.type == SDL_KEYDOWN)
                    bits |= m.bit;
                else
                    bits &= ~m.bit;
                // Held while any of its physical keys is down; auto-repeat changes nothing.
                state.SetKey(m.key, bits != 0);
                return true;
            }
            return false;
        }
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
