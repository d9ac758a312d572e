/*
 * Shows or hides a lesson page by switching its whole object, passing over a page whose reference
 * is empty.
 */
#include "game/levels/LessonsAnim.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"

REGISTER_COMPONENT(LessonsAnim, FIELD(lessons), FIELD(btn_prev), FIELD(btn_next), FIELD(btn_close))

void LessonsAnim::ShowPage(int i, bool shown) {
    if (eng::Object* page = lessons[static_cast<size_t>(i)].get()) page->SetActive(shown);
}
