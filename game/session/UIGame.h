#pragma once
// The screen over a running level: the checkpoint counter, the counter of star coins taken in this
// session, the danger frame and the rewarded-continue offer after a death. The referenced objects carry the
// eng::Text / eng::Image it sets.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class UIGame : public eng::Component {
public:
    eng::Ref<eng::Object> txt_points;
    eng::Ref<eng::Object> icon_points;
    eng::Ref<eng::Object> frame_dangerous;
    eng::Ref<eng::Object> icon_stars;
    eng::Ref<eng::Object> txt_stars;
    eng::Ref<eng::Object> cvs_end_window;
    eng::Ref<eng::Object> cvs_continue_game;
    eng::Ref<eng::Object> btn_continue_game;

    // `found` checkpoints still open of `all`: " done / all", or nothing shown without checkpoints.
    void OnUpdateChekpoints(int found, int all);
    void OnAddNewCheckpoint();
    void OnTakenStar(int num);
    void SetColorFrameDangerous(eng::Color color);
    void ShowContinueMenu();
    // The continue button: asks for the rewarded video; earning it brings the blob back.
    void OnContinuePressed();

    // What the counters and the frame show now.
    const std::string& pointsText() const { return points_text_; }
    bool pointsShown() const { return points_shown_; }
    const std::string& starsText() const { return stars_text_; }
    eng::Color frameColor() const { return frame_color_; }

    static std::string PointsText(int found, int all);

    void Awake() override;

private:
    std::string points_text_, stars_text_;
    bool points_shown_ = false;
    eng::Color frame_color_;
};
