#pragma once
// The start screen: play, the settings panel (sound, and on Android game-services sign in/out), leaderboard
// and achievements (a message on iOS, where the game has no services), share, the store page, the shop
// (pulsing when the next item is affordable) and the social page behind its remote switch. From the third run
// the review prompt opens over it until the player answers.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class UIMenuStart : public eng::Component {
public:
    eng::Ref<eng::Button> btn_play;
    eng::Ref<eng::Button> btn_lb;
    eng::Ref<eng::Button> btn_ach;
    eng::Ref<eng::Button> btn_settings;
    eng::Ref<eng::Button> btn_sound_on_off;
    eng::Ref<eng::Button> btn_settings_sign_in_out;
    eng::Ref<eng::Button> btn_share;
    eng::Ref<eng::Button> btn_shop;
    eng::Ref<eng::Button> btn_star;
    eng::Ref<eng::Button> btn_instagram;
    eng::Ref<eng::Object> root_msgDisableServices;
    eng::Ref<eng::Object> cvs_settings;
    eng::Ref<eng::Image> img_sound_on_off;  // the icon of the sound button
    std::string sp_sound_on = "icon_sound_on";
    std::string sp_sound_off = "icon_sound_off";
    eng::TemplateRef review_template;
    bool isOpenMenuSettings = false;

    static constexpr float kMessageSeconds = 2.5f;

    void Start() override;
    void StartGame();
    void ShowSettings();
    void SoundOnOff();
    void ServicesSignInOut();
    void showMsgDisabledServices();

private:
    void ShowSoundState(bool on);
    void ShowLeaderboard();
    void ShowAchievements();
};
