// The blob's real template against a real block wall, under gravity: how the steering's spin and the paint's
// friction carry a blob held into a wall. Holding into a wall crawls the blob up it, slowly; levels are
// closed below by "Beyond" zones (the level checker wants them) for a blob that goes over an outer wall.
#include <gtest/gtest.h>

#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;
using namespace blob_test;

namespace {

// Holds the steering one way every physics step, as the blob director does while the screen is touched.
class HoldSteering : public Component {
public:
    Bubl* blob = nullptr;
    bool toRight = true;
    void FixedUpdate() override {
        if (blob && blob->gameObject().activeSelf()) blob->Move(toRight);
    }
};

struct Climb {
    float rise;      // height gained over the hold
    float topSpeed;  // fastest upward speed seen
};

// A floor and a 20-unit wall at x 2 of the block template; the blob starts on the floor and is held
// towards the wall for `seconds`.
Climb HoldIntoWall(float seconds) {
    World w;
    Calls calls;
    LinkAll(w, calls);
    Physics2D::Of(w).SetGravity({0, -9.81f});
    auto block = [&](Vec2 at, Vec2 size) {
        Object* o = Instantiate(TemplateRef{"block"});
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(Vec3(size.x, size.y, 1));
    };
    block({0, -0.5f}, {8, 1});
    block({2.5f, 10}, {1, 20});
    Object* o = Instantiate(TemplateRef{"bubl"});
    Bubl* b = o->GetComponent<Bubl>();
    b->skin_from_skin_manager = false;
    b->SetState(StateBubl::LIVE);
    b->SetStartPosition({0, 0.6f});
    auto* hold = w.CreateObject("hold")->AddComponent<HoldSteering>();
    hold->blob = b;
    auto* rb = o->GetComponent<Rigidbody2D>();
    for (int i = 0; i < 30; ++i) w.Frame(1.0f / 60);  // settle on the floor
    const float y0 = rb->position().y;
    Climb c{0, 0};
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        w.Frame(1.0f / 60);
        c.topSpeed = std::max(c.topSpeed, rb->velocity().y);
    }
    c.rise = rb->position().y - y0;
    return c;
}

TEST(BlobWallClimb, HoldingIntoAWallCrawlsUpItSlowly) {
    const Climb c = HoldIntoWall(10);
    std::printf("climbed %.2f units in 10 s (%.2f units/s), top upward speed %.2f\n", c.rise, c.rise / 10,
                c.topSpeed);
    // It does climb (the paint sticks and the spin drags it up), but slowly: a player holding into a wall
    // sees it creep, and a 10-unit wall takes the better part of half a minute.
    EXPECT_GT(c.rise, 1.0f);
    EXPECT_LT(c.rise / 10, 0.8f);
    EXPECT_LT(c.topSpeed, 2.0f);
}

}  // namespace
