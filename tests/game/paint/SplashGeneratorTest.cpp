#include "game/paint/SplashGenerator.h"

#include <cmath>
#include <numbers>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/paint/Spash.h"
#include "tests/game/paint/PaintFixture.h"

using eng::Color;
using eng::Vec2;

namespace {

class SplashGeneratorTest : public PaintFixture {
protected:
    // The shipped spray, under a director that throws it.
    void SetUp() override {
        PaintFixture::SetUp();
        director = MakeDirector();
        director->prefab_splashGenerator = {"splash_generator"};
        world.Frame(1 / 60.0f);
    }
    // A static box; paintable ones sit on the paint layer, as BlockSplashed puts them.
    eng::Object* Box(Vec2 at, Vec2 size, bool paintable, const char* name = "block") {
        eng::Object* o = world.CreateObject(name);
        o->transform().SetPosition(eng::Vec3(at.x, at.y, 0));
        o->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
        auto* c = o->AddComponent<eng::BoxCollider2D>();
        c->SetSize(size);
        if (paintable) {
            c->SetLayer(SplashSurface::kPaintLayer);
            o->AddComponent<TestBlock>();
        }
        return o;
    }
    SplashGenerator* Throw(Vec2 at, Vec2 impact, Color color) {
        director->CreateSplashGenerator(at, color, impact);
        auto sprays = world.FindObjectsOfType<SplashGenerator>();
        return sprays.empty() ? nullptr : sprays.back();
    }
    // Frames until no spray is left (or the limit); the seconds that took.
    float RunUntilNoSpray(float limit) {
        float t = 0;
        while (t < limit && Count("splash_generator") > 0) {
            world.Frame(1 / 60.0f);
            t += 1 / 60.0f;
        }
        return t;
    }
    int SplashesColoured(Color c) const {
        int n = 0;
        for (const auto& r : director->splashes)
            if (eng::Object* o = r.get())
                if (auto* s = o->GetComponent<Spash>(); s && s->GetColor() == c) ++n;
        return n;
    }
    eng::Particle Droplet(Vec2 at, float size = 0.1f) {
        eng::Particle p;
        p.position = at;
        p.startSize = size;
        p.startLifetime = p.remainingLifetime = 5;
        return p;
    }

    SplashDirector* director = nullptr;
};

TEST_F(SplashGeneratorTest, SixPointsOnTheCircleAndNotTheCentre) {
    // A small box whose only overlap with the circle of radius 1 around the origin lies at `deg`.
    struct Case {
        float deg;
        float boxSize;
        bool inside;
    };
    const Case cases[] = {
        {0, 0.1f, true},   {60, 0.1f, true},  {120, 0.1f, true}, {180, 0.1f, true},  {240, 0.1f, true},
        {300, 0.1f, true}, {30, 0.1f, false}, {90, 0.1f, false}, {330, 0.1f, false},
    };
    for (const Case& c : cases) {
        const float a = c.deg * std::numbers::pi_v<float> / 180;
        eng::Object* box = Box(Vec2(std::cos(a), std::sin(a)), Vec2(c.boxSize, c.boxSize), true);
        EXPECT_EQ(SplashGenerator::checkPointInCollider(*box->GetComponent<eng::Collider2D>(), {0, 0}, 1),
                  c.inside)
            << c.deg << " degrees";
        world.DestroyImmediate(box);
    }
    // A box around the centre only, well inside the circle.
    eng::Object* centre = Box({0, 0}, {0.5f, 0.5f}, true);
    EXPECT_FALSE(SplashGenerator::checkPointInCollider(*centre->GetComponent<eng::Collider2D>(), {0, 0}, 1));
}

TEST_F(SplashGeneratorTest, DropletsLandAsSilentSplashesAndEverySprayGoes) {
    Box({0, -1}, {30, 1}, true, "floor");
    const Color red(1, 0, 0, 1);
    // Five hard hits in a row, as a blob bouncing along the floor throws them.
    for (int i = 0; i < 5; ++i) ASSERT_NE(Throw(Vec2(-8.0f + 4.0f * i, 0), Vec2(0, -6), red), nullptr);
    EXPECT_EQ(Count("splash_generator"), 5);
    ClearSounds();
    const float took = RunUntilNoSpray(5);
    EXPECT_EQ(Count("splash_generator"), 0) << "sprays left in the scene";
    EXPECT_LT(took, 2.0f);
    EXPECT_GT(SplashesColoured(red), 0) << "the droplets left no splash";
    // Droplet splashes are of strength 2: no "splash", and no spray of their own.
    EXPECT_EQ(Played("splash"), 0);
    EXPECT_EQ(Played("splash_generator"), 0);
}

TEST_F(SplashGeneratorTest, DropletsPassThroughWhatIsNotPaintable) {
    // A plain wall just above the spray, then a paintable ceiling: the drops fly through the wall.
    Box({0, 0.3f}, {10, 0.1f}, false, "wall");
    Box({0, 0.9f}, {10, 0.6f}, true, "ceiling");
    const Color green(0, 1, 0, 1);
    ASSERT_NE(Throw({0, 0}, {0, -8}, green), nullptr);
    RunUntilNoSpray(5);
    EXPECT_EQ(Count("splash_generator"), 0);
    ASSERT_GT(SplashesColoured(green), 0);
    for (Vec2 p : director->SplashNodePositions()) EXPECT_GT(p.y, 0.45f) << "a splash on the plain wall";
}

TEST_F(SplashGeneratorTest, ContactConsumesOnlyDropletsOnAPaintableBlock) {
    eng::Object* block = Box({0, 0}, {2, 2}, true);
    eng::Object* plain = Box({10, 0}, {2, 2}, false);
    plain->GetComponent<eng::Collider2D>()->SetLayer(SplashSurface::kPaintLayer);
    SplashGenerator* spray = Throw({5, 5}, {0, -6}, Color(0, 0, 1, 1));
    ASSERT_NE(spray, nullptr);
    world.Frame(1 / 60.0f);
    eng::ParticleSystem* ps = spray->ps.get();
    ASSERT_NE(ps, nullptr);
    // Near the block's top, near the plain box, far from both.
    const std::vector<eng::Particle> set = {Droplet({0, 1.15f}), Droplet({10, 1.15f}), Droplet({5, 5})};
    ps->SetParticles(set);
    const size_t before = director->splashes.size();

    spray->OnParticleCollision(*plain);
    EXPECT_EQ(ps->particleCount(), 3) << "a box without paint consumed droplets";
    EXPECT_EQ(director->splashes.size(), before);

    spray->OnParticleCollision(*block);
    ASSERT_EQ(ps->particleCount(), 2);
    EXPECT_EQ(ps->particles()[0].position, Vec2(10, 1.15f));
    EXPECT_EQ(ps->particles()[1].position, Vec2(5, 5));
    ASSERT_EQ(director->splashes.size(), before + 1);
    EXPECT_EQ(director->SplashNodePositions().back(), Vec2(0, 1.15f));
}

TEST_F(SplashGeneratorTest, AtMostAHundredDropletsAreHandled) {
    eng::Object* block = Box({0, 0}, {2, 2}, true);
    SplashGenerator* spray = Throw({0, 5}, {0, -6}, Color(0, 0, 1, 1));
    ASSERT_NE(spray, nullptr);
    world.Frame(1 / 60.0f);
    eng::ParticleSystem* ps = spray->ps.get();
    ps->maxParticles = 1000;
    // 150 droplets far from the block, one on it at the end (beyond the hundred read).
    std::vector<eng::Particle> set(150, Droplet({0, 6}));
    for (size_t i = 0; i < set.size(); ++i) set[i].position.x = 0.01f * static_cast<float>(i);
    set.push_back(Droplet({0, 1.1f}));
    ps->SetParticles(set);
    ASSERT_EQ(ps->particleCount(), 151);
    spray->OnParticleCollision(*block);
    ASSERT_EQ(ps->particleCount(), SplashGenerator::kMaxDroplets);
    for (int i = 0; i < SplashGenerator::kMaxDroplets; ++i)
        EXPECT_EQ(ps->particles()[static_cast<size_t>(i)].position, set[static_cast<size_t>(i)].position);
}

TEST_F(SplashGeneratorTest, ColourGoesToTheDropletsAndTheSprayGoesAfterTheLastOne) {
    const Color c(0.2f, 0.4f, 0.6f, 1);
    SplashGenerator* spray = Throw({0, 0}, {0, -6}, c);
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->color, c);
    world.Frame(1 / 60.0f);
    eng::ParticleSystem* ps = spray->ps.get();
    ASSERT_NE(ps, nullptr);
    ASSERT_GT(ps->particleCount(), 0);
    for (const auto& p : ps->particles()) EXPECT_EQ(p.color, c);
    // Emission is over and the droplets are gone: the next physics step removes the spray.
    ps->Stop(eng::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(Count("splash_generator"), 1);
    world.Frame(1 / 60.0f);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(Count("splash_generator"), 0);
}

}  // namespace
