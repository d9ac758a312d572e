/*
 * Registers CanvasGroup and its four fields with the component registry.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/data/ComponentRegistry.h"

namespace eng {

REGISTER_COMPONENT(CanvasGroup, FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts),
                   FIELD(ignoreParentGroups))

}  // namespace eng
