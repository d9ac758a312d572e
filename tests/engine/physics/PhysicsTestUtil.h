/*
 * Builds one-object scenes, steps the world at a fixed frame time and counts the contact callbacks
 * a component receives. A test owns a Calls log, hands its address to a Recorder on an object,
 * runs Frames and then reads the log.
 */
#pragma once
// Shared scaffolding for the physics tests: a callback recorder and small scene builders.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

// Lives outside the recorder, so the counts survive the recorder's own destruction.
struct Calls {
    int enter = 0, stay = 0, exit = 0, triggerEnter = 0, triggerExit = 0;
    int callsWhileDestroyed = 0;
    // Copies of the collisions, kept so a test can inspect them after the callback has returned.
    std::vector<eng::Collision2D> enters, exits;
};

class Recorder : public eng::Component {
public:
    explicit Recorder(Calls* log) : log_(log) {}
    bool destroyOnEnter = false;
    void OnCollisionEnter2D(const eng::Collision2D& c) override {
        Check();
        ++log_->enter;
        log_->enters.push_back(c);
        // Destroys the owner from inside its own callback, after the enter has been logged.
        if (destroyOnEnter) world().Destroy(&gameObject());
    }
    void OnCollisionStay2D(const eng::Collision2D&) override {
        Check();
        ++log_->stay;
    }
    void OnCollisionExit2D(const eng::Collision2D& c) override {
        Check();
        ++log_->exit;
        log_->exits.push_back(c);
    }
    void OnTriggerEnter2D(eng::Collider2D&) override {
        Check();
        ++log_->triggerEnter;
    }
    void OnTriggerExit2D(eng::Collider2D&) override {
        Check();
        ++log_->triggerExit;
    }

private:
    // Runs first in each callback, so a call that arrives after the recorder was destroyed is
    // counted as well as logged.
    void Check() {
        if (IsDestroyed()) ++log_->callsWhileDestroyed;
    }
    // Not owned; it must outlive the recorder.
    Calls* log_;
};

// With `withBody` false the ball is a collider without a Rigidbody2D, which suits queries that
// need no motion.
inline eng::Object* Ball(eng::World& w, eng::Vec2 pos, float radius = 0.5f, bool withBody = true) {
    auto* o = w.CreateObject("ball");
    o->transform().SetPosition(pos);
    if (withBody) o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::CircleCollider2D>()->SetRadius(radius);
    return o;
}

inline eng::Object* Box(eng::World& w, eng::Vec2 pos, eng::Vec2 size) {
    auto* o = w.CreateObject("box");
    o->transform().SetPosition(pos);
    o->AddComponent<eng::BoxCollider2D>()->SetSize(size);
    return o;
}

// Sixty frames make one second of world time.
inline void Frames(eng::World& w, int frames) {
    for (int i = 0; i < frames; ++i) w.Frame(1 / 60.f);
}

}  // namespace physics_test
