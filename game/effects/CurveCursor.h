#pragma once
// Sends copies of a template along a curve one after another, over and over: each copy runs the whole
// curve in TimeRound seconds with its trail on, waits DelayTimeAfterReached seconds at the end with the trail
// off, and starts again. Built on a small framework of timed phases: an Effect runs a cycle of phases, each
// lasting a random period, and animates while its own phase runs.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/effects/Spline.h"

class CurveCursor : public eng::Component {
public:
    class Phase {
    public:
        Phase(float periodMin, float periodMax) : periodMin(periodMin), periodMax(periodMax) {}
        virtual ~Phase() = default;
        // Starts the phase at game time `now` with a period drawn from its range.
        virtual void PhaseStart(double now);
        virtual void Tick(const eng::TimeState& time) = 0;

        // A new phase counts as already run out.
        float period = -10000;
        double startTime = 0;

    private:
        float periodMin;
        float periodMax;
    };

    // A pause in a cycle.
    class PhaseDelay : public Phase {
    public:
        using Phase::Phase;
        void Tick(const eng::TimeState&) override {}
    };

    class Effect : public Phase {
    public:
        // The cycle starts with the effect's own phase.
        Effect(float periodMin, float periodMax);
        // Runs the cycle: moves on when the current phase has run out, and animates while an effect's
        // phase runs. Once per frame.
        void Tick(const eng::TimeState& time) override;
        virtual void Animate(float ratio) = 0;
        // The effect's own phase begins.
        virtual void Begin() {}

        void AddPhase(std::unique_ptr<Phase> phase);
        void AddPhase(std::unique_ptr<Phase> phase, int index);
        static float CheckReverse(float ratio, bool reverse) { return reverse ? 1 - ratio : ratio; }
        // `ratio` repeated `count` times over 0..1.
        static float Scale(float ratio, float count);

        std::vector<Phase*> phases;  // the effect itself, then the added phases (owned below)
        int currentPhaseIndex = 0;

    protected:
        // The frame's duration in game seconds, while Animate runs.
        float deltaTime() const { return time_ ? time_->deltaTime : 0.0f; }

    private:
        std::vector<std::unique_ptr<Phase>> owned_;
        const eng::TimeState* time_ = nullptr;
    };

    class MyEffectMoveAndRotateAlongCurve : public Effect {
    public:
        struct Target {
            eng::Ref<eng::Object> GO;
            float Dt = 0;  // time since this copy's run started; negative while it waits
            eng::Ref<eng::ParticleSystem> PS;
            eng::Ref<eng::TrailRenderer> trail;  // a ribbon trail, switched like the particle one
        };

        // Makes `numTargets` copies of `target` under `parent`, waiting at the curve's start.
        MyEffectMoveAndRotateAlongCurve(eng::Ref<Spline> cursor, const eng::TemplateRef& target,
                                        eng::Object* parent, float period, int numTargets,
                                        float delayTimeAfterReached, float delayTimeBetweenTargets,
                                        float time);
        void Animate(float ratio) override;

        eng::Ref<Spline> cursor;
        std::vector<Target> m_targets;
        int m_numTargets = 0;
        float m_delayTimeAfterReached = 0;
        float m_delayTimeBetweenTargets = 0;
        float m_time = 3;
    };

    eng::Ref<Spline> Curve;
    eng::TemplateRef Target;
    int NumTargets = 2;
    float DelayTimeBetweenTargets = 1;
    float DelayTimeAfterReached = 0;
    float TimeRound = 3;

    // Copies made at most, whatever NumTargets says.
    static constexpr int kMaxTargets = 64;

    void Start() override;
    void Update() override;

    const MyEffectMoveAndRotateAlongCurve* effect() const { return m_effect.get(); }

private:
    std::unique_ptr<MyEffectMoveAndRotateAlongCurve> m_effect;
};
