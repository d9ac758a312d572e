/*
 * Supplies picture pages to the lesson panel: CheckPages reports missing captions once, then
 * ShowPage switches each page's image and writes the caption of the shown one.
 */
#include "game/levels/Lessons.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(Lessons, FIELD(lessonsImages), FIELD(lessonsStrings), FIELD(lessonsText), FIELD(btn_prev),
                   FIELD(btn_next), FIELD(btn_close))

void Lessons::CheckPages() {
    const size_t pages = lessonsImages.size();
    if (lessonsStrings.size() < pages)
        eng::Log::Error(gameObject().name() + ": Lessons has " + std::to_string(lessonsStrings.size()) +
                        " captions for " + std::to_string(pages) + " pages; the rest show none");
    if (!lessonsText.get()) eng::Log::Error(gameObject().name() + ": Lessons has no caption text");
}

void Lessons::ShowPage(int i, bool shown) {
    const auto at = static_cast<size_t>(i);
    if (eng::Image* image = lessonsImages[at].get()) image->gameObject().SetActive(shown);
    // SetLesson also calls this for the pages it hides; without the return, a later hidden page
    // would overwrite the caption.
    if (!shown) return;
    if (eng::Text* text = lessonsText.get())
        text->text = at < lessonsStrings.size() ? lessonsStrings[at] : "";
}
