#include "game/session/UIGame.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SessionEvents.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(UIGame, FIELD(txt_points), FIELD(icon_points), FIELD(frame_dangerous), FIELD(icon_stars),
                   FIELD(txt_stars), FIELD(cvs_end_window), FIELD(cvs_continue_game),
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

void UIGame::Awake() {
    // The referenced labels and the frame must carry what this sets.
    auto needs = [this](const eng::Ref<eng::Object>& o, auto* found, const char* what) {
        if (o) eng::Require(*this, found, std::string(what) + " on " + o->name());
    };
    needs(txt_points, txt_points ? txt_points->GetComponent<eng::Text>() : nullptr, "Text");
    needs(txt_stars, txt_stars ? txt_stars->GetComponent<eng::Text>() : nullptr, "Text");
    needs(frame_dangerous, frame_dangerous ? frame_dangerous->GetComponent<eng::Image>() : nullptr, "Image");
    Show(cvs_end_window, false);
    Show(cvs_continue_game, false);
    if (eng::Object* b = btn_continue_game.get())
        if (auto* button = b->GetComponent<eng::Button>())
            button->AddListener([this] { OnContinuePressed(); });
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

void UIGame::ShowContinueMenu() {
    Show(cvs_continue_game, true);
}

void UIGame::OnContinuePressed() {
    // Without a rewarded video ready nothing is shown and the countdown goes on.
    SDKs::Create();
    eng::Ref<UIGame> self = ref<UIGame>();
    WrpReward* reward = SDKs::Instance()->ads().Reward();
    if (!reward) return;
    reward->OnRewarded = [self] {
        UIGame* ui = self.get();
        if (!ui) return;
        Show(ui->btn_continue_game, false);
        if (SessionEvents* s = SessionEvents::Current())
            s->AddGameSessionEvent(GameSessionEvent::CONTINUE_GAME);
    };
    reward->Show();
}
