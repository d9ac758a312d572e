/*
 * Trades stars for the next locked level. Start hooks up the click and draws the button; Click
 * tests the container, the locked levels and the price again instead of relying on how the button
 * looks, and then redraws through UpdateState. The balance lives in GD and the price comes from
 * MainDirector, so this class caches neither.
 */
#include "game/screens/SkipLevelButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundsDirector.h"
#include "game/director/MainDirector.h"
#include "game/levels/LevelContainer.h"
#include "game/persistence/GD.h"
#include "game/screens/UILevelMenu.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(SkipLevelButton, FIELD(txt_need_stars), FIELD(cont_need_stars), FIELD(img_bg),
                   FIELD(txt_main), FIELD(clr_active_bg), FIELD(clr_active_text), FIELD(clr_disactive_bg),
                   FIELD(clr_disactive_text))

int64_t SkipLevelButton::Price(int64_t remote) {
    if (remote >= 1) return remote;
    eng::Log::Warning("skip level: remote amt_stars_to_skip_level " + std::to_string(remote) +
                      " is below 1; using 1");
    return 1;
}

int64_t SkipLevelButton::NUM_NEED_STARS() const {
    MainDirector* md = MainDirector::Instance();
    // Without a director the price is 22, the same number as the amt_stars_to_skip_level default
    // in SDKs; keep the two equal.
    return Price(md ? md->priceStarSkippingLevel() : 22);
}

bool SkipLevelButton::Affordable() const {
    return static_cast<int64_t>(GD::Instance().num_stars) >= NUM_NEED_STARS();
}

LevelContainer* SkipLevelButton::Levels() const {
    MainDirector* md = MainDirector::Instance();
    return md ? md->LevelCont() : nullptr;
}

bool SkipLevelButton::AnyLevelLocked() const {
    LevelContainer* lc = Levels();
    return lc && lc->FirstLockedLevel().has_value();
}

void SkipLevelButton::Start() {
    if (auto* b = gameObject().GetComponent<eng::Button>()) b->AddListener([this] { Click(); });
    UpdateState();
}

void SkipLevelButton::UpdateState() {
    if (!AnyLevelLocked()) {
        // Nothing in this class switches the object back on, so once hidden it stays hidden until
        // other code shows it.
        gameObject().SetActive(false);
        return;
    }
    int64_t price = NUM_NEED_STARS();
    bool affordable = static_cast<int64_t>(GD::Instance().num_stars) >= price;
    if (img_bg) img_bg->color = affordable ? clr_active_bg : clr_disactive_bg;
    if (txt_main) txt_main->color = affordable ? clr_active_text : clr_disactive_text;
    if (cont_need_stars) cont_need_stars->SetActive(!affordable);
    // With 10 stars and a price of 22 the text reads 10/22.
    if (!affordable && txt_need_stars)
        txt_need_stars->text = std::to_string(GD::Instance().num_stars) + "/" + std::to_string(price);
}

void SkipLevelButton::Click() {
    LevelContainer* lc = Levels();
    int64_t price = NUM_NEED_STARS();
    GD& gd = GD::Instance();
    if (!lc || !AnyLevelLocked() || static_cast<int64_t>(gd.num_stars) < price) {
        SoundsDirector::PlayIfAny("click");
    } else {
        // The stars and the opened level are saved together by the level's opening: one save, never stars
        // taken without the level.
        gd.num_stars = static_cast<int32_t>(gd.num_stars - price);
        lc->SkipLastOpenedLevel();
        // Rebuilds the grid, since a button's template is chosen when it is made.
        if (auto* menu = world().FindObjectOfType<UILevelMenu>()) menu->UpdateMeshOfLevelButtons();
        SoundsDirector::PlayIfAny("open_item");
        if (SDKs* sdk = SDKs::Instance()) sdk->remoteConfig().LogEvent("click_btn_skip_level");
    }
    UpdateState();
}
