#pragma once
// Turns SDL input events into the frame's InputState. It opens nothing and polls nothing: the frame loop
// hands it each event it takes from SDL after calling InputState::BeginFrame().
//
// Fingers get small ids (the lowest free one, from 0) in place of SDL's device-wide ids; positions become
// screen pixels with the origin at the bottom-left. The mouse is always the mouse, and its primary button
// also acts as finger 0 when no real finger is down, so desktop play steers like a phone.
// Escape and the Android back button (AC_BACK) are the back key; the arrow keys are left, right, up and down;
// Enter confirms. Game controllers (opened as SDL reports them) give the same keys: d-pad and left stick for
// the directions, A or Start to confirm, B for back.
#include <cstdint>
#include <vector>

#include "engine/input/InputState.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    // pixel size: the drawable (screen pixels); window size: SDL's window coordinates, which mouse events use
    // (they differ on high-density displays). A window size of 0 means the same as the pixel size.
    void SetScreenSize(int pixelWidth, int pixelHeight, int windowWidth = 0, int windowHeight = 0);
    // True when the event was input it used. Losing window focus (or being minimised, hidden, sent to the
    // background) releases everything and clears the state's focus; regaining it sets it again.
    bool Handle(const SDL_Event& event, InputState& state);

private:
    struct Finger {
        int64_t touchId;
        int64_t sdlFingerId;
        int id;
    };
    int FreeId() const;
    Vec2 FingerPixels(float nx, float ny) const;
    Vec2 MousePixels(int x, int y) const;
    void ReleaseAll(InputState& state);

    int pixelW_ = 1, pixelH_ = 1, windowW_ = 1, windowH_ = 1;
    std::vector<Finger> fingers_;
    bool mouseFinger_ = false;  // the primary button is down as a finger
    int mouseFingerId_ = 0;
    void SetKeyBit(InputKey key, uint32_t bit, bool down, InputState& state);
    void StickAxis(int value, InputKey negative, InputKey positive, InputState& state);
    uint32_t keyDown_[kInputKeyCount] = {};  // one bit per physical key mapped to it
    std::vector<SDL_GameController*> pads_;
};

}  // namespace eng
