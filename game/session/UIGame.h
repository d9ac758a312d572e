#pragma once
// The screen over a running level: the checkpoint counter, the counter of star coins taken in this
// session, the danger frame, the pause menu (resume, repeat, back) and the rewarded-continue offer after a
// death. The referenced objects carry the eng::Text / eng::Image / eng::Button it sets.
//
// The game pauses as if the pause button were pressed when the window loses focus (the input state's
// focus edge), and never once the session is ending: leaving then would throw away its outcome.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class UIGame : public eng::Component {
public:
    eng::Ref<eng::Object> txt_points;
    eng::Ref<eng::Object> icon_points;
    eng::Ref<eng::Object> frame_dangerous;
    eng::Ref<eng::Object> btn_pause;
    eng::Ref<eng::Object> btn_resume;
    eng::Ref<eng::Object> btn_back;
    eng::Ref<eng::Object> btn_repat;
    eng::Ref<eng::Object> black_screen;  // the dimming layer: only its alpha changes
    eng::Ref<eng::Object> icon_stars;
    eng::Ref<eng::Object> txt_stars;
    eng::Ref<eng::Object> cvs_end_window;
    eng::Ref<eng::Object> cvs_continue_game;
    eng::Ref<eng::Object> btn_continue_game;

    static constexpr float kPausedDim = 0.7f;

    // `found` checkpoints still open of `all`: " done / all", or nothing shown without checkpoints.
    void OnUpdateChekpoints(int found, int all);
    void OnAddNewCheckpoint();
    void OnTakenStar(int num);
    void SetColorFrameDangerous(eng::Color color);

    // The continue offer: opened by the game director after a qualifying death, closed by it when the reward
    // came or the countdown ran out. Each opening is a new offer; a reward for an older one is dropped.
    void ShowContinueMenu();
    void CloseContinueMenu();
    // The continue button: asks for the rewarded video; earning it brings the blob back.
    void OnContinuePressed();

    void PauseGame();
    void ResumeGame();
    void RepeatGame();
    void BackToMenu();
    // The session ends in a moment (goal, failure): the pause button goes and stays away.
    void OnSessionEnding();

    // What the screen shows now.
    const std::string& pointsText() const { return points_text_; }
    bool pointsShown() const { return points_shown_; }
    const std::string& starsText() const { return stars_text_; }
    eng::Color frameColor() const { return frame_color_; }
    bool paused() const { return paused_; }
    bool continueOpen() const { return offer_open_; }

    static std::string PointsText(int found, int all);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind(const eng::Ref<eng::Object>& button, void (UIGame::*action)());
    void SetPauseMenu(bool paused);

    std::string points_text_, stars_text_;
    bool points_shown_ = false;
    eng::Color frame_color_;
    bool paused_ = false;
    bool ending_ = false;
    bool pause_pending_ = false;  // the focus went while the game could not pause yet
    bool offer_open_ = false;
    uint32_t offer_ = 0;           // the current offer; a reward carries the one it was asked for
    bool reward_pending_ = false;  // a video was asked for and its callback is set
};
