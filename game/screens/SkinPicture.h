#pragma once
// Dresses a menu picture of the blob in the player's skin, so the blob looks the same in the intro, on the
// start screen and in play. Waits for the skin catalogue (the intro starts before the director makes it).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class SkinPicture : public eng::Component {
public:
    eng::Ref<eng::Image> body;

    void Update() override;

private:
    bool done_ = false;
};
