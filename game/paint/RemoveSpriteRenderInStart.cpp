/*
 * Destroys just the SpriteRenderer; the object and its other components stay, and an object
 * without one is left alone.
 */
#include "game/paint/RemoveSpriteRenderInStart.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"

void RemoveSpriteRenderInStart::Awake() {
    if (auto* s = gameObject().GetComponent<eng::SpriteRenderer>()) world().Destroy(s);
}

REGISTER_COMPONENT(RemoveSpriteRenderInStart)
