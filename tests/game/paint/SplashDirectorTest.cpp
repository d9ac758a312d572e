/*
 * Exercises the splash director from single hits up to thousands of random ones. A hit either
 * reuses a close splash, keeping its colour, or builds a node that carries the position, scale and
 * rotation with the sprite object as its child; the director's list holds the sprite objects. The
 * tests pin down the thresholds for reuse, size, sound and glow, then the removal of crowded
 * splashes out of view. Lookups through the index are checked against a plain walk over the same
 * splashes.
 */
#include "game/paint/SplashDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/paint/Pancake.h"
#include "game/paint/Spash.h"
#include "game/paint/Tint.h"
#include "tests/game/paint/PaintFixture.h"

using eng::Color;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

class SplashDirectorTest : public PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        director = MakeDirector();
        block = MakeBlock(TypeBlockSplashed::STATIC);
        // One frame starts the director, so the tests below work with a running one.
        world.Frame(1 / 60.f);
    }
    // Steps from the registered sprite object up to its node, where placement and parent are
    // found; an index out of range throws.
    Object* Node(size_t i) { return director->splashes.at(i)->parent(); }
    SplashDirector* director = nullptr;
    TestBlock* block = nullptr;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
};

TEST_F(SplashDirectorTest, ZeroImpactMakesNothing) {
    director->AddSplash({1, 1}, red, {0, 0}, block, true);
    EXPECT_TRUE(director->splashes.empty());
    EXPECT_EQ(Count("gen") + Count("pc") + Count("blot"), 0);
}

// Pins the reuse distance between 0.6, which is reused, and 0.685, which is not.
TEST_F(SplashDirectorTest, CloseHitReusesTheSplashAndItsColour) {
    director->AddSplash({0, 0}, red, {0, 1}, block, false);
    ASSERT_EQ(director->splashes.size(), 1u);
    ClearSounds();
    // The result is the colour on the wall, not the one asked for. Strength 9 would sound on a new
    // splash, so silence shows that none was made.
    EXPECT_EQ(director->CreateSplash({0.6f, 0}, green, {0, 9}, block), red);
    EXPECT_EQ(director->splashes.size(), 1u);
    EXPECT_TRUE(Sounds().empty());
    // A hard hit there still sprays and splats, in the colour already on the wall.
    director->AddSplash({0, 0.6f}, green, {0, 9}, block, true);
    EXPECT_EQ(director->splashes.size(), 1u);
    ASSERT_EQ(Count("gen"), 1);
    EXPECT_EQ(Count("pc"), 1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"splash_generator"});
    // The pancake takes the colour CreateSplash handed back, although the hit was green.
    EXPECT_EQ(world.FindObjectOfType<Kiv::Pancake>()->color, red);
    // 0.685 away is not close.
    director->CreateSplash({0.685f, 0}, green, {0, 1}, block);
    EXPECT_EQ(director->splashes.size(), 2u);
}

TEST_F(SplashDirectorTest, SizeClassesScaleAndSound) {
    struct Case {
        float m;
        const char* sprite;  // null: the random small/medium rule
        float scale;
        bool sound;
    };
    // The scale is 1.4 + (m - 0.4) / 15.6 with m held between 0.4 and 16. So 8.2 gives 1.4 + 7.8 /
    // 15.6 = 1.9, 16 gives 2.4, and 40 gives no more than that. The size limits are exclusive:
    // exactly 7 is still the middle sprite, and exactly 2 still falls under the random rule and
    // stays silent.
    const Case cases[] = {{7.0001f, "splash_3", 1.4f + 6.6001f / 15.6f, true},
                          {7, "splash_2", 1.4f + 6.6f / 15.6f, true},
                          {2.0001f, "splash_2", 1.4f + 1.6001f / 15.6f, true},
                          {2, nullptr, 1.4f + 1.6f / 15.6f, false},
                          {0.4f, nullptr, 1.4f, false},
                          {0.1f, nullptr, 1.4f, false},
                          {8.2f, "splash_3", 1.9f, true},
                          {16, "splash_3", 2.4f, true},
                          {40, "splash_3", 2.4f, true}};
    float x = 0;
    for (const Case& c : cases) {
        ClearSounds();
        // Three units apart is beyond the reuse distance, so each case gets a new splash.
        x += 3;
        director->CreateSplash({x, 0}, red, {0, c.m}, block);
        Object* sprite = director->splashes.back().get();
        ASSERT_NE(sprite, nullptr);
        if (c.sprite)
            EXPECT_EQ(sprite->name(), c.sprite) << c.m;
        else
            EXPECT_TRUE(sprite->name() == "splash_1" || sprite->name() == "splash_2") << c.m;
        EXPECT_NEAR(sprite->parent()->transform().localScale().x, c.scale, 1e-5) << c.m;
        EXPECT_EQ(Played("splash"), c.sound ? 1 : 0) << c.m;
        EXPECT_EQ(sprite->parent()->transform().position(), Vec3(x, 0, 0));
        // The sprite sits at its node's origin, so both report the hit point.
        EXPECT_EQ(sprite->transform().position(), Vec3(x, 0, 0));
        EXPECT_EQ(sprite->GetComponent<Spash>()->GetColor(), red);
    }
}

TEST_F(SplashDirectorTest, SmallRuleDrawsBothAndRotationsCoverTheCircle) {
    std::set<std::string> names;
    std::set<int> angles;
    for (int i = 0; i < 200; ++i) {
        // The spacing of 2 rules out reuse, so each pass draws a new sprite and rotation.
        director->CreateSplash({i * 2.0f, 0}, red, {0, 1}, block);
        names.insert(director->splashes.back()->name());
        angles.insert(
            static_cast<int>(std::lround(Node(director->splashes.size() - 1)->transform().localRotation())));
    }
    EXPECT_EQ(names, (std::set<std::string>{"splash_1", "splash_2"}));
    // Steps of 10 degrees from -90 to 260 give 350 / 10 + 1 = 36 different angles.
    EXPECT_EQ(angles.size(), 36u);
    EXPECT_EQ(*angles.begin(), -90);
    EXPECT_EQ(*angles.rbegin(), 260);
}

TEST_F(SplashDirectorTest, DynamicBlocksCarryTheirSplashes) {
    TestBlock* moving = MakeBlock(TypeBlockSplashed::DYNAMIC, {10, 0});
    director->CreateSplash({10.5f, 0}, red, {0, 9}, moving);
    director->CreateSplash({0, 0}, red, {0, 9}, block);
    // A splash on a moving block hangs under the block's object; one on a static block has a node
    // without a parent.
    EXPECT_EQ(Node(0)->parent(), &moving->gameObject());
    EXPECT_EQ(Node(1)->parent(), nullptr);
    moving->transform().SetPosition(Vec3(20, 5, 0));
    // The hit was 0.5 right of the block at x = 10, so with the block at 20 the splash is at 20.5.
    EXPECT_NEAR(Node(0)->transform().position().x, 20.5f, 1e-5);
    // Reuse follows the block to where it is now.
    EXPECT_EQ(director->FindReusable({20.5f, 5}), director->splashes[0].get());
    // The place the block has left must not answer any more, so a position remembered from the hit
    // is not enough for the lookup.
    EXPECT_EQ(director->FindReusable({10.5f, 0}), nullptr);
}

TEST_F(SplashDirectorTest, GlowSpacing) {
    director->CreateSplash({0, 0}, red, {0, 3}, block);
    ASSERT_EQ(director->backLights.size(), 1u);
    Color c;
    ASSERT_TRUE(Tint::Get(*director->backLights[0], c));
    // The glow takes the splash's colour with a faint alpha of its own, in place of the template's
    // 0.8.
    EXPECT_EQ(c, Color(1, 0, 0, 0.11f));
    // The glow is 2.4 times the splash's scale, here (1.4 + 2.6 / 15.6) * 2.4 = 3.76.
    EXPECT_NEAR(director->backLights[0]->transform().localScale().x, (1.4f + 2.6f / 15.6f) * 2.4f, 1e-5);
    // A glow is added only when no other is near: 4.6 from the first is too close, 4.7 is far
    // enough.
    director->CreateSplash({4.6f, 0}, red, {0, 3}, block);
    EXPECT_EQ(director->backLights.size(), 1u);
    director->CreateSplash({0, 4.7f}, red, {0, 3}, block);
    EXPECT_EQ(director->backLights.size(), 2u);
}

TEST_F(SplashDirectorTest, RemoveSplashOnlyForRegistered) {
    director->CreateSplash({0, 0}, red, {0, 3}, block);
    Object* stray = world.CreateObject("stray");
    // A splash the director never registered is ignored and leaves the list as it was.
    director->RemoveSplash(stray->AddComponent<Spash>());
    EXPECT_EQ(director->splashes.size(), 1u);
    director->RemoveSplash(director->splashes[0]->GetComponent<Spash>());
    EXPECT_TRUE(director->splashes.empty());
    // Removal has to reach the lookup as well as the list, or a later hit would reuse a splash
    // that is gone.
    EXPECT_EQ(director->FindReusable({0, 0}), nullptr);
}

// Clearing with a camera that sees x in [-2.8, 2.8]; splashes at x >= 100 are off screen.
TEST_F(SplashDirectorTest, ClearsOnlyCrowdedOffScreenSplashes) {
    eng::RenderSystem::Install(world, nullptr);
    Object* cam = world.CreateObject("camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(Vec3(0, 0, -10));
    cam->AddComponent<eng::Camera>();
    // Builds node and sprite by hand and registers them, because CreateSplash would reuse a
    // neighbour at 0.6 or less and also choose sprite and rotation at random.
    auto place = [&](Vec2 p) {
        Object* node = world.CreateObject("hand_node");
        node->transform().SetPosition(Vec3(p.x, p.y, 0));
        Object* s = eng::Instantiate({"t_splash_2"}, node);
        s->transform().SetLocalPosition(Vec3(0, 0, 0));
        director->RegisterSplash(*s);
        return s;
    };
    // On screen, crowded: stays.
    Object* seen = place({0, 0});
    place({0.7f, 0});
    place({-0.7f, 0});
    // Off screen with exactly one close neighbour: both stay.
    Object* pairA = place({100, 0});
    place({100.9f, 0});
    // Off screen with two close neighbours: the first is cleared with its node; then each survivor has one.
    Object* crowded = place({200, 0});
    place({200.7f, 0});
    place({199.3f, 0});
    // Taken now because the splash may be freed by the time the node is looked for.
    Object* crowdedNode = crowded->parent();
    // Hung on the node to show that its other children go with it.
    Object* deco = eng::Instantiate({"t_drops"}, crowdedNode);
    // Two seconds of frames, since the clearing happens while frames run and not on registration.
    for (int i = 0; i < 120; ++i) world.Frame(1 / 60.f);
    EXPECT_TRUE(seen->GetComponent<eng::Renderer>()->isVisible());
    // Eight were placed and one is cleared.
    EXPECT_EQ(director->splashes.size(), 7u);
    auto has = [&](Object* o) {
        // Compares addresses without following them, so it also works for a splash that has been
        // destroyed.
        return std::any_of(director->splashes.begin(), director->splashes.end(),
                           [o](const eng::Ref<Object>& r) { return r.get() == o; });
    };
    EXPECT_TRUE(has(seen));
    EXPECT_TRUE(has(pairA));
    EXPECT_FALSE(has(crowded));
    for (auto& o : world.objects()) {
        EXPECT_NE(o.get(), crowdedNode);
        EXPECT_NE(o.get(), deco);
    }
}

// The grid answers exactly as the plain walk, over random hits on static and moving blocks, removals and
// clears.
TEST_F(SplashDirectorTest, IndexMatchesThePlainWalk) {
    TestBlock* moving = MakeBlock(TypeBlockSplashed::DYNAMIC, {5, 5});
    eng::Random rng(99);
    int reused = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec2 p(rng.Range(-20.0f, 20.0f), rng.Range(-20.0f, 20.0f));
        // Moves the block six times in the run, at 250, 750 and so on, taking its splashes along;
        // the comparison right after it would expose an index that still holds their old places.
        if (i % 500 == 250) moving->transform().SetPosition(Vec3(rng.Range(-10.0f, 10.0f), 0, 0));
        // Both lookups run before the hit is painted, so they see the same set of splashes.
        Object* walk = director->FindReusableByWalk(p);
        ASSERT_EQ(director->FindReusable(p), walk) << i;
        if (walk) ++reused;
        // Each tenth hit lands on the moving block, so both kinds of splash are in the index.
        director->CreateSplash(p, red, {0, rng.Range(0.1f, 9.0f)}, i % 10 == 0 ? moving : block);
        if (i % 97 == 0 && !director->splashes.empty()) {
            size_t k = static_cast<size_t>(rng.Range(0, static_cast<int>(director->splashes.size())));
            director->RemoveSplash(director->splashes[k]->GetComponent<Spash>());
        }
        if (i % 50 == 0 && !director->splashes.empty()) {
            Object* probePtr =
                director
                    ->splashes[static_cast<size_t>(rng.Range(0, static_cast<int>(director->splashes.size())))]
                    .get();
            ASSERT_NE(probePtr, nullptr) << i << " of " << director->splashes.size();
            Object& probe = *probePtr;
            ASSERT_EQ(director->_GetAmountOfCloseSplashes(probe, 1), director->CountCloseByWalk(probe, 1));
        }
    }
    // Guards against an empty success: if nearly all lookups found nothing, the two methods would
    // agree without proving much.
    EXPECT_GT(reused, 500);
    // A last pass over the surviving splashes, where the checks in the loop only sampled one at a
    // time.
    for (auto& r : director->splashes)
        ASSERT_EQ(director->_GetAmountOfCloseSplashes(*r, 1), director->CountCloseByWalk(*r, 1));
}

// Uses the base fixture because the splash must exist before there is a director.
TEST_F(PaintFixture, PreplacedSplashesAreRegisteredAtStart) {
    Object* node = world.CreateObject("hand");
    node->transform().SetPosition(Vec3(3, 4, 0));
    Object* s = eng::Instantiate({"t_splash_1"}, node);
    SplashDirector* d = MakeDirector();
    world.Frame(1 / 60.f);
    ASSERT_EQ(d->splashes.size(), 1u);
    EXPECT_EQ(d->splashes[0].get(), s);
    // Half a unit from the node is within reach, so the splash found at start is in the lookup
    // too.
    EXPECT_EQ(d->FindReusable({3.5f, 4}), s);
    EXPECT_EQ(SplashDirector::Current(), d);
}

// The first frame collects splashes already in the world, and these 30 are in the list by then;
// adding them again would give 60.
TEST_F(PaintFixture, PaintBeforeTheDirectorStartsIsNotRegisteredTwice) {
    SplashDirector* d = MakeDirector();
    TestBlock* b = MakeBlock(TypeBlockSplashed::STATIC);
    for (int i = 0; i < 30; ++i) d->CreateSplash({i * 2.0f, 0}, {1, 0, 0, 1}, {0, 5}, b);
    world.Frame(1 / 60.f);
    EXPECT_EQ(d->splashes.size(), 30u);
}
