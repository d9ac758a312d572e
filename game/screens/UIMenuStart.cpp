/*
 * Wires the start screen's buttons and sets their first state. Most actions leave as game events
 * for MainDirector, while sound, sign-in, leaderboard and web pages are handled here through the
 * sound director, SDKs and the platform. Start creates the SDKs before anything reads them. The
 * helpers skip unset references, so a scene may leave out buttons, panels or animators.
 */
#include "game/screens/UIMenuStart.h"

#include "engine/anim/Animator.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Url.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/DobComponentExtension.h"
#include "game/director/MainDirector.h"
#include "game/screens/Review.h"
#include "game/services/GameServicesIDs.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(UIMenuStart, FIELD(btn_play), FIELD(btn_lb), FIELD(btn_ach), FIELD(btn_settings),
                   FIELD(btn_sound_on_off), FIELD(btn_settings_sign_in_out), FIELD(btn_share),
                   FIELD(btn_shop), FIELD(btn_star), FIELD(btn_instagram), FIELD(root_msgDisableServices),
                   FIELD(cvs_settings), FIELD(img_sound_on_off), FIELD(sp_sound_on), FIELD(sp_sound_off),
                   FIELD(review_template))

namespace {
void Bind(const eng::Ref<eng::Button>& b, std::function<void()> action) {
    if (b) b->AddListener(std::move(action));
}

// Without a director the event is dropped and the button does nothing.
void Raise(GameEvent e) {
    if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(e);
}

SoundsDirector* Sounds() {
    MainDirector* md = MainDirector::Instance();
    return md ? md->Sounds() : nullptr;
}

// Create does nothing when the instance already exists, so calling it each time is cheap and makes
// the dereference below valid.
WrpGameServices* Services() {
    SDKs::Create();
    return &SDKs::Instance()->gameServices();
}

void Play(const eng::Ref<eng::Object>& o, const char* clip) {
    if (!o) return;
    if (auto* a = o->GetComponent<eng::Animator>(); a && a->HasClip(clip)) a->Play(clip);
}

void Play(const eng::Ref<eng::Button>& b, const char* clip) {
    if (!b) return;
    if (auto* a = b->gameObject().GetComponent<eng::Animator>(); a && a->HasClip(clip)) a->Play(clip);
}

void Show(const eng::Ref<eng::Button>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

void UIMenuStart::Start() {
    if (root_msgDisableServices) root_msgDisableServices->SetActive(false);
    // Has to come before the remote config reads below, which use Instance() without a null test.
    SDKs::Create();
    Bind(btn_play, [this] { StartGame(); });
    Bind(btn_settings, [this] { ShowSettings(); });
    Bind(btn_sound_on_off, [this] { SoundOnOff(); });
    if (eng::Platform::IsAndroid())
        Bind(btn_settings_sign_in_out, [this] { ServicesSignInOut(); });
    else
        Show(btn_settings_sign_in_out, false);
    Bind(btn_lb, [this] { ShowLeaderboard(); });
    Bind(btn_ach, [this] { ShowAchievements(); });
    Bind(btn_share, [] { Raise(GameEvent::REQ_SHARING_LEVEL); });
    Bind(btn_star, [] {
        // UrlApp is empty on platforms other than Android and iOS, and then nothing opens.
        std::string url = SDKs::UrlApp();
        if (!url.empty()) eng::Url::Open(url);
    });
    Bind(btn_shop, [] { Raise(GameEvent::REQ_OPEN_SHOP); });
    // The address is read at each click, whereas the button's visibility is decided once, below.
    Bind(btn_instagram,
         [] { eng::Url::Open(SDKs::Instance()->remoteConfig().GetValue("url_instagram").StringValue()); });

    Show(btn_instagram, SDKs::Instance()->remoteConfig().GetValue("enable_instagram").BooleanValue());
    SoundsDirector* s = Sounds();
    // With no sound director the icon shows sound as on.
    ShowSoundState(s ? s->sound_on : true);
    isOpenMenuSettings = false;
    // Puts the panel in the closed state that isOpenMenuSettings has just been given; ShowSettings
    // only flips the flag and relies on the two agreeing at the start.
    Play(cvs_settings, "ui_window_level_menu_close_fast");
    // Checked once per Start, so a balance that grows while the screen is open does not start the
    // pulse.
    if (MainDirector* md = MainDirector::Instance())
        if (static_cast<int64_t>(md->stars()) >= md->starsForNextItem()) Play(btn_shop, "shop_btn_active");
    // Last child of the screen, so it lies over everything else on it.
    if (review_template.valid() && Review::IsAvailable()) eng::Instantiate(review_template, &gameObject());
}

void UIMenuStart::StartGame() {
    Raise(GameEvent::REQ_OPEN_MENU_LEVEL);
}

void UIMenuStart::ShowSettings() {
    bool wasOpen = isOpenMenuSettings;
    isOpenMenuSettings = !wasOpen;
    // The clip is chosen from the state before the flip: a panel that was open plays the close
    // clip.
    Play(cvs_settings, wasOpen ? "ui_window_level_menu_close" : "ui_window_level_menu_open");
}

void UIMenuStart::SoundOnOff() {
    SoundsDirector* s = Sounds();
    if (!s) return;
    bool was = s->sound_on;
    s->TurnSound(!was);
    // The icon is set from the same value passed to TurnSound, so it does not depend on when the
    // director updates sound_on.
    ShowSoundState(!was);
}

void UIMenuStart::ServicesSignInOut() {
    WrpGameServices* gs = Services();
    if (gs->IsLoggedIn())
        gs->LogOut();
    else
        gs->LogIn();
}

void UIMenuStart::ShowLeaderboard() {
    // iOS answers with the message and other non-Android platforms with nothing, so only Android
    // reaches the services below.
    if (eng::Platform::IsIOS()) return showMsgDisabledServices();
    if (!eng::Platform::IsAndroid()) return;
    WrpGameServices* gs = Services();
    if (!gs->IsLoggedIn()) gs->LogIn();
    gs->ShowLeaderboard(GameServicesIDs::leaderboard_score());
}

void UIMenuStart::ShowAchievements() {
    if (eng::Platform::IsIOS()) return showMsgDisabledServices();
    if (!eng::Platform::IsAndroid()) return;
    WrpGameServices* gs = Services();
    if (!gs->IsLoggedIn()) gs->LogIn();
    gs->ShowAchievements();
}

void UIMenuStart::showMsgDisabledServices() {
    if (!root_msgDisableServices) return;
    root_msgDisableServices->SetActive(true);
    // The delayed action holds its own copy of the reference and tests it again, because the
    // message object may be gone when the time is up.
    eng::Ref<eng::Object> msg = root_msgDisableServices;
    DobComponentExtension::InvokeDelayed(
        this,
        [msg] {
            if (msg) msg->SetActive(false);
        },
        kMessageSeconds);
}

void UIMenuStart::ShowSoundState(bool on) {
    if (img_sound_on_off) img_sound_on_off->sprite = on ? sp_sound_on : sp_sound_off;
}
