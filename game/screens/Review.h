#pragma once
// The prompt that asks the player to rate the game with one to five stars, from the third run on. Four or
// five stars open the game's store page; any rating or "no" ends the prompt for good; "later" hides it until
// the next run. The window lies over the whole start screen, so taps never reach the screen behind it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class Review : public eng::Component {
public:
    static constexpr int32_t NUM_RUNNING_BEFORE_SHOWING = 3;

    eng::Ref<eng::Button> btn_no;
    eng::Ref<eng::Button> btn_later;
    eng::Ref<eng::Button> btn_star_1;
    eng::Ref<eng::Button> btn_star_2;
    eng::Ref<eng::Button> btn_star_3;
    eng::Ref<eng::Button> btn_star_4;
    eng::Ref<eng::Button> btn_star_5;

    static bool IsAvailable();

    void OpenMarket();
    void HideForeverAndClose();
    void HideForSessionAndClose();
    void Close();

    void Start() override;
};
