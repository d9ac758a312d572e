#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/objects/Utils.h"
#include "game/objects/Vector2Extension.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

struct BublLook : ::testing::Test {
    World w;
    Calls calls;
    Bubl* b = nullptr;
    Rigidbody2D* rb = nullptr;
    Object* visible = nullptr;
    void SetUp() override {
        LinkAll(w, calls);
        b = MakeBlob(w, {0, 0}, /*withVisible=*/true);
        rb = b->gameObject().GetComponent<Rigidbody2D>();
        visible = b->bubl_visible.get();
        ASSERT_NE(visible, nullptr);
    }
    // One frame of `dt` at velocity v (the velocity is set again after the step, as physics leaves it).
    void FrameAt(Vec2 v, float dt = 0.02f) {
        rb->SetVelocity(v);
        w.Frame(dt);
        rb->SetVelocity(v);
    }
};

TEST_F(BublLook, CreatedFromItsTemplateAndTintedWithTheThemeColour) {
    EXPECT_FLOAT_EQ(b->scale_visible_ethalon, 2);
    EXPECT_FLOAT_EQ(b->trail_width_ethalon, 0.8f);
    EXPECT_EQ(visible->transform().parent(), nullptr);  // its own object, not the blob's child
    // No blob director in this level: white, and the sprite keeps its template colour.
    EXPECT_EQ(b->colorBubl, Color::White());
    EXPECT_EQ(visible->GetComponent<SpriteRenderer>()->color, Color::White());
}

// 1/60 s frames over 0.02 s steps: one frame in six runs no step. The visible part is drawn between the last
// two steps, so it moves every frame; the blob's own pose is the stepped one, which logic and replays read.
TEST_F(BublLook, TheVisiblePartMovesEveryFrameWhileTheBodyKeepsItsSteppedPose) {
    World ref;
    Calls refCalls;
    LinkAll(ref, refCalls);
    Bubl* rb2 = MakeBlob(ref, {0, 0});  // the same blob with nothing drawn
    Rigidbody2D* refBody = rb2->gameObject().GetComponent<Rigidbody2D>();
    rb->SetVelocity({6, 0});
    refBody->SetVelocity({6, 0});
    // Under way: the drawn pose trails by less than a step, so it starts to move with the first step.
    for (int i = 0; i < 2; ++i) {
        w.Frame(1 / 60.f);
        ref.Frame(1 / 60.f);
    }
    float lastX = visible->transform().position().x;
    int stillSteps = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const uint64_t steps = w.time().stepCount;
        const Vec3 pose = b->transform().position();
        w.Frame(1 / 60.f);
        ref.Frame(1 / 60.f);
        if (w.time().stepCount == steps) {
            ++stillSteps;
            EXPECT_EQ(b->transform().position(), pose) << frame;
        }
        const float x = visible->transform().position().x;
        EXPECT_GT(x, lastX + 0.05f) << frame;  // 6 units/s: 0.1 a frame
        lastX = x;
        EXPECT_EQ(b->transform().position(), rb2->transform().position()) << frame;
        EXPECT_EQ(rb->position(), refBody->position()) << frame;
    }
    EXPECT_EQ(stillSteps, 5);
}

TEST_F(BublLook, TurnsWithTheMotionAndBackAtRest) {
    struct Case {
        Vec2 v;
        float angle;
    };
    for (Case c :
         {Case{{0, 3}, 90}, Case{{-3, 0}, 180}, Case{{0, -3}, -90}, Case{{3, 3}, 45}, Case{{0, 0}, 0}}) {
        FrameAt(c.v);
        EXPECT_NEAR(std::remainder(visible->transform().rotation() - c.angle, 360.0f), 0, 1e-3f)
            << c.v.x << "," << c.v.y;
        EXPECT_NEAR(b->prev_angle, c.angle, 1e-3f);
    }
}

TEST_F(BublLook, StretchesAlongTheMotionWithinBounds) {
    // Linear stretch curve: at speed 10 or more g = 0.5, sx = 1.5 -> 1.4, sy = 0.8.
    struct Case {
        float speed, hit, sx, sy;
    };
    for (Case c : {Case{0, 0, 1, 1}, Case{5, 0, 1.25f, 0.9f}, Case{10, 0, 1.4f, 0.8f},
                   Case{40, 0, 1.4f, 0.8f}, Case{0, 0.6f, 1.4f, 0.6f}, Case{0, -2, 0.6f, 1.4f}}) {
        b->add_hit_scale = c.hit;
        FrameAt({c.speed, 0});
        EXPECT_NEAR(visible->transform().localScale().x, c.sx * 2, 1e-5f) << c.speed << " hit " << c.hit;
        EXPECT_NEAR(visible->transform().localScale().y, c.sy * 2, 1e-5f) << c.speed << " hit " << c.hit;
        EXPECT_NEAR(visible->GetComponent<TrailRenderer>()->widthMultiplier, c.sy * 0.8f, 1e-5f);
    }
}

TEST_F(BublLook, ImpactDeformationStrengthAndLength) {
    b->HitForDiform(2.9f);
    EXPECT_TRUE(b->enable_hit_diform);
    EXPECT_EQ(b->last_hit_mag, -1);

    struct Case {
        float mag, seconds, factor;
    };
    for (Case c : {Case{3, 0.4375f, 0.1125f}, Case{16, 0.6f, 0.6f}, Case{40, 0.6f, 0.6f}}) {
        ASSERT_TRUE(b->enable_hit_diform);
        b->HitForDiform(c.mag);
        EXPECT_FALSE(b->enable_hit_diform);
        // With a linear curve the first step gives curve(seconds) * factor.
        EXPECT_NEAR(b->add_hit_scale, c.seconds * c.factor, 1e-6f) << c.mag;
        b->HitForDiform(100);  // ignored while one runs
        EXPECT_EQ(b->last_hit_mag, c.mag);
        int frames = 0;
        while (!b->enable_hit_diform && frames < 100) {
            w.Frame(0.01f);
            ++frames;
        }
        // Frames of 0.01 s until the remaining time drops below zero.
        EXPECT_NEAR(frames, std::floor(c.seconds / 0.01f) + 1, 1) << c.mag;
    }
}

TEST_F(BublLook, ADeformationCutShortByDeathFinishesAfterRevival) {
    b->HitForDiform(16);
    w.Frame(0.1f);
    b->setLife(false);
    EXPECT_FALSE(b->enable_hit_diform);
    const float left = b->dt_hit_diform;
    b->Resurrect();
    EXPECT_FALSE(b->enable_hit_diform);
    EXPECT_NEAR(b->add_hit_scale, b->curve_hit_diform.Evaluate(left) * 0.6f, 1e-6f);
    for (int i = 0; i < 60; ++i) w.Frame(0.02f);
    EXPECT_TRUE(b->enable_hit_diform);
}

TEST_F(BublLook, TrailFadesWithSpeedFromAlphaReadOnce) {
    struct Case {
        float speed, alpha;
    };
    for (Case c : {Case{0, 0}, Case{2.5f, 0.25f}, Case{5, 0.5f}, Case{50, 0.5f}}) {
        FrameAt({c.speed, 0});
        EXPECT_NEAR(visible->GetComponent<TrailRenderer>()->startColor.a, c.alpha, 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(b->alpha_trail_ethalon, 0.5f);
    }
}

TEST_F(BublLook, TheEyeOrbitsAtItsDistanceAndLooksAhead) {
    Transform* eye = visible->transform().Find("cont_eye");
    ASSERT_NE(eye, nullptr);
    // A long frame turns the eye fully: world direction of the eye = direction of motion.
    FrameAt({0, 4}, 0.25f);
    EXPECT_NEAR(b->max_dist_from_center_to_yey, 0.3f, 1e-6f);
    EXPECT_NEAR(b->prev_global_angle_eye, 90, 1e-3f);
    Vec2 world = eye->position().xy() - visible->transform().position().xy();
    EXPECT_NEAR(std::atan2(world.y, world.x) * kRad2Deg, 90, 1e-2f);
    EXPECT_NEAR(eye->localPosition().xy().Length(), 0.3f, 1e-5f);

    // A short frame: the eye moves a tenth of the way (t = 0.02 * 5), taking the short way round.
    FrameAt({-4, -0.01f}, 0.02f);  // almost -180
    EXPECT_NEAR(b->prev_global_angle_eye, 90 + 0.1f * (180.14f - 90), 0.05f);
}

}  // namespace
