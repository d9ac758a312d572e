/*
 * Moves a set of copies along a spline, each on its own clock. Start checks the scene's settings
 * and builds the effect, whose constructor makes the copies; Update then ticks it once per frame.
 * Effect::Tick picks the running phase and calls Animate, where each copy's Dt decides whether it
 * waits, moves or has finished. When Start gives up, m_effect stays null and Update does nothing.
 */
#include "game/effects/CurveCursor.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/Require.h"
#include "engine/data/SceneLoader.h"

REGISTER_COMPONENT(CurveCursor, FIELD(Curve), FIELD(Target), FIELD(NumTargets),
                   FIELD(DelayTimeBetweenTargets), FIELD(DelayTimeAfterReached), FIELD(TimeRound))

namespace {

// Length of the effect's own phase. The movement ignores the phase ratio and goes by each copy's
// Dt, so TimeRound sets the speed, not this.
constexpr float kEffectPeriod = 3;

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// --- phases ---------------------------------------------------------------------------------------------

void CurveCursor::Phase::PhaseStart(double now) {
    startTime = now;
    period = eng::Rand().Range(periodMin, periodMax);
}

CurveCursor::Effect::Effect(float periodMin, float periodMax) : Phase(periodMin, periodMax) {
    // A raw pointer to this very object: moving the effect elsewhere would leave the cycle
    // pointing at the old place.
    phases.push_back(this);
}

void CurveCursor::Effect::AddPhase(std::unique_ptr<Phase> phase) {
    // The raw pointer has to be taken before the move below empties `phase`.
    phases.push_back(phase.get());
    owned_.push_back(std::move(phase));
}

void CurveCursor::Effect::AddPhase(std::unique_ptr<Phase> phase, int index) {
    const int at = std::clamp(index, 0, static_cast<int>(phases.size()));
    phases.insert(phases.begin() + at, phase.get());
    owned_.push_back(std::move(phase));
    // With phase 0 running, an insert at 0 pushes it to 1 and the index follows; an insert at 1
    // leaves the index alone.
    if (at <= currentPhaseIndex && phases.size() > 1) ++currentPhaseIndex;  // stay on the running phase
}

// For ratio 0.6 and count 4, c is 0.25 and two whole repeats are taken off: (0.6 - 0.5) / 0.25 =
// 0.4. A count of zero, below zero or NaN gives 0.
float CurveCursor::Effect::Scale(float ratio, float count) {
    if (!(count > 0)) return 0;
    const float c = 1 / count;
    return (ratio - c * std::floor(ratio / c)) / c;
}

void CurveCursor::Effect::Tick(const eng::TimeState& time) {
    if (phases.empty()) return;
    // Lent to deltaTime() for this call and cleared at the end, so no pointer to the caller's time
    // state is kept between frames.
    time_ = &time;
    const double now = time.time;
    Phase* item = phases[static_cast<size_t>(currentPhaseIndex)];
    bool began = false;
    // The initial period of -10000 makes the first Tick end the phase at once. When the effect is
    // alone in its cycle, (0 + 1) % 1 leads back to it, and PhaseStart gives it a real start time
    // and period.
    if (item->period < now - item->startTime) {
        currentPhaseIndex = (currentPhaseIndex + 1) % static_cast<int>(phases.size());
        item = phases[static_cast<size_t>(currentPhaseIndex)];
        item->PhaseStart(now);
        began = true;
    }
    // The item can be this effect itself, so it is animated directly; calling its Tick would
    // recurse without end. An added effect is likewise only animated, and its own cycle does not
    // run.
    if (auto* effect = dynamic_cast<Effect*>(item)) {
        if (began) effect->Begin();
        // A period of 0 counts as finished, which avoids dividing by zero.
        const float ratio =
            effect->period > 0 ? static_cast<float>((now - effect->startTime) / effect->period) : 1;
        effect->time_ = &time;
        effect->Animate(ratio);
    } else {
        item->Tick(time);
    }
    time_ = nullptr;
}

// --- moving copies along the curve ---------------------------------------------------------------------

CurveCursor::MyEffectMoveAndRotateAlongCurve::MyEffectMoveAndRotateAlongCurve(
    eng::Ref<Spline> cursor, const eng::TemplateRef& target, eng::Object* parent, float period,
    int numTargets, float delayTimeAfterReached, float delayTimeBetweenTargets, float time)
    : Effect(period, period),
      cursor(std::move(cursor)),
      m_numTargets(numTargets),
      m_delayTimeAfterReached(delayTimeAfterReached),
      m_delayTimeBetweenTargets(delayTimeBetweenTargets),
      m_time(time) {
    // The parameter of the same name has been moved from, so the member must be read through
    // `this`.
    const Spline* curve = this->cursor.get();
    const eng::Vec2 start = curve ? curve->PointAt(0) : eng::Vec2{};
    for (int i = 0; i < numTargets; ++i) {
        eng::Object* copy = eng::Instantiate(target, parent);
        if (!copy) break;  // the template is bad: one line was logged already
        const float z = copy->transform().position().z;
        copy->transform().SetPosition(eng::Vec3(start, z));
        Target t;
        t.GO = copy->ref();
        // Staggers the starts: with 0.5 s after the end and 1 s between copies, three copies begin
        // at -0.5, -1.5 and -2.5.
        t.Dt = -delayTimeAfterReached - static_cast<float>(i) * delayTimeBetweenTargets;
        if (auto* ps = copy->GetComponentInChildren<eng::ParticleSystem>(true)) {
            ps->Stop();
            t.PS = ps->ref<eng::ParticleSystem>();
        }
        if (auto* trail = copy->GetComponentInChildren<eng::TrailRenderer>(true)) {
            // The copy has just been placed at the curve's start; the trail stays off until
            // Animate sets the copy moving.
            trail->emitting = false;
            trail->Clear();
            t.trail = trail->ref<eng::TrailRenderer>();
        }
        m_targets.push_back(std::move(t));
    }
}

void CurveCursor::MyEffectMoveAndRotateAlongCurve::Animate(float /*ratio*/) {
    const Spline* curve = cursor.get();
    if (!curve) return;
    const float L = curve->Length();
    const float dt = deltaTime();
    for (Target& t : m_targets) {
        eng::Object* go = t.GO.get();
        if (!go) continue;
        t.Dt += dt;
        // Still waiting: the copy stays where it is until its clock reaches 0.
        if (t.Dt < 0) continue;
        if (t.Dt > m_time) {
            if (auto* ps = t.PS.get()) ps->Stop();
            if (auto* trail = t.trail.get()) trail->emitting = false;
            // The copy rests near the curve's end while Dt climbs back to 0. With no delay it sets
            // off again on the next frame.
            t.Dt = -m_delayTimeAfterReached;
            continue;
        }
        // With L = 10 and m_time = 4, a copy at Dt = 1 asks for the point at 2.5. Start makes sure
        // that m_time is above 0.
        const eng::Vec2 p = curve->PointAt(L * t.Dt / m_time);
        go->transform().SetPosition(eng::Vec3(p, go->transform().position().z));
        if (auto* ps = t.PS.get(); ps && !ps->isPlaying()) ps->Play();
        if (auto* trail = t.trail.get(); trail && !trail->emitting) {
            trail->Clear();  // no streak from the end back to the start
            trail->emitting = true;
        }
    }
}

// --- the component --------------------------------------------------------------------------------------

void CurveCursor::Start() {
    const std::string who = gameObject().name() + ": CurveCursor";
    Spline* curve = eng::Require(*this, Curve.get(), "Curve (a Spline)");
    if (!curve) return;
    if (!curve->IsUsable()) {
        eng::Log::Error(who + ": the curve '" + curve->gameObject().name() + "' has " +
                        std::to_string(curve->points.size()) + " point(s); it needs at least 2");
        return;
    }
    if (!Target.valid()) {
        eng::LogMissing(*this, "Target template");
        return;
    }
    float timeRound = TimeRound;
    // Written as !(x > 0) so that NaN is caught too; Animate divides by this value.
    if (!(timeRound > 0) || !std::isfinite(timeRound)) {
        eng::Log::Error(who + ": TimeRound " + Num(TimeRound) + " is not above 0; using 3");
        timeRound = 3;
    }
    float between = DelayTimeBetweenTargets, after = DelayTimeAfterReached;
    if (between < 0 || after < 0) {
        eng::Log::Warning(who + ": negative delays count as 0");
        between = std::max(between, 0.0f);
        after = std::max(after, 0.0f);
    }
    int count = std::max(NumTargets, 0);
    if (count > kMaxTargets) {
        eng::Log::Warning(who + ": NumTargets " + std::to_string(NumTargets) + " is more than " +
                          std::to_string(kMaxTargets) + "; making " + std::to_string(kMaxTargets));
        count = kMaxTargets;
    }
    // A template that carries a cursor of its own would make copies of itself without end.
    if (count > 0) {
        // The template is searched through a trial copy, which is destroyed immediately so that it
        // is gone before the real copies are made.
        eng::Object* probe = eng::Instantiate(Target, &gameObject());
        if (!probe) return;
        const bool recursive = probe->GetComponentInChildren<CurveCursor>(true) != nullptr;
        world().DestroyImmediate(probe);
        if (recursive) {
            eng::Log::Error(who + ": the Target template '" + Target.name +
                            "' carries a CurveCursor itself; no copies made");
            return;
        }
    }
    // The delay after the end comes before the delay between copies. Both are floats, so swapping
    // them would compile without complaint.
    m_effect = std::make_unique<MyEffectMoveAndRotateAlongCurve>(Curve, Target, &gameObject(), kEffectPeriod,
                                                                 count, after, between, timeRound);
}

void CurveCursor::Update() {
    if (m_effect) m_effect->Tick(world().time());
}
