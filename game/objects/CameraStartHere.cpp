/*
 * Runs once in Awake: moves the object tagged "MainCamera" to this marker's x and y, or does
 * nothing if none is found.
 */
#include "game/objects/CameraStartHere.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(CameraStartHere)

void CameraStartHere::Awake() {
    eng::Object* cam = world().FindWithTag("MainCamera");
    if (!cam) return;
    const eng::Vec3 p = transform().position();
    cam->transform().SetPosition(eng::Vec3(p.x, p.y, cam->transform().position().z));
}
