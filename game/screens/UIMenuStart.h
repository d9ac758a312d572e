#pragma once
// The start screen: play opens the level menu, shop opens the shop, share shares the level reached, and the
// sound button switches all sound on or off, its icon showing the state. From the third run the review prompt
// opens over it until the player answers.
// (The settings panel and the service buttons come with the full start menu.)
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class UIMenuStart : public eng::Component {
public:
    eng::Ref<eng::Button> btn_play;
    eng::Ref<eng::Button> btn_share;
    eng::Ref<eng::Button> btn_shop;
    eng::Ref<eng::Button> btn_sound_on_off;
    eng::Ref<eng::Image> img_sound_on_off;  // the icon of the sound button
    std::string sp_sound_on = "icon_sound_on";
    std::string sp_sound_off = "icon_sound_off";
    eng::TemplateRef review_template;

    void Start() override;
    void StartGame();
    void SoundOnOff();

private:
    void ShowSoundState(bool on);
};
