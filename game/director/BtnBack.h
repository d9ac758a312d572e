#pragma once
// Companion of a UI button: the back request to the main director.
#include "engine/core/Component.h"

class BtnBack : public eng::Component {
public:
    void Start() override;
    void Click();
};
