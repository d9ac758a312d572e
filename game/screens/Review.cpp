/*
 * Decides whether the rating prompt may appear and ties its buttons to their outcomes. Start binds
 * them only when IsAvailable holds. Each answer records itself in GD and saves before it closes
 * the window.
 */
#include "game/screens/Review.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Url.h"
#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(Review, FIELD(btn_no), FIELD(btn_later), FIELD(btn_star_1), FIELD(btn_star_2),
                   FIELD(btn_star_3), FIELD(btn_star_4), FIELD(btn_star_5))

bool Review::IsAvailable() {
    const GD& gd = GD::Instance();
    // "Later" stores the number of the current run, so the last test fails for that run only: put
    // off in run 3, the prompt is due again in run 4.
    return gd.num_running_of_game >= NUM_RUNNING_BEFORE_SHOWING && !gd.review_hidden_forever &&
           gd.review_hidden_for_running_number != gd.num_running_of_game;
}

void Review::Start() {
    if (!IsAvailable()) {
        Close();
        return;
    }
    auto bind = [](const eng::Ref<eng::Button>& b, auto action) {
        if (b) b->AddListener(action);
    };
    // One to three stars end the prompt just as "no" does, without opening the store.
    for (auto* b : {&btn_star_1, &btn_star_2, &btn_star_3, &btn_no})
        bind(*b, [this] { HideForeverAndClose(); });
    for (auto* b : {&btn_star_4, &btn_star_5})
        bind(*b, [this] {
            OpenMarket();
            HideForeverAndClose();
        });
    bind(btn_later, [this] { HideForSessionAndClose(); });
}

void Review::OpenMarket() {
    // No store off the phones: the answer still counts.
    std::string url = SDKs::UrlApp();
    if (!url.empty()) eng::Url::Open(url);
}

void Review::HideForeverAndClose() {
    GD& gd = GD::Instance();
    gd.review_hidden_forever = true;
    gd.Save();
    Close();
}

void Review::HideForSessionAndClose() {
    GD& gd = GD::Instance();
    gd.review_hidden_for_running_number = gd.num_running_of_game;
    gd.Save();
    Close();
}

void Review::Close() {
    // The check keeps a repeated Close from destroying the object twice.
    if (!gameObject().IsDestroyed()) world().Destroy(&gameObject());
}
