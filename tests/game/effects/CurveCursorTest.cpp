/*
 * Checks how a cursor sends copies of a target along a curve, first through its phase cycle alone
 * and then in a loaded world. An effect is a phase in its own list: a tick either stays in the
 * current phase or, once that has run out, starts the next, and during the effect's own phase
 * elapsed time becomes a ratio. MakeCursor's default curve is straight and 6 long, so a copy's x
 * is six times its ratio and timing can be read from position. Bad settings are expected to leave
 * one log line each.
 */
#include "game/effects/CurveCursor.h"

#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/game/effects/EffectsTestWorld.h"

namespace {

using Effect = CurveCursor::Effect;

// Records what the cycle asks of it.
class RecordingEffect : public Effect {
public:
    using Effect::Effect;
    void Animate(float ratio) override { ratios.push_back(ratio); }
    void Begin() override { ++begins; }
    std::vector<float> ratios;
    int begins = 0;
};

TEST(CurveCursorPhases, ScaleAndCheckReverse) {
    const struct {
        float ratio, count, scaled;
    } scales[] = {{0.25f, 1, 0.25f}, {0.25f, 2, 0.5f}, {0.75f, 2, 0.5f},
                  {0.9f, 3, 0.7f},   {0, 4, 0},        {0.5f, 0, 0}};
    // Whole rounds drop out of ratio * count: 0.9 * 3 = 2.7 leaves 0.7, and 0.75 * 2 = 1.5 leaves
    // 0.5. A count of 0 gives 0.
    for (auto c : scales)
        EXPECT_NEAR(Effect::Scale(c.ratio, c.count), c.scaled, 1e-5) << c.ratio << " x" << c.count;
    EXPECT_FLOAT_EQ(Effect::CheckReverse(0.3f, false), 0.3f);
    EXPECT_FLOAT_EQ(Effect::CheckReverse(0.3f, true), 0.7f);
}

TEST(CurveCursorPhases, CycleRunsTheEffectThenThePauseAndBeginsEachRound) {
    RecordingEffect e(1, 1);
    e.AddPhase(std::make_unique<CurveCursor::PhaseDelay>(0.5f, 0.5f));
    ASSERT_EQ(e.phases.size(), 2u);
    // The effect is its own first phase, so one of the pointers in the list leads back to the
    // object that holds the list.
    EXPECT_EQ(e.phases[0], &e);
    eng::TimeState t;
    t.deltaTime = 0.25f;
    // A fresh phase counts as run out: the first tick already moves on, to the pause.
    const struct {
        double now;
        int index;
        size_t animated;
        int begins;
    } steps[] = {
        {0.0, 1, 0, 0},    // into the pause (0.5 s)
        {0.25, 1, 0, 0},   // pausing
        {0.75, 0, 1, 1},   // the effect's phase begins
        {1.25, 0, 2, 1},   // animating at ratio 0.5
        {1.875, 1, 2, 1},  // its second ran out: the pause again
        {2.5, 0, 3, 2},
    };
    // The pause starts at 0 and lasts 0.5 s, so the tick at 0.75 is past it and begins the effect.
    // At 1.25 the ratio is (1.25 - 0.75) / 1 = 0.5. At 1.875 the effect is 1.125 s old, over its
    // one second, so that tick returns to the pause without animating.
    for (auto s : steps) {
        t.time = s.now;
        e.Tick(t);
        EXPECT_EQ(e.currentPhaseIndex, s.index) << "at " << s.now;
        EXPECT_EQ(e.ratios.size(), s.animated) << "at " << s.now;
        EXPECT_EQ(e.begins, s.begins) << "at " << s.now;
    }
    // Animate is called in the same tick that begins the phase, hence a first ratio of 0.
    EXPECT_NEAR(e.ratios[0], 0, 1e-6);
    EXPECT_NEAR(e.ratios[1], 0.5, 1e-6);
}

TEST(CurveCursorPhases, AddPhaseAtAnIndexKeepsTheRunningPhase) {
    RecordingEffect e(1, 1);
    e.AddPhase(std::make_unique<CurveCursor::PhaseDelay>(1, 1));
    e.currentPhaseIndex = 1;
    CurveCursor::Phase* running = e.phases[1];
    e.AddPhase(std::make_unique<CurveCursor::PhaseDelay>(2, 2), 0);
    ASSERT_EQ(e.phases.size(), 3u);
    // Inserting at the front shifts the phases by one, so the index has to go from 1 to 2 to stay
    // on the running one.
    EXPECT_EQ(e.phases[static_cast<size_t>(e.currentPhaseIndex)], running);
    EXPECT_EQ(e.phases[1], &e);
    e.AddPhase(std::make_unique<CurveCursor::PhaseDelay>(2, 2), 99);  // past the end: appended
    EXPECT_EQ(e.phases.size(), 4u);
}

TEST(CurveCursorPhases, PhaseStartDrawsItsPeriodInRange) {
    CurveCursor::PhaseDelay d(1, 2);
    // This initial period lies far below zero, so a phase that was never started counts as run out
    // at once.
    EXPECT_EQ(d.period, -10000);
    for (int i = 0; i < 50; ++i) {
        d.PhaseStart(3.5);
        EXPECT_EQ(d.startTime, 3.5);
        EXPECT_GE(d.period, 1);
        EXPECT_LE(d.period, 2);
    }
}

class CurveCursorTest : public EffectsTestWorld {
protected:
    void SetUp() override {
        EffectsTestWorld::SetUp();
        eng::Templates::Register("test_spark", {{"name", "spark"},
                                                {"components",
                                                 {{{"type", "ParticleSystem"}, {"rateOverTime", 10}},
                                                  {{"type", "TrailRenderer"}, {"time", 0.3}}}}});
    }
    // A straight curve from (0, 0) to (6, 0) and a cursor with `fields` over the defaults.
    void MakeCursor(eng::Json fields, eng::Json points = {{0, 0}, {6, 0}}) {
        eng::Json cursor = {{"type", "CurveCursor"}, {"Curve", {{"ref", "c"}}}, {"Target", "test_spark"}};
        // Entries in fields replace the defaults above, so a case can swap the Target as well as
        // add settings.
        for (auto& [k, v] : fields.items()) cursor[k] = v;
        Load({{{"name", "curve"},
               {"id", "c"},
               {"components", {{{"type", "Spline"}, {"points", points}, {"smooth", false}}, cursor}}}});
    }
    std::vector<eng::Object*> Copies() const {
        std::vector<eng::Object*> out;
        // The copies hang below the curve's object in the order they were made, so index 0 is the
        // one that runs first.
        for (auto* t : world->Find("curve")->transform().children()) out.push_back(&t->gameObject());
        return out;
    }
    float X(int i) const { return Copies()[static_cast<size_t>(i)]->transform().position().x; }
    bool Trailing(int i) const {
        return Copies()[static_cast<size_t>(i)]->GetComponent<eng::ParticleSystem>()->isPlaying();
    }
};

TEST_F(CurveCursorTest, DefaultsRunTwoCopiesOneSecondApart) {
    MakeCursor(eng::Json::object());
    Frames(1);
    ASSERT_EQ(Copies().size(), 2u);
    RunTo(1.5);
    EXPECT_NEAR(X(0), 3, 0.05);  // halfway through its 3 s run
    EXPECT_TRUE(Trailing(0));
    EXPECT_NEAR(X(1), 0.5 * 2, 0.05);  // started at 1 s
    EXPECT_TRUE(Trailing(1));
    RunTo(3.1);  // copy 0 passed the end: trail off, and at once running again from the start
    // A new run covers 2 units a second, so about 0.1 s into it x is near 0.2.
    EXPECT_LT(X(0), 0.3);
    RunTo(3.9);
    // Copy 1 is 2.9 s into the run it began at 1 s, which gives 2.9 * 2 = 5.8.
    EXPECT_NEAR(X(1), 5.8, 0.05);
}

TEST_F(CurveCursorTest, PauseAfterEachRunAndOffsetBetweenCopies) {
    MakeCursor({{"DelayTimeAfterReached", 2}, {"DelayTimeBetweenTargets", 1}});
    // (time, copy 0 running?, copy 1 running?): copy 0 runs 2..5 and 7..10, copy 1 runs 3..6 and 8..11.
    const struct {
        double t;
        bool run0, run1;
    } table[] = {{1.0, false, false}, {2.5, true, false}, {3.5, true, true}, {5.5, false, true},
                 {6.5, false, false}, {7.5, true, false}, {8.5, true, true}, {10.5, false, true}};
    // The pause also comes before the first run, so copy 0 starts at 2 s. A full round is 2 + 3 =
    // 5 s, which puts its next run at 7 s, and copy 1 follows one second behind.
    for (auto row : table) {
        RunTo(row.t);
        EXPECT_EQ(Trailing(0), row.run0) << "copy 0 at " << row.t;
        EXPECT_EQ(Trailing(1), row.run1) << "copy 1 at " << row.t;
    }
}

TEST_F(CurveCursorTest, CopyWaitsAtTheEndOfTheCurveDuringThePause) {
    MakeCursor({{"NumTargets", 1}, {"DelayTimeAfterReached", 1}});
    RunTo(4.5);  // ran 1..4, now waiting
    EXPECT_NEAR(X(0), 6, 0.05);
    EXPECT_FALSE(Trailing(0));
    EXPECT_FALSE(Copies()[0]->GetComponent<eng::TrailRenderer>()->emitting);
    RunTo(5.5);
    // The second run began at 5 s, so half a second at 2 units a second gives 1.
    EXPECT_NEAR(X(0), 1, 0.05);
    EXPECT_TRUE(Copies()[0]->GetComponent<eng::TrailRenderer>()->emitting);
}

TEST_F(CurveCursorTest, ARunLandingExactlyOnItsTimeEndsAtTheCurvesEnd) {
    // 1/16 s frames and a quarter-second round after a 1 s wait: the twentieth frame lands exactly on the
    // round's time.
    MakeCursor({{"NumTargets", 1}, {"DelayTimeAfterReached", 1}, {"TimeRound", 0.25}});
    // Sixteenths and quarters are exact in binary, so the times add up without rounding and X can
    // be compared exactly. At 20/16 = 1.25 s the run has used its 0.25 s in full but still counts
    // as running; it ends in the next frame, once the time is past the period.
    Frames(20, 1.0f / 16);
    EXPECT_EQ(X(0), 6);
    EXPECT_TRUE(Trailing(0));
    Frames(1, 1.0f / 16);
    EXPECT_EQ(X(0), 6);
    EXPECT_FALSE(Trailing(0));
}

TEST_F(CurveCursorTest, NoCopiesMeansNothingMoves) {
    MakeCursor({{"NumTargets", 0}});
    RunTo(2);
    EXPECT_TRUE(Copies().empty());
    // Zero copies is an accepted setting and not a mistake, so it leaves no line in the log.
    EXPECT_EQ(Logged("CurveCursor"), 0);
}

TEST_F(CurveCursorTest, BadSettingsAreRefusedOrMendedWithOneLine) {
    // This template's cursor targets the template itself, so each copy would make further copies
    // without end if it were accepted.
    eng::Templates::Register(
        "test_recursive",
        {{"name", "again"},
         {"id", "a"},
         {"components",
          {{{"type", "Spline"}, {"points", {{0, 0}, {1, 0}}}},
           {{"type", "CurveCursor"}, {"Curve", {{"ref", "a"}}}, {"Target", "test_recursive"}}}}});
    const struct {
        const char* what;
        eng::Json fields;
        eng::Json points;
        size_t copies;
        const char* line;
    } cases[] = {
        {"round time 0",
         {{"TimeRound", 0}, {"NumTargets", 1}},
         {{0, 0}, {6, 0}},
         1,
         "TimeRound 0 is not above 0"},
        {"round time below 0", {{"TimeRound", -2}, {"NumTargets", 1}}, {{0, 0}, {6, 0}}, 1, "TimeRound -2"},
        {"a one-point curve", eng::Json::object(), {{1, 1}}, 0, "has 1 point(s); it needs at least 2"},
        {"a curve without points", eng::Json::object(), eng::Json::array(), 0, "has 0 point(s)"},
        {"a target that makes cursors",
         {{"Target", "test_recursive"}},
         {{0, 0}, {6, 0}},
         0,
         "carries a CurveCursor itself"},
        {"too many copies",
         {{"NumTargets", 500}},
         {{0, 0}, {6, 0}},
         CurveCursor::kMaxTargets,
         "is more than 64"},
        {"negative delays",
         {{"DelayTimeAfterReached", -1}, {"NumTargets", 1}},
         {{0, 0}, {6, 0}},
         1,
         "negative delays count as 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        MakeCursor(c.fields, c.points);
        // The cases share one world whose clock keeps running, so the end time is relative to now.
        RunTo(world->time().time + 1.5);
        EXPECT_EQ(Copies().size(), c.copies);
        EXPECT_EQ(Logged(c.line), 1) << (logs.empty() ? "" : logs.front());
        if (c.copies == 1) {
            // Reaching x = 3 after 1.5 s shows that a refused round time falls back to 3 s and
            // that a negative delay starts the run without a wait.
            EXPECT_NEAR(X(0), 6 * 1.5 / 3, 0.1);  // a 3 s round from the start
        }
        // Removed at once, so that Find("curve") in the next case meets that case's own object.
        world->DestroyImmediate(world->Find("curve"));
    }
}

TEST_F(CurveCursorTest, NoCurveIsNamedInTheLog) {
    Load({{{"name", "lonely"}, {"components", {{{"type", "CurveCursor"}, {"Target", "test_spark"}}}}}});
    Frames(2);
    // The line begins with the object's name, which tells a reader of the log which cursor lacks
    // its curve.
    EXPECT_EQ(Logged("lonely: CurveCursor needs a Curve"), 1);
}

}  // namespace
