#pragma once
// What a portal throws on: the blob implements it, so that portals find the blob by its component and need
// not know it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PortalTraveller : public eng::Component {
public:
    // The velocity becomes norm * force (norm is used as given).
    virtual void Jump(eng::Vec2 norm, float force) = 0;
};
