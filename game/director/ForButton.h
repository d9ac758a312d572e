#pragma once
// Companion of a UI button: the "click" sound on every press.
#include "engine/core/Component.h"

class ForButton : public eng::Component {
public:
    void Start() override;
};
