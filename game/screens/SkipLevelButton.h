#pragma once
// The level menu's button that opens the next locked level for stars. It looks active while the balance
// covers the price and shows balance/price while it does not; with every level open it hides itself, so it
// can never take stars for nothing.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class LevelContainer;

class SkipLevelButton : public eng::Component {
public:
    eng::Ref<eng::Text> txt_need_stars;
    eng::Ref<eng::Object> cont_need_stars;
    eng::Ref<eng::Image> img_bg;
    eng::Ref<eng::Text> txt_main;
    eng::Color clr_active_bg{0.24f, 0.86f, 0.52f, 1};
    eng::Color clr_active_text = eng::Color::White();
    eng::Color clr_disactive_bg{0.43f, 0.38f, 0.69f, 1};
    eng::Color clr_disactive_text{0.8f, 0.78f, 0.9f, 1};

    // The price in stars, read anew at each use; a remote price below 1 counts as 1.
    int64_t NUM_NEED_STARS() const;
    static int64_t Price(int64_t remote);
    bool Affordable() const;
    // Whether a locked level is left to open.
    bool AnyLevelLocked() const;

    void UpdateState();
    void Click();

    void Start() override;

private:
    LevelContainer* Levels() const;
};
