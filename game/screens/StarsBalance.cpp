/*
 * Polls the balance on each update and rewrites the text only when the number differs from the
 * last one drawn. Start settles the text reference first, so its own Update call can already draw.
 */
#include "game/screens/StarsBalance.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "game/director/MainDirector.h"
#include "game/persistence/GD.h"

REGISTER_COMPONENT(StarsBalance, FIELD(txt_stars))

void StarsBalance::Start() {
    if (!txt_stars)
        if (auto* t = gameObject().GetComponent<eng::Text>()) txt_stars = t->ref<eng::Text>();
    Update();
}

void StarsBalance::Update() {
    // A screen started on its own (no director) still shows the saved balance.
    MainDirector* md = MainDirector::Instance();
    int32_t stars = md ? md->stars() : GD::Instance().num_stars;
    // The flag forces the first draw even if the balance equals the initial shown_.
    if (!hasShown_ || stars != shown_) Show(stars);
}

void StarsBalance::Show(int32_t stars) {
    shown_ = stars;
    hasShown_ = true;
    if (txt_stars) txt_stars->text = std::to_string(stars);
}
