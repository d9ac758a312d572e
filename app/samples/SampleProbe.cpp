/*
 * Logs what happens to its own object: a routine begun in Start reports the position at set times,
 * while the physics callbacks report hits and triggers as they come. The counters grow only on a
 * counted hit or an entered trigger.
 */
#include "app/samples/SampleProbe.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/TextMesh.h"

REGISTER_COMPONENT(SampleProbe, FIELD(reportTimes), FIELD(bounceSpeed))

namespace {
std::string Where(const eng::Object& o) {
    char buf[96];
    auto p = o.transform().position();
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
    return buf;
}
}  // namespace

void SampleProbe::Start() {
    StartRoutine(Report());
}

eng::Routine SampleProbe::Report() {
    float done = 0;
    for (float t : reportTimes) {
        // The list holds times since the start but wait takes a span, so 0.5, 1, 2 and 4 become
        // waits of 0.5, 0.5, 1 and 2 seconds. Times must ascend, and the list must not change
        // while the routine is suspended inside this loop.
        co_await eng::wait(t - done);
        done = t;
        char buf[64];
        std::snprintf(buf, sizeof buf, "sample: t=%.2f ", t);
        std::string line = std::string(buf) + gameObject().name() + " at " + Where(gameObject());
        // A text shows what it says, so samples of typing texts can be checked from the trace.
        if (auto* tm = gameObject().GetComponent<eng::TextMesh>()) line += " text \"" + tm->text + "\"";
        eng::Log::Info(line);
    }
}

void SampleProbe::OnCollisionEnter2D(const eng::Collision2D& c) {
    float speed = c.relativeVelocity.Length();
    // Softer contacts are neither counted nor logged; a speed equal to bounceSpeed still counts.
    if (speed < bounceSpeed) return;
    ++bounces_;
    char buf[64];
    std::snprintf(buf, sizeof buf, " at %.1f m/s", speed);
    eng::Log::Info("sample: " + gameObject().name() + " hit " + c.gameObject->name() + buf);
}

void SampleProbe::OnTriggerEnter2D(eng::Collider2D& other) {
    ++gates_;
    eng::Log::Info("sample: " + gameObject().name() + " entered " + other.gameObject().name() + " at " +
                   Where(gameObject()));
}

void SampleProbe::OnTriggerExit2D(eng::Collider2D& other) {
    eng::Log::Info("sample: " + gameObject().name() + " left " + other.gameObject().name());
}
