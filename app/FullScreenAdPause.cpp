/*
 * Freezes the world while the network reports a full-screen ad and lets it go afterwards.
 * OnFrameEnd compares the ad's state with suspended_ to find each change.
 */
#include "app/FullScreenAdPause.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"

void FullScreenAdPause::OnInput(eng::World&) {
    if (!network_.IsFullScreenOpen()) return;
    eng::InputState& input = eng::Input::State();
    if (input.KeyPressed(eng::InputKey::Back)) network_.Close();
    input.HideButtonsThisFrame();
}

void FullScreenAdPause::OnFrameEnd(eng::World& world) {
    const bool open = network_.IsFullScreenOpen();
    eng::TimeState& t = world.time();
    if (open) {
        // Saved only on the first frame of the ad: after that the scale is already 0, and
        // restoring 0 would leave the game frozen.
        if (!suspended_) savedTimeScale_ = t.timeScale;
        // Held at 0 every frame: a scene loaded under the ad must not start its clock.
        t.timeScale = 0;
    } else if (suspended_) {
        t.timeScale = savedTimeScale_;
    }
    if (open != suspended_) {
        suspended_ = open;
        if (auto* audio = world.GetSystem<eng::AudioSystem>()) audio->Device().SetPaused(open);
    }
}
