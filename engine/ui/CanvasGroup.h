#pragma once
// Fades and locks a whole UI subtree: alpha multiplies every graphic below (nested groups multiply), a group
// that is not interactable makes the buttons below ignore presses and show their disabled look, and one that
// does not block raycasts lets touches pass through its graphics to whatever lies underneath (or the game).
#include "engine/core/Component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // start afresh instead of combining with the groups above
};

}  // namespace eng
