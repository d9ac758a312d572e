/*
 * Adds 45 degrees per second of frame time, so a 0.02 second frame turns it 0.9 degrees.
 */
#include "game/objects/FlipWorld_2.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

REGISTER_COMPONENT(FlipWorld_2, FIELD(prefab_pc))

void FlipWorld_2::Update() {
    angle += world().time().deltaTime * kDegreesPerSecond;
    transform().SetRotation(angle);
}
