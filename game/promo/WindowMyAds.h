#pragma once
// The small house-ad window: the chosen ad's picture and caption; a press opens its link and marks it
// clicked, so it is not offered again. It removes itself when house ads are off, and hides while there is
// no ad to show (none listed, none downloaded yet, all clicked).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/promo/AdUnitData.h"

class WindowMyAds : public eng::Component {
public:
    eng::Ref<eng::Image> img_ads;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Text> txt_caption;
    eng::Ref<eng::Object> content;  // what shows while an ad is shown (hidden otherwise)

    // The ad shown now, if any.
    const AdUnitData* Shown() const { return shown_ ? &ad_ : nullptr; }

    void Start() override;
    void Update() override;

private:
    void TryShow();
    void Press();
    bool shown_ = false;
    AdUnitData ad_;
    double nextTry_ = 0;
};
