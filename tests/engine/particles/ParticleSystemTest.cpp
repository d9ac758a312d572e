/*
 * Runs particle systems in small worlds, frame by frame, and checks what they emit and how the
 * particles move, age, collide and are drawn. MakeSystem builds a quiet system and each test turns
 * on just what it needs; Frames then steps the world and the test reads particles, events or
 * pixels. Collision tests listen through components that hear OnParticleCollision and ask the
 * system for that frame's events. Random draws come from the shared Rand(), which is seeded where
 * a result depends on them.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/engine/render/RenderWorldSupport.h"

using namespace eng;

namespace {

// Sixty frames make one second, which is how the frame counts below are to be read.
constexpr float kDt = 1 / 60.f;

void Frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
}

// A system with nothing random and nothing emitted unless a test asks for it.
ParticleSystem* MakeSystem(World& w, Vec2 pos = {0, 0}, const char* name = "ps") {
    Object* o = w.CreateObject(name);
    o->transform().SetPosition(pos);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    // Longer than the tests that keep it run, so their particles do not die of age.
    ps->startLifetime = 10;
    ps->shape = ParticleShape::Edge;
    // An edge of no length puts each particle exactly at the object's position, and with no speed
    // it stays there until something moves it.
    ps->radius = 0;
    ps->simulationSpace = ParticleSimulationSpace::World;
    return ps;
}

// Records particle collision messages: who heard them and what the system reported at that moment.
struct Heard {
    // One name for each message, so the size is also the number of messages.
    std::vector<std::string> others;
    std::vector<ParticleCollisionEvent> events;  // as seen by the system's own object
};

// Can sit on either side of a collision: on the box it hears the system's object, on the system's
// object it hears the box.
class ParticleListener : public Component {
public:
    explicit ParticleListener(Heard* h) : heard_(h) {}
    void OnParticleCollision(Object& other) override {
        heard_->others.push_back(other.name());
        // A listener on the box finds no system here, so its Heard gets names but no events.
        if (auto* ps = gameObject().GetComponent<ParticleSystem>()) {
            std::vector<ParticleCollisionEvent> ev;
            ps->GetCollisionEvents(other, ev);
            heard_->events.insert(heard_->events.end(), ev.begin(), ev.end());
        }
    }

private:
    // Not owned: it points to a local of the test, which has to be there for as long as messages
    // can come.
    Heard* heard_;
};

TEST(ParticleSystem, BurstsEmitTheirCountAndTheSystemDiesAfterTheLongestLifetime) {
    Rand().Seed(42);
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->looping = false;
    ps->duration = 1;
    ps->startLifetime = MinMaxFloat(0.5f, 1.0f);
    ps->bursts = {{0, 30}};
    EXPECT_TRUE(ps->isPlaying());  // playOnAwake

    Frames(w, 1);
    EXPECT_EQ(ps->particleCount(), 30);
    std::vector<Particle> live;
    ps->GetParticles(live);
    float longest = 0;
    for (const auto& p : live) {
        EXPECT_GE(p.startLifetime, 0.5f);
        EXPECT_LE(p.startLifetime, 1.0f);
        longest = std::max(longest, p.startLifetime);
    }
    // Burst particles die one by one, not all together.
    Frames(w, 45);
    // 46 frames are 0.77 s, in the middle of the lifetimes of 0.5 to 1 s, so some of the 30 are
    // dead and some are not.
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 30);
    EXPECT_TRUE(ps->IsAlive());

    int framesToLongest = static_cast<int>(std::ceil(longest / kDt));
    // 46 frames have been played, so this brings the total to framesToLongest. For a longest
    // lifetime of 0.98 s that is ceil(58.8) = 59, thus 13 more. The particles were born during the
    // first frame and not before it, so the last one has a little life left.
    Frames(w, framesToLongest - 46);
    EXPECT_TRUE(ps->IsAlive()) << "the longest-lived particle still has a moment left";
    Frames(w, 2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // Nobody called Stop: a system that does not loop stops by itself when its time is over and
    // its last particle is gone.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, EmissionFollowsRateBurstsAndCycles) {
    struct Case {
        const char* name;
        bool looping;
        float duration;
        float rate;
        std::vector<ParticleBurst> bursts;
        int frames;
        int want;
        // The rate is summed over rounded steps and may be one particle off; bursts alone must
        // match exactly.
        int tolerance;
    };
    // 61 frames reach just past 1 s, so a 0.5 s cycle starts three times (at 0, 0.5 and 1 s) and
    // gives 3 * 5 = 15. A single one-second cycle at rate 50 gives 50 although two seconds are
    // played.
    const Case cases[] = {
        {"rate 50 for 2 s", true, 5, 50, {}, 120, 100, 1},
        {"rate 50, one-second cycle run for 2 s, looping", true, 1, 50, {}, 120, 100, 1},
        {"rate 50 stops at the end of a single cycle", false, 1, 50, {}, 120, 50, 1},
        {"a burst fires once per cycle", true, 0.5f, 0, {{0, 5}}, 61, 15, 0},
        {"a burst after the end of a single cycle never fires", false, 1, 0, {{1.5f, 5}}, 120, 0, 0},
        {"two bursts in one cycle", false, 1, 0, {{0, 3}, {0.5f, 4}}, 120, 7, 0},
        {"rate and burst add up", false, 1, 10, {{0.25f, 5}}, 90, 15, 1},
    };
    for (const Case& c : cases) {
        World w;
        ParticleSystem* ps = MakeSystem(w);
        ps->looping = c.looping;
        ps->duration = c.duration;
        ps->rateOverTime = c.rate;
        ps->bursts = c.bursts;
        // Nothing dies during a case, so the live count is the number emitted.
        ps->startLifetime = 100;
        Frames(w, c.frames);
        EXPECT_NEAR(ps->particleCount(), c.want, c.tolerance) << c.name;
        // Each case without looping plays longer than its one-second duration, so by now only the
        // looping ones still emit.
        EXPECT_EQ(ps->isEmitting(), c.looping) << c.name;
    }
}

TEST(ParticleSystem, MaxParticlesCapsEmission) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->maxParticles = 20;
    ps->Emit(15);
    ps->bursts = {{0, 15}};
    Frames(w, 1);
    // 15 are alive already, so only 5 of the burst's 15 fit under the cap.
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST(ParticleSystem, GravityModifierScalesAndTurnsTheWorldGravity) {
    struct Case {
        const char* name;
        Vec2 worldGravity;
        float modifier;
        float wantVy;  // after one second
    };
    const Case cases[] = {
        {"down", {0, -10}, 1, -10},
        {"half", {0, -10}, 0.5f, -5},
        {"negative modifier falls up", {0, -10}, -1, 10},
        {"no modifier, no gravity", {0, -10}, 0, 0},
        {"world flipped, negative modifier falls down", {0, 10}, -0.5f, -5},
    };
    for (const Case& c : cases) {
        World w;
        Physics2D::Of(w).SetGravity(c.worldGravity);
        ParticleSystem* ps = MakeSystem(w, {0, 0});
        ps->gravityModifier = c.modifier;
        ps->Emit(1);
        // One second, so the speed reached is worldGravity.y * modifier, for example -10 * 0.5 =
        // -5.
        Frames(w, 60);
        ASSERT_EQ(ps->particleCount(), 1) << c.name;
        const Particle& p = ps->particles()[0];
        EXPECT_NEAR(p.velocity.y, c.wantVy, 1e-3f) << c.name;
        EXPECT_NEAR(p.velocity.x, 0, 1e-6f) << c.name;
        // Fell about half of v * t, in the same direction.
        EXPECT_NEAR(p.position.y, c.wantVy * 0.5f, std::fabs(c.wantVy) * 0.02f + 1e-6f) << c.name;
    }
}

TEST(ParticleSystem, ParticleFallingOnABoxReportsOneCollisionToBothObjects) {
    World w;
    Object* box = w.CreateObject("box");
    box->transform().SetPosition(Vec2{0, 0});
    box->AddComponent<BoxCollider2D>()->SetSize({4, 1});  // top at y = 0.5
    Heard boxHeard, psHeard;
    box->AddComponent<ParticleListener>(&boxHeard);

    ParticleSystem* ps = MakeSystem(w, {0.3f, 3}, "spray");
    ps->gravityModifier = 1;
    ps->collisionEnabled = true;
    ps->sendCollisionMessages = true;
    ps->lifetimeLoss = 1;
    ps->gameObject().AddComponent<ParticleListener>(&psHeard);
    ps->Emit(1);

    int hitFrame = -1;
    // Stops in the very frame of the hit, because the events last only that long. A fall of 2.5 m
    // takes about 0.71 s, or 43 frames, so 120 are plenty.
    for (int i = 0; i < 120 && hitFrame < 0; ++i) {
        Frames(w, 1);
        if (ps->collisionEventCount() > 0) hitFrame = i;
    }
    ASSERT_GE(hitFrame, 0) << "the particle never hit the box";
    EXPECT_EQ(ps->collisionEventCount(), 1);
    EXPECT_EQ(ps->particleCount(), 0);  // lifetime loss 1: gone at its first hit

    ASSERT_EQ(psHeard.others, std::vector<std::string>{"box"});
    ASSERT_EQ(boxHeard.others, std::vector<std::string>{"spray"});
    ASSERT_EQ(psHeard.events.size(), 1u);
    const ParticleCollisionEvent& e = psHeard.events[0];
    EXPECT_NEAR(e.intersection.x, 0.3f, 1e-4f);
    EXPECT_NEAR(e.intersection.y, 0.5f, 1e-3f);
    EXPECT_NEAR(e.normal.x, 0, 1e-4f);
    EXPECT_NEAR(e.normal.y, 1, 1e-4f);
    // This is the speed before the hit, still downwards: sqrt(2 * 9.81 * 2.5) is about 7.
    EXPECT_LT(e.velocity.y, -5);  // fell 2.5 m
    EXPECT_EQ(e.collider, box->GetComponent<Collider2D>());

    // The frame's events are gone the next frame, and no more messages come.
    Frames(w, 10);
    EXPECT_EQ(ps->collisionEventCount(), 0);
    EXPECT_EQ(psHeard.others.size(), 1u);
    EXPECT_EQ(boxHeard.others.size(), 1u);
}

TEST(ParticleSystem, CollisionsBounceHonourLayersIgnoreTriggersAndMessagesAreOptional) {
    struct Case {
        const char* name;
        // Bit n stands for layer n. The box is on layer 3, so ~(1u << 3) lets in every layer but
        // that one.
        uint32_t mask;
        bool trigger;
        bool messages;
        bool wantHit;
    };
    const Case cases[] = {
        {"hits and bounces, messages off", kAllLayers, false, false, true},
        {"layer not in the mask", ~(1u << 3), false, true, false},
        {"trigger colliders are not surfaces", kAllLayers, true, true, false},
    };
    for (const Case& c : cases) {
        World w;
        Object* box = w.CreateObject("box");
        auto* col = box->AddComponent<BoxCollider2D>();
        col->SetSize({4, 1});
        col->SetLayer(3);
        col->SetIsTrigger(c.trigger);
        Heard heard;
        box->AddComponent<ParticleListener>(&heard);

        ParticleSystem* ps = MakeSystem(w, {0, 2});
        ps->gravityModifier = 1;
        ps->collisionEnabled = true;
        ps->collidesWith = c.mask;
        ps->sendCollisionMessages = c.messages;
        ps->bounce = 0.5f;
        ps->Emit(1);

        float vyBefore = 0, minY = 1e9f;
        bool hit = false, bounced = false;
        for (int i = 0; i < 90; ++i) {
            // Read before the step, so it lacks the gravity of the hit frame: 9.81 / 60 = 0.16, of
            // which the bounce keeps half. The tolerance of 0.15 below covers that 0.08.
            if (ps->particleCount() == 1) vyBefore = ps->particles()[0].velocity.y;
            Frames(w, 1);
            ASSERT_EQ(ps->particleCount(), 1) << c.name;
            const Particle& p = ps->particles()[0];
            minY = std::min(minY, p.position.y);
            // Only the first hit is measured; the particle bounces at half speed and lands again
            // within the 90 frames.
            if (ps->collisionEventCount() > 0 && !hit) {
                hit = true;
                // Half the speed along the normal is kept.
                EXPECT_NEAR(p.velocity.y, -0.5f * vyBefore, 0.15f) << c.name;
                bounced = p.velocity.y > 0;
            }
        }
        EXPECT_EQ(hit, c.wantHit) << c.name;
        EXPECT_EQ(bounced, c.wantHit) << c.name;
        if (c.wantHit) {
            EXPECT_GE(minY, 0.5f) << c.name << ": went into the box";
        } else {
            // Nothing stops the fall, so after 1.5 s the particle is some 11 m below its start,
            // far under the box.
            EXPECT_LT(minY, -0.5f) << c.name << ": should have passed through";
        }
        // No message in any case, for two reasons: the first case hits with messages off, the
        // other two have them on but never hit.
        EXPECT_TRUE(heard.others.empty()) << c.name;
    }
}

// A handler in the style of a paint spray: consumes every particle near the hit point.
class Consumer : public Component {
public:
    int consumed = 0;
    void OnParticleCollision(Object& other) override {
        auto* ps = gameObject().GetComponent<ParticleSystem>();
        std::vector<ParticleCollisionEvent> ev;
        ps->GetCollisionEvents(other, ev);
        // Holds the first 100 particles. If more were alive, the write-back below would drop the
        // rest, since SetParticles replaces the whole list.
        Particle buffer[100];
        int n = ps->GetParticles(std::span<Particle>(buffer));
        for (int i = 0; i < n; ++i)
            for (const auto& e : ev)
                if (Vec2::Distance(buffer[i].position, e.intersection) < 0.2f) {
                    // SetParticles leaves out particles without life, so this is how one is
                    // removed.
                    buffer[i].remainingLifetime = 0;
                    ++consumed;
                    // The three particles land on the same spot, so each is near all three events;
                    // without the break each would be counted three times.
                    break;
                }
        ps->SetParticles(std::span<const Particle>(buffer, static_cast<size_t>(n)), n);
    }
};

TEST(ParticleSystem, CollisionHandlersMayReplaceTheLiveParticles) {
    World w;
    w.CreateObject("floor")->AddComponent<BoxCollider2D>()->SetSize({10, 1});
    ParticleSystem* ps = MakeSystem(w, {0, 2});
    ps->gravityModifier = 1;
    ps->collisionEnabled = true;
    ps->sendCollisionMessages = true;
    ps->bounce = 0;
    auto* consumer = ps->gameObject().AddComponent<Consumer>();
    ps->Emit(3);
    // A fourth far away, still flying when the first three land.
    Particle far;
    // x = 3 is above the floor, which spans -5 to 5, but from y = 50 a particle falls only about 5
    // m in the one second played.
    far.position = {3, 50};
    // A particle made by hand needs both lifetimes, as one with nothing remaining would be dropped
    // by SetParticles.
    far.startLifetime = far.remainingLifetime = 10;
    std::vector<Particle> all;
    ps->GetParticles(all);
    all.push_back(far);
    ps->SetParticles(all);
    Frames(w, 60);
    EXPECT_EQ(consumer->consumed, 3);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.x, 3, 1e-5f);
}

TEST(ParticleSystem, GetAndSetParticles) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->maxParticles = 120;
    ps->Emit(150);
    ASSERT_EQ(ps->particleCount(), 120);

    std::vector<Particle> buffer(100);
    // The span is shorter than the list of 120, so it is filled and the other 20 are left out.
    EXPECT_EQ(ps->GetParticles(std::span<Particle>(buffer)), 100);
    // x holds the old index, which shows below who is left.
    for (int i = 0; i < 100; ++i) buffer[i].position = {static_cast<float>(i), 0};
    buffer[10].remainingLifetime = 0;
    buffer[20].remainingLifetime = -1;
    ps->SetParticles(buffer, 100);
    // Only the 100 written back remain, minus the two killed, in order.
    ASSERT_EQ(ps->particleCount(), 98);
    // Those behind the removed ones move up: place 10 now has old 11, and place 97 has old 99, as
    // both 10 and 20 are gone before it.
    EXPECT_EQ(ps->particles()[10].position.x, 11);
    EXPECT_EQ(ps->particles()[97].position.x, 99);

    ps->SetParticles(buffer, 5);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->SetParticles(buffer, 1000);  // more than given: clamped to what is there
    // The buffer still has its 100 entries with the same two dead ones, so 98 come back.
    EXPECT_EQ(ps->particleCount(), 98);
    ps->SetParticles(buffer, -3);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, ColourAndSizeOverLifetimeAtHalfLife) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->startLifetime = 1;
    ps->startSize = 2;
    ps->startColor = Color(1, 1, 1, 0.5f);
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime = Gradient({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{1, 0}, {0, 1}});
    ps->sizeOverLifetimeEnabled = true;
    ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
    ps->Emit(1);

    // Refers into the system's own list, so it is not used after the next frames; the particle is
    // fetched again there.
    const Particle& born = ps->particles()[0];
    EXPECT_EQ(ps->CurrentColor(born), Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(ps->CurrentSize(born), 2);

    // Half of the one-second life. Halfway from red to blue is (0.5, 0, 0.5), alpha is 0.5 * 0.5 =
    // 0.25 and the size is 2 * 0.5 = 1.
    Frames(w, 30);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.remainingLifetime, 0.5f, 1e-4f);
    Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.25f, 1e-3f);  // start alpha times the gradient's alpha
    EXPECT_NEAR(ps->CurrentSize(p), 1, 1e-3f);
    EXPECT_EQ(p.color, Color(1, 1, 1, 0.5f));  // the particle keeps its start colour

    // Colour and size over lifetime are worked out when asked for, so switching them off shows at
    // once on a living particle.
    ps->colorOverLifetimeEnabled = false;
    ps->sizeOverLifetimeEnabled = false;
    EXPECT_EQ(ps->CurrentColor(p), Color(1, 1, 1, 0.5f));
    EXPECT_FLOAT_EQ(ps->CurrentSize(p), 2);
}

TEST(ParticleSystem, TimeScaleZeroFreezesEverything) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->startSpeed = 3;
    ps->gravityModifier = 1;
    ps->rateOverTime = 20;
    Frames(w, 30);
    std::vector<Particle> before, after;
    ps->GetParticles(before);
    ASSERT_FALSE(before.empty());
    float t = ps->time();

    // The time scale is global and not part of the world. It must go back to 1 below, or later
    // tests in the same process would stand still.
    Time::SetTimeScale(0);
    Frames(w, 60);
    ps->GetParticles(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(ps->time(), t);

    Time::SetTimeScale(1);
    Frames(w, 1);
    ps->GetParticles(after);
    EXPECT_NE(before, after);
}

// Seeds before anything is made, so every draw of the run follows from the seed. The ranges, the
// shape and the colour all draw, and a change in the order of the draws gives other particles.
std::vector<Particle> RunSeeded(uint64_t seed) {
    Rand().Seed(seed);
    World w;
    ParticleSystem* ps = MakeSystem(w, {1, 2});
    ps->shape = ParticleShape::Circle;
    ps->radius = 0.5f;
    ps->startSpeed = MinMaxFloat(1, 3);
    ps->startSize = MinMaxFloat(0.1f, 0.3f);
    ps->startRotation = MinMaxFloat(0, 360);
    ps->startLifetime = MinMaxFloat(1, 2);
    ps->startColor = MinMaxColor(Color(1, 0, 0), Color(0, 0, 1));
    ps->rateOverTime = 30;
    ps->bursts = {{0.2f, 10}};
    ps->gravityModifier = 0.3f;
    Frames(w, 60);
    // Returned as a copy, since the system goes away with its world at the end of this function.
    return ps->particles();
}

TEST(ParticleSystem, SameSeedGivesTheSameParticles) {
    auto a = RunSeeded(7);
    auto b = RunSeeded(7);
    auto c = RunSeeded(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The random ranges are honoured.
    for (const auto& p : a) {
        EXPECT_GE(p.startSize, 0.1f);
        EXPECT_LE(p.startSize, 0.3f);
        EXPECT_GE(p.startLifetime, 1);
        EXPECT_LE(p.startLifetime, 2);
        EXPECT_NEAR(p.color.g, 0, 1e-6f);
        // One random factor k mixes red and blue to (1 - k, 0, k), so the two add up to 1. A draw
        // of its own for each channel would break that.
        EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5f);
    }
}

TEST(ParticleSystem, ShapesPlaceAndAimNewParticles) {
    Rand().Seed(3);
    World w;
    ParticleSystem* ps = MakeSystem(w, {10, 0});
    ps->startSpeed = 2;
    ps->radius = 1;

    ps->shape = ParticleShape::Circle;
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
        Vec2 off = p.position - Vec2{10, 0};
        EXPECT_LE(off.Length(), 1 + 1e-5f);
        EXPECT_NEAR(p.velocity.Length(), 2, 1e-4f);
        // A particle born at the very centre has no outward direction to compare with.
        if (off.Length() > 1e-3f) {
            EXPECT_GT(Vec2::Dot(off, p.velocity), 0);  // outwards
        }
    }
    // Otherwise the circle's particles would be checked against the cone's limits too.
    ps->Clear();

    ps->shape = ParticleShape::Cone;
    ps->angle = 30;
    ps->transform().SetRotation(90);  // the cone now points to -x
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
        // `angle` is measured from the axis to one side, so the whole cone is 60 degrees wide.
        EXPECT_LE(Vec2::Angle(p.velocity, {-1, 0}), 30 + 1e-3f);
        // The base turns with the object: it lies along y now, so the starting points share x = 10
        // and spread from -1 to 1 in y.
        EXPECT_NEAR(p.position.x, 10, 1e-4f);
        EXPECT_LE(std::fabs(p.position.y), 1 + 1e-5f);
    }
    ps->Clear();

    ps->shape = ParticleShape::Edge;
    ps->transform().SetRotation(0);
    ps->Emit(50);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.y, 0, 1e-5f);
        EXPECT_LE(std::fabs(p.position.x - 10), 1 + 1e-5f);
        EXPECT_NEAR(p.velocity.x, 0, 1e-5f);
        EXPECT_NEAR(p.velocity.y, 2, 1e-5f);
    }
}

TEST(ParticleSystem, LocalSpaceParticlesFollowTheEmitterWorldSpaceOnesStay) {
    World w;
    ParticleSystem* local = MakeSystem(w, {0, 0}, "local");
    local->simulationSpace = ParticleSimulationSpace::Local;
    ParticleSystem* world = MakeSystem(w, {0, 0}, "world");
    local->Emit(1);
    world->Emit(1);
    // Moved after the emission, so only the system that keeps its particles in local space carries
    // them along.
    local->transform().SetPosition(Vec2{5, 1});
    world->transform().SetPosition(Vec2{5, 1});
    Frames(w, 1);
    EXPECT_EQ(local->WorldPosition(local->particles()[0]), Vec2(5, 1));
    EXPECT_EQ(world->WorldPosition(world->particles()[0]), Vec2(0, 0));
    Rect b = local->WorldBounds();
    EXPECT_NEAR(b.center().x, 5, 1e-5f);
    EXPECT_NEAR(b.center().y, 1, 1e-5f);

    // A turned, scaled local system still falls towards the world's down.
    ParticleSystem* turned = MakeSystem(w, {0, 0}, "turned");
    turned->simulationSpace = ParticleSimulationSpace::Local;
    turned->transform().SetRotation(90);
    turned->transform().SetLocalScale(Vec2{2, 2});
    turned->gravityModifier = 1;
    turned->Emit(1);
    Frames(w, 60);
    Vec2 at = turned->WorldPosition(turned->particles()[0]);
    EXPECT_NEAR(at.x, 0, 1e-3f);
    // Sixty steps add up to g * (1 + ... + 60) / 3600 = g * 61 / 120, about 4.99 m. The turn and
    // the scale of 2 must cancel out; a fall along the local axes would go sideways and twice as
    // far.
    EXPECT_NEAR(at.y, -9.81f * 61 / 120, 1e-2f);
}

TEST(ParticleSystem, PlayStopClearAndAliveWithChildren) {
    World w;
    ParticleSystem* ps = MakeSystem(w);
    ps->rateOverTime = 30;
    ps->startLifetime = 0.5f;
    Frames(w, 30);
    ASSERT_GT(ps->particleCount(), 0);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());  // the live particles run out
    int n = ps->particleCount();
    Frames(w, 10);
    EXPECT_LT(ps->particleCount(), n);
    // 40 frames since Stop are 0.67 s, longer than the 0.5 s lifetime, so even the youngest is
    // gone.
    Frames(w, 30);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Frames(w, 10);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // A child system with particles keeps its parent alive.
    Object* child = w.CreateObject("child", &ps->gameObject());
    auto* cps = child->AddComponent<ParticleSystem>();
    cps->rateOverTime = 0;
    cps->playOnAwake = false;
    cps->Stop();
    // The child is stopped and has no rate, so this one particle is all that keeps the parent
    // alive.
    cps->Emit(1);
    EXPECT_TRUE(ps->IsAlive());
    // With false the children are left out, and the parent's own particles were cleared above.
    EXPECT_FALSE(ps->IsAlive(false));

    // Emit works while stopped; deactivation clears.
    ps->Emit(2);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, EditorFieldsReadFromData) {
    const ComponentType* type = ComponentRegistry::Get().Find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    World w;
    auto* ps = w.CreateObject("o")->AddComponent<ParticleSystem>();
    LoadContext ctx;
    // Reads a field by name through the component's registered type. An empty result means
    // success, anything else is the error message. A misspelt field name fails through the
    // EXPECT_NE, also among the bad cases.
    auto set = [&](const char* field, const char* json) {
        const FieldInfo* f = type->Field(field);
        EXPECT_NE(f, nullptr) << field;
        return f ? f->read(*ps, Json::parse(json), ctx) : std::string("no field");
    };
    EXPECT_EQ(set("startLifetime", "[1, 2]"), "");
    EXPECT_EQ(ps->startLifetime, MinMaxFloat(1, 2));
    // A single number stands for a range of one value.
    EXPECT_EQ(set("startSpeed", "3"), "");
    EXPECT_EQ(ps->startSpeed, MinMaxFloat(3));
    EXPECT_EQ(set("startSize", R"({"min": 0.1, "max": 0.2})"), "");
    EXPECT_EQ(ps->startSize, MinMaxFloat(0.1f, 0.2f));
    EXPECT_EQ(set("startColor", R"({"min": [1, 0, 0, 1], "max": "#0000FF"})"), "");
    EXPECT_EQ(ps->startColor, MinMaxColor(Color(1, 0, 0), Color(0, 0, 1)));
    // A burst may be an object or a [time, count] pair, and one list may mix the two.
    EXPECT_EQ(set("bursts", R"([{"time": 0, "count": 12}, [0.5, 3]])"), "");
    EXPECT_EQ(ps->bursts, (std::vector<ParticleBurst>{{0, 12}, {0.5f, 3}}));
    EXPECT_EQ(set("simulationSpace", R"("World")"), "");
    EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::World);
    EXPECT_EQ(set("shape", R"("Circle")"), "");
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(set("blend", R"("Additive")"), "");
    EXPECT_EQ(ps->blend, BlendMode::Additive);
    EXPECT_EQ(set("colorOverLifetime", R"({"colorKeys": [[0, 1, 0, 0], [1, 0, 0, 1]]})"), "");
    EXPECT_EQ(ps->colorOverLifetime.Evaluate(1), Color(0, 0, 1, 1));
    EXPECT_EQ(set("sizeOverLifetime", R"({"keys": [[0, 1], [1, 0]]})"), "");
    EXPECT_EQ(ps->sizeOverLifetime.length(), 2);
    // 5 has bits 0 and 2 set, so it stands for layers 0 and 2.
    EXPECT_EQ(set("collidesWith", "5"), "");
    EXPECT_EQ(ps->collidesWith, 5u);

    // Bad data is refused with a message and leaves the field alone.
    const std::pair<const char*, const char*> bad[] = {
        {"startLifetime", R"("long")"},
        {"startLifetime", "[1]"},
        {"startColor", R"({"min": [1, 0, 0, 1]})"},
        {"bursts", "[[0.5]]"},
        {"bursts", R"([{"time": 0, "count": -1}])"},
        {"bursts", R"([{"time": "soon", "count": 1}])"},
        {"shape", R"("Square")"},
        {"colorOverLifetime", R"({"colorKeys": [[2, 1, 0, 0]]})"},
    };
    for (const auto& [field, json] : bad) EXPECT_NE(set(field, json), "") << field << " " << json;
    // Both fields got good values above, so a bad read that wrote part of its data would show
    // here.
    EXPECT_EQ(ps->startLifetime, MinMaxFloat(1, 2));
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
}

TEST(ParticleSystem, DrawsItsParticlesAsTintedQuads) {
    REQUIRE_GL(dev);
    dev->Resize(200, 200);
    SpriteBatch batch(*dev);
    ASSERT_TRUE(batch.Valid());
    World w;
    ParticleSystem* ps = MakeSystem(w, {50, 100});
    ps->startSize = 20;
    ps->startColor = Color(1, 0, 0);
    ps->radius = 0;
    ps->Emit(1);
    // The first particle is in world space and took its colour at birth, so moving and recolouring
    // the system leaves it red at x = 50.
    ps->transform().SetPosition(Vec2{150, 100});
    ps->startColor = Color(0, 0, 1);
    ps->Emit(1);

    dev->BeginFrame(Color::White());
    batch.Begin(rtest::PixelCamera(200, 200));
    ps->Draw(batch);
    batch.End();
    rtest::Frame f = rtest::Grab(*dev);
    dev->EndFrame();
    EXPECT_TRUE(rtest::Near(f.At(50, 100), {255, 0, 0, 255})) << f.At(50, 100);
    EXPECT_TRUE(rtest::Near(f.At(150, 100), {0, 0, 255, 255})) << f.At(150, 100);
    EXPECT_TRUE(rtest::Near(f.At(100, 100), {255, 255, 255, 255})) << f.At(100, 100);
    // A size of 20 reaches 10 pixels from the centre, so 15 away is background.
    EXPECT_TRUE(rtest::Near(f.At(50, 115), {255, 255, 255, 255})) << f.At(50, 115);
    // Both particles must go out in a single batch.
    EXPECT_EQ(batch.LastStats().drawCalls, 1);
}

}  // namespace

namespace {

TEST(ParticleSystem, SampleSceneFountainLandsOnTheFloor) {
    Rand().Seed(5);
    World w;
    std::string error;
    ASSERT_TRUE(SceneLoader::Load(w, "sample_particles", &error)) << error;
    auto* fountain = w.Find("Fountain")->GetComponent<ParticleSystem>();
    auto* burst = w.Find("Burst")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(fountain && burst);
    int hits = 0, burstAlive = 0;
    float lowest = 1e9f;
    for (int i = 0; i < 180; ++i) {
        w.Frame(kDt);
        // Events last one frame, so they are added up frame by frame.
        hits += fountain->collisionEventCount();
        for (const auto& p : fountain->particles()) lowest = std::min(lowest, p.position.y);
        if (i == 130) burstAlive = burst->particleCount();  // the third cycle's burst, 9 frames old
    }
    EXPECT_GT(hits, 10);
    EXPECT_GE(lowest, -2.5f - 1e-3f);  // the floor's top
    EXPECT_GT(fountain->particleCount(), 40);
    EXPECT_EQ(burstAlive, 24);
    // 0.8 s are 48 frames. A burst 9 frames old at i = 130 is gone by about i = 169, before the
    // loop ends at 179.
    EXPECT_EQ(burst->particleCount(), 0);  // 0.8 s lifetimes: gone before the next cycle
}

}  // namespace

namespace {

class ParticleRenderTest : public rtest::RenderWorld {};

TEST_F(ParticleRenderTest, TheRenderSystemDrawsParticlesAtTheirSortingLayer) {
    Start();
    // A skip inside Start ends only Start, so the test has to return by itself before it uses the
    // world.
    if (IsSkipped()) return;
    PixelCamera();
    Object* back = world->CreateObject("square");
    back->transform().SetPosition(Vec2{100, 100});
    auto* sr = back->AddComponent<SpriteRenderer>();
    sr->SetSprite(MakeSprite(40));
    sr->color = Color(0, 0, 1);
    sr->SetSortingLayerName("Middle");

    ParticleSystem* ps = MakeSystem(*world, {100, 100});
    ps->sprite = MakeSprite(1);  // the texture is scaled to the particle's size
    ps->startSize = 20;
    ps->startColor = Color(1, 0, 0);
    ps->SetSortingLayerName("Front");
    ps->Emit(1);

    struct Case {
        const char* layer;
        rtest::Rgba centre;
    };
    const Case cases[] = {{"Front", {255, 0, 0, 255}}, {"Back", {0, 0, 255, 255}}};
    for (const Case& c : cases) {
        // Only the layer changes between the two frames. The square is in Middle, so the red
        // particle covers it from Front and disappears behind it from Back.
        ps->SetSortingLayerName(c.layer);
        rtest::Frame f = RenderFrame();
        EXPECT_TRUE(rtest::Near(f.At(100, 100), c.centre)) << c.layer << " " << f.At(100, 100);
        // 15 pixels from the centre is outside the particle, which reaches 10, but still on the
        // square, so it is blue both times.
        EXPECT_TRUE(rtest::Near(f.At(100, 115), {0, 0, 255, 255})) << c.layer << " " << f.At(100, 115);
    }
    EXPECT_TRUE(ps->hasBounds());
    EXPECT_TRUE(ps->isVisible());
    ps->Clear();
    // A frame is drawn between Clear and the check, so the bounds are asked for after rendering
    // with no particles left.
    RenderFrame();
    EXPECT_FALSE(ps->hasBounds());
}

}  // namespace
