/*
 * Passes a traveller from the portal it enters to the attached one. OnTriggerEnter2D runs on the
 * entry side, shows the splat and calls Port on the partner, which disarms itself, throws the
 * traveller and moves it to its own position. The partner is armed again by OnTriggerExit2D, or by
 * FixedUpdate when the traveller vanished without an exit.
 */
#include "game/objects/Portal.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Require.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/PortalTraveller.h"
#include "game/core/SessionEvents.h"
#include "game/objects/Vector2Extension.h"
#include "game/paint/Pancake.h"
#include "game/paint/Tint.h"

REGISTER_COMPONENT(Portal, FIELD(attached_portal), FIELD(prefab_pc), FIELD(force))

eng::Vec2 Portal::Facing(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 is brought to 270 before the local -x axis is turned by it.
    if (a < 0) a += 360.0f;
    return Vector2Extension::Rotate({-1, 0}, a);
}

void Portal::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!activePortal) return;
    PortalTraveller* blob = other.gameObject().GetComponent<PortalTraveller>();
    if (!blob) return;

    // The splat takes the colour the theme gave the portal's spinning front.
    eng::Color c = eng::Color::White();
    if (eng::Transform* front = transform().Find("circle_front_anim")) Tint::Get(front->gameObject(), c);
    if (prefab_pc.valid()) {
        if (eng::Object* splat = eng::Instantiate(prefab_pc)) {
            if (auto* pc = eng::Require(*this, splat->GetComponent<Kiv::Pancake>(), "Pancake on prefab_pc")) {
                pc->Init(0.5f, 0.1f, 0.8f, c, other.transform().position().xy(), true, true);
                pc->Run();
            } else {
                world().Destroy(splat);
            }
        }
    }
    // Without a partner only the splat shows.
    if (Portal* to = attached_portal.get()) to->Port(*blob);
}

void Portal::Port(PortalTraveller& bubl) {
    // A disarmed partner ignores the call, so the blob stays where it is and keeps its motion.
    if (!activePortal) return;
    // Disarmed before the traveller is placed here, so the trigger entry its arrival causes is
    // ignored by OnTriggerEnter2D.
    activePortal = false;
    holding_ = bubl.gameObject().ref();
    // A separate flag, because an empty reference alone cannot tell "holds nothing" from "the held
    // object is gone".
    holds_ = true;
    if (SessionEvents* s = SessionEvents::Current())
        s->AddGameSessionEvent(GameSessionEvent::BUBL_PUSH_IN_PORTAL);
    bubl.Jump(Facing(transform().rotation()), force);
    const eng::Vec2 here = transform().position().xy();
    eng::Object& o = bubl.gameObject();
    // The traveller keeps its own depth; its body, if it has one, is set to the same x and y.
    o.transform().SetPosition(eng::Vec3(here, o.transform().position().z));
    if (auto* body = o.GetComponent<eng::Rigidbody2D>()) body->SetPosition(here);
    SoundsDirector::PlayIfAny("portal");
}

void Portal::FixedUpdate() {
    // An object put away sends no trigger exit.
    if (holds_ && (!holding_ || !holding_->activeInHierarchy())) {
        holds_ = false;
        activePortal = true;
    }
}

void Portal::OnTriggerExit2D(eng::Collider2D& other) {
    if (!other.gameObject().GetComponent<PortalTraveller>()) return;
    activePortal = true;
    holds_ = false;
}
