#pragma once
// The player's star balance on a screen: keeps a text showing MainDirector's stars, redrawn when they change.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class StarsBalance : public eng::Component {
public:
    eng::Ref<eng::Text> txt_stars;  // empty: the Text on this object

    void Start() override;
    void Update() override;

private:
    void Show(int32_t stars);
    int32_t shown_ = -1;
    bool hasShown_ = false;
};
