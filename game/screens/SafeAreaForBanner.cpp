/*
 * Waits, frame by frame, for a SetCanvasBounds on its own object, then has it check the banner
 * every two seconds.
 */
#include "game/screens/SafeAreaForBanner.h"

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(SafeAreaForBanner)

void SafeAreaForBanner::Start() {
    StartRoutine(Watch());
}

eng::Routine SafeAreaForBanner::Watch() {
    for (;;) {
        // Tested on each round, so an emptied reference is looked up again.
        while (!scb) {
            if (auto* found = gameObject().GetComponent<SetCanvasBounds>()) {
                scb = found->ref<SetCanvasBounds>();
                break;
            }
            co_await eng::next_frame();
        }
        scb->checkBanner();
        co_await eng::wait(2.0f);
    }
}
