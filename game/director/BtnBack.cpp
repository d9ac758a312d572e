/*
 * Turns a press of the eng::Button on the same object into REQ_BACK for the registered director;
 * without a button or a director nothing happens.
 */
#include "game/director/BtnBack.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/director/MainDirector.h"

REGISTER_COMPONENT(BtnBack)

void BtnBack::Start() {
    if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener([this] { Click(); });
}

void BtnBack::Click() {
    if (MainDirector* md = MainDirector::Instance()) md->AddGameEvent(GameEvent::REQ_BACK);
}
