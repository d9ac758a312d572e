#include "game/screens/UIMenuStart.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "game/audio/SoundsDirector.h"
#include "game/director/MainDirector.h"
#include "game/screens/Review.h"

REGISTER_COMPONENT(UIMenuStart, FIELD(btn_play), FIELD(btn_share), FIELD(btn_shop), FIELD(btn_sound_on_off),
                   FIELD(img_sound_on_off), FIELD(sp_sound_on), FIELD(sp_sound_off), FIELD(review_template))

namespace {
void Bind(const eng::Ref<eng::Button>& b, GameEvent e) {
    if (b)
        b->AddListener([e] {
            if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(e);
        });
}

SoundsDirector* Sounds() {
    MainDirector* md = MainDirector::Instance();
    return md ? md->Sounds() : nullptr;
}
}  // namespace

void UIMenuStart::Start() {
    if (btn_play) btn_play->AddListener([this] { StartGame(); });
    Bind(btn_share, GameEvent::REQ_SHARING_LEVEL);
    Bind(btn_shop, GameEvent::REQ_OPEN_SHOP);
    if (btn_sound_on_off) btn_sound_on_off->AddListener([this] { SoundOnOff(); });
    SoundsDirector* s = Sounds();
    ShowSoundState(s ? s->sound_on : true);
    // Last child of the screen, so it lies over everything else on it.
    if (review_template.valid() && Review::IsAvailable()) eng::Instantiate(review_template, &gameObject());
}

void UIMenuStart::StartGame() {
    if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(GameEvent::REQ_OPEN_MENU_LEVEL);
}

void UIMenuStart::SoundOnOff() {
    SoundsDirector* s = Sounds();
    if (!s) return;
    bool was = s->sound_on;
    s->TurnSound(!was);
    ShowSoundState(!was);
}

void UIMenuStart::ShowSoundState(bool on) {
    if (img_sound_on_off) img_sound_on_off->sprite = on ? sp_sound_on : sp_sound_off;
}
