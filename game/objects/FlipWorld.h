#pragma once
// A one-time gate that turns the world upside down: the first time the blob passes it, the session flips
// the view and then the gravity; the gate bursts and goes. A revived blob finds it armed again (Rearm).
#include "engine/core/Component.h"
#include "engine/data/ComponentRegistry.h"

class FlipWorld : public eng::Component {
public:
    eng::TemplateRef prefab_pc;  // the burst at the gate
    bool finished = false;

    static constexpr float kGoneAfter = 0.2f;

    // Back in place and waiting for the blob, as at the level's start.
    void Rearm();

    void Awake() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    eng::RoutineHandle hide_;
};
