#pragma once
// Companion of SetCanvasBounds on the same object: checks the banner again every 2 s, so the panel follows
// it even where the per-second check is not running (its object inactive for a while).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/screens/SetCanvasBounds.h"

class SafeAreaForBanner : public eng::Component {
public:
    eng::Ref<SetCanvasBounds> scb;

    void Start() override;

private:
    eng::Routine Watch();
};
