/*
 * Queues the start-up work and the scene change as two delayed calls, timed so that the director
 * is initialised before "ui_start" loads.
 */
#include "game/director/Intro.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/DobComponentExtension.h"
#include "game/director/MainDirector.h"
#include "game/services/AnalyticsWrp.h"
#include "game/services/SDKs.h"

REGISTER_COMPONENT(Intro)

void Intro::Start() {
    // SDKs::Create has to run first, since SDKs::Instance() is dereferenced without a check.
    DobComponentExtension::InvokeDelayed(
        this,
        [this] {
            SDKs::Create();
            AnalyticsWrp::Init();
            SDKs::Instance()->gameCenter().LogIn();
            if (MainDirector* md = world().FindObjectOfType<MainDirector>()) md->Init();
        },
        0.3f);
    DobComponentExtension::InvokeDelayed(
        this, [this] { world().LoadScene("ui_start"); }, 1.5f);
}
