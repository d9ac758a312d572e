#pragma once
// The start screen: play opens the level menu, shop opens the shop, share shares the level reached.
// (The settings panel, sound switch and service buttons come with the full start menu.)
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class UIMenuStart : public eng::Component {
public:
    eng::Ref<eng::Button> btn_play;
    eng::Ref<eng::Button> btn_share;
    eng::Ref<eng::Button> btn_shop;

    void Start() override;
};
