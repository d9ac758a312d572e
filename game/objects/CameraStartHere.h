#pragma once
// On the level's start marker: the main camera begins the level looking at it (keeping its depth), so the
// camera controller does not glide in from the map's corner while the level fades in.
#include "engine/core/Component.h"

class CameraStartHere : public eng::Component {
public:
    void Awake() override;
};
