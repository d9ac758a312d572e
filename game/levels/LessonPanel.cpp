/*
 * Runs a paged panel that opens once per scene and object name while the process lives. Start
 * removes a panel that was already shown or cannot be used; otherwise it records the key, shows
 * the first page, wires the buttons and reports the opening to the session. Page turns go through
 * SetLesson, which has the subclass show one page and hide the others.
 */
#include "game/levels/LessonPanel.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/SessionEvents.h"

namespace {
// A static, so the set outlives the panels and any scene reload.
std::set<std::string>& Shown() {
    static std::set<std::string> shown;
    return shown;
}

void Show(const eng::Ref<eng::Button>& b, bool on) {
    // A missing button is skipped, so previous and next are optional.
    if (eng::Button* button = b.get()) button->gameObject().SetActive(on);
}
}  // namespace

bool LessonPanel::WasShown(const std::string& key) {
    return Shown().count(key) > 0;
}

void LessonPanel::ForgetShownForTests() {
    Shown().clear();
}

std::string LessonPanel::ShownKey() const {
    return world().sceneName() + "/" + gameObject().name();
}

void LessonPanel::Start() {
    const std::string key = ShownKey();
    if (WasShown(key)) {
        world().Destroy(&gameObject());
        return;
    }
    const std::string who = gameObject().name() + ": " + eng::ComponentTypeName(*this);
    if (numLesson() == 0) {
        eng::Log::Error(who + " has no pages; the lesson is left out");
        world().Destroy(&gameObject());
        return;
    }
    if (!btn_close.get()) {
        eng::Log::Error(who + " has no close button; the lesson is left out");
        world().Destroy(&gameObject());
        return;
    }
    CheckPages();
    // Recorded on opening, not on closing, so a level reloaded with the lesson still open does not
    // show it again.
    Shown().insert(key);
    SetLesson(index_current_lesson);
    if (eng::Button* b = btn_prev.get()) b->AddListener([this] { PrevLesson(); });
    if (eng::Button* b = btn_next.get()) b->AddListener([this] { NextLesson(); });
    btn_close->AddListener([this] { Close(); });
    open_ = true;
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::LESSON_BEGIN);
}

void LessonPanel::SetLesson(int index) {
    index_current_lesson = index;
    for (int i = 0; i < numLesson(); ++i) ShowPage(i, i == index);
    Show(btn_prev, index != 0);
    // With three pages, index 0 hides previous and index 2 hides next (2 + 1 == 3).
    Show(btn_next, index + 1 != numLesson());
}

void LessonPanel::NextLesson() {
    if (index_current_lesson + 1 < numLesson()) SetLesson(index_current_lesson + 1);
}

void LessonPanel::PrevLesson() {
    if (index_current_lesson - 1 >= 0) SetLesson(index_current_lesson - 1);
}

void LessonPanel::Close() {
    // Keeps a second call from sending LESSON_END twice, and a panel that never opened from
    // sending it at all.
    if (!open_) return;
    open_ = false;
    world().Destroy(&gameObject());
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::LESSON_END);
}
