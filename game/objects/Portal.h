#pragma once
// One end of a portal pair (or chain): the blob entering it is moved to its partner and thrown out of the
// partner the way the partner faces (its local -x axis), at the partner's force. The receiving end stays
// disarmed while the blob it received is still inside it, so it cannot send it straight back; a blob that
// dies there arms it again, or a revived blob would find the pair shut for good.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

class PortalTraveller;

class Portal : public eng::Component {
public:
    eng::Ref<Portal> attached_portal;  // the partner that receives a blob entering this portal
    eng::TemplateRef prefab_pc;        // the splat at the entry
    float force = 8;                   // exit speed when this portal is the receiving one
    bool activePortal = true;

    // Receives the traveller here: throws it out of this portal.
    void Port(PortalTraveller& bubl);
    // The world direction a portal turned by `degrees` (counter-clockwise) throws to.
    static eng::Vec2 Facing(float degrees);

    void FixedUpdate() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D& other) override;

private:
    // The blob this portal received and still holds; a blob put away inside it (a death) never leaves.
    eng::Ref<eng::Object> holding_;
    bool holds_ = false;
};
