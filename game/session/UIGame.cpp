#include "game/session/UIGame.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/input/Input.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameEvent.h"
#include "game/core/SessionEvents.h"
#include "game/director/MainDirector.h"
#include "game/session/ContinueAds.h"

REGISTER_COMPONENT(UIGame, FIELD(txt_points), FIELD(icon_points), FIELD(frame_dangerous), FIELD(btn_pause),
                   FIELD(btn_resume), FIELD(btn_back), FIELD(btn_repat), FIELD(black_screen),
                   FIELD(icon_stars), FIELD(txt_stars), FIELD(cvs_end_window), FIELD(cvs_continue_game),
                   FIELD(btn_continue_game))

namespace {
void Show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get()) p->SetActive(on);
}
void SetText(const eng::Ref<eng::Object>& o, const std::string& text) {
    if (eng::Object* p = o.get())
        if (auto* t = p->GetComponent<eng::Text>()) t->text = text;
}
void PlayOn(const eng::Ref<eng::Object>& o, const std::string& clip) {
    if (eng::Object* p = o.get())
        if (auto* a = p->GetComponent<eng::Animator>()) a->Play(clip);
}
}  // namespace

void UIGame::Bind(const eng::Ref<eng::Object>& button, void (UIGame::*action)()) {
    eng::Object* b = button.get();
    if (!b) return;
    if (auto* c = eng::Require(*this, b->GetComponent<eng::Button>(), "Button on " + b->name()))
        c->AddListener([this, action] { (this->*action)(); });
}

void UIGame::Awake() {
    // The referenced labels and the frame must carry what this sets.
    auto needs = [this](const eng::Ref<eng::Object>& o, auto* found, const char* what) {
        if (o) eng::Require(*this, found, std::string(what) + " on " + o->name());
    };
    needs(txt_points, txt_points ? txt_points->GetComponent<eng::Text>() : nullptr, "Text");
    needs(txt_stars, txt_stars ? txt_stars->GetComponent<eng::Text>() : nullptr, "Text");
    needs(frame_dangerous, frame_dangerous ? frame_dangerous->GetComponent<eng::Image>() : nullptr, "Image");
    needs(black_screen, black_screen ? black_screen->GetComponent<eng::Image>() : nullptr, "Image");
    Bind(btn_pause, &UIGame::PauseGame);
    Bind(btn_resume, &UIGame::ResumeGame);
    Bind(btn_repat, &UIGame::RepeatGame);
    Bind(btn_back, &UIGame::BackToMenu);
    Show(cvs_end_window, false);
    Show(cvs_continue_game, false);
    Bind(btn_continue_game, &UIGame::OnContinuePressed);
    // Starts running; time scale 1 as after every screen change.
    world().time().timeScale = 1;
    SetPauseMenu(false);
}

void UIGame::Update() {
    // Away from the game (focus lost, minimised): the same pause as the button, where the button could be
    // pressed.
    if (eng::Input::State().FocusLost()) pause_pending_ = true;
    if (!pause_pending_) return;
    if (paused_ || ending_) {
        pause_pending_ = false;
        return;
    }
    // Under a full-screen ad the game already stands still, and the ad gives the time scale back when it
    // closes: the pause follows once the game runs again.
    if (ContinueAds::FullScreenAdOpen() || world().time().timeScale == 0) return;
    pause_pending_ = false;
    PauseGame();
}

void UIGame::OnDestroy() {
    // The ads outlive the session: a reward that arrives after it must reach nobody.
    if (reward_pending_) ContinueAds::ClearReward();
    reward_pending_ = false;
}

std::string UIGame::PointsText(int found, int all) {
    // Formatted, not concatenated: g++ 12 warns falsely about short literal + std::to_string.
    char buf[48];
    std::snprintf(buf, sizeof buf, " %d / %d", all - found, all);
    return buf;
}

void UIGame::OnUpdateChekpoints(int found, int all) {
    points_shown_ = all != 0;
    Show(txt_points, points_shown_);
    Show(icon_points, points_shown_);
    if (!points_shown_) return;
    points_text_ = PointsText(found, all);
    SetText(txt_points, points_text_);
}

void UIGame::OnAddNewCheckpoint() {
    PlayOn(icon_points, "icon_points_add");
}

void UIGame::OnTakenStar(int num) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "+%d", num);
    stars_text_ = buf;
    SetText(txt_stars, stars_text_);
    PlayOn(icon_stars, "icon_star_add");
}

void UIGame::SetColorFrameDangerous(eng::Color color) {
    frame_color_ = color;
    if (eng::Object* f = frame_dangerous.get())
        if (auto* image = f->GetComponent<eng::Image>()) image->color = color;
}

// ---- pause menu ----

void UIGame::SetPauseMenu(bool paused) {
    paused_ = paused;
    Show(btn_pause, !paused && !ending_);
    Show(btn_resume, paused);
    Show(btn_repat, paused);
    Show(btn_back, paused);
    if (eng::Object* b = black_screen.get())
        if (auto* image = b->GetComponent<eng::Image>()) image->color.a = paused ? kPausedDim : 0;
}

void UIGame::PauseGame() {
    if (ending_) return;
    world().time().timeScale = 0;
    SetPauseMenu(true);
    eng::Trace::Write("hud", {{"state", "paused"}});
}

void UIGame::ResumeGame() {
    world().time().timeScale = 1;
    SetPauseMenu(false);
    eng::Trace::Write("hud", {{"state", "running"}});
}

void UIGame::RepeatGame() {
    // The screen change sets the time scale back to 1; the abandoned session is credited nothing.
    if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(GameEvent::REQ_REPAET_GAME);
}

void UIGame::BackToMenu() {
    if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(GameEvent::REQ_BACK);
}

void UIGame::OnSessionEnding() {
    ending_ = true;
    Show(btn_pause, false);
}

// ---- continue offer ----

void UIGame::ShowContinueMenu() {
    ++offer_;
    offer_open_ = true;
    // A fresh countdown for every offer: it runs while its button is active.
    Show(btn_continue_game, false);
    Show(btn_continue_game, true);
    Show(cvs_continue_game, true);
}

void UIGame::CloseContinueMenu() {
    offer_open_ = false;
    // The button carries the countdown: hiding it stops it. The dimmed canvas goes too, so a revived blob
    // is played in full light.
    Show(btn_continue_game, false);
    Show(cvs_continue_game, false);
}

void UIGame::OnContinuePressed() {
    // Not from under the pause menu: the player steps back in with resume first.
    if (!offer_open_ || paused_) return;
    // Without a rewarded video ready nothing is shown and the countdown goes on.
    eng::Ref<UIGame> self = ref<UIGame>();
    const uint32_t offer = offer_;
    const bool shown = ContinueAds::ShowReward([self, offer] {
        UIGame* ui = self.get();
        // Once, for this offer only, while it is still open.
        if (!ui || !ui->offer_open_ || ui->offer_ != offer) return;
        ui->reward_pending_ = false;
        ui->CloseContinueMenu();
        if (SessionEvents* s = SessionEvents::Current())
            s->AddGameSessionEvent(GameSessionEvent::CONTINUE_GAME);
    });
    if (shown) reward_pending_ = true;
}
