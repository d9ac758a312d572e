/*
 * Plays a sound when the eng::Button on the same object is pressed, looking up the director and
 * its sounds at press time, so a missing one means silence.
 */
#include "game/director/ForButton.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundsDirector.h"
#include "game/director/MainDirector.h"

REGISTER_COMPONENT(ForButton)

namespace {
void Click() {
    if (MainDirector* md = MainDirector::Instance())
        if (SoundsDirector* s = md->Sounds()) s->PLay("click");
}
}  // namespace

void ForButton::Start() {
    if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener(Click);
}
