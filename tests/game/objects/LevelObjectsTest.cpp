/*
 * Exercises the objects placed in a level: moving tubes, rotors, blocks, stars, coins and the end
 * point. The first two tests call static functions with plain numbers and need no world. The
 * others describe objects as JSON, start a level from them, let simulated time pass and then
 * inspect the components found by name. Overrides, tags and the chosen theme have to be in place
 * before StartLevel, since the objects take them up as the level starts.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/BlockSplashed.h"
#include "game/objects/KinematicTubeMoved.h"
#include "game/objects/ObjectRotated.h"
#include "game/objects/TubeMoved.h"
#include "game/paint/ColorThemesManager.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// The code is the prefix followed by each coordinate times ten with its fraction cut off. So
// (1.25, -3.07) gives 12 and -30, joined without a separator as "L12-30". Cutting towards zero
// turns -0.05 into 0 with no minus sign, hence "L00".
TEST(StarCoinCode, TruncatesTowardsZeroAndKeepsTheSign) {
    const std::pair<eng::Vec2, const char*> cases[] = {
        {{1.25f, -3.07f}, "L12-30"}, {{-0.05f, 0.09f}, "L00"},   {{-1, 2}, "L-1020"},
        {{0.19f, -0.19f}, "L1-1"},   {{123.456f, 7}, "L123470"},
    };
    for (auto [pos, code] : cases) EXPECT_EQ(StarCoin::MakeCode("L", pos), code) << pos.x << "," << pos.y;
}

TEST(TubeStep, EvenSpeedLegAndExactLanding) {
    const auto flat = eng::AnimationCurve::Constant(0, 1, 1);
    const eng::Vec2 p1{0, 0}, p2{4, 0};
    const float speed = (p1 - p2).Length() / 2;  // points 4 apart, time 2
    EXPECT_FLOAT_EQ(speed, 2);
    // The direction flag is passed by reference: false means heading for p2, and Step flips it on
    // arrival.
    bool toP1 = false;
    eng::Vec2 p = p1;
    int steps = 0;
    bool arrived = false;
    // The limit of 1000 steps keeps the test from hanging if the tube never arrives.
    while (!arrived && steps < 1000) {
        p = TubeMoved::Step(p, p1, p2, toP1, flat, speed, 0.02f, &arrived);
        ++steps;
    }
    EXPECT_EQ(p, p2);            // lands exactly
    EXPECT_TRUE(toP1);           // and heads back
    // At speed 2 a step of 0.02 s covers 0.04, so 4 units take 100 steps. One step of slack allows
    // for rounding in the repeated float additions.
    EXPECT_NEAR(steps, 100, 1);  // a leg takes 2 s
    p = TubeMoved::Step(p, p1, p2, toP1, flat, speed, 0.02f);
    // The first step back covers the same 0.04: 4 - 0.04 = 3.96.
    EXPECT_NEAR(p.x, 3.96f, 1e-5);
    // Equal points: no motion, no division by zero.
    bool t = true;
    EXPECT_EQ(TubeMoved::Step({1, 1}, {1, 1}, {1, 1}, t, flat, 0, 0.02f), eng::Vec2(1, 1));
}

class LevelObjectsTest : public SessionTestFixture {};

TEST_F(LevelObjectsTest, KinematicTubeOnceStopsAtItsFirstArrival) {
    eng::Json tube = At("kinematic_tube", 0, 0, "kt");
    // The curve holds the value 1 from start to end, so it does not vary the speed along the leg.
    tube["overrides"] = {
        {"KinematicTubeMoved",
         {{"repeated", false}, {"first_p1", true}, {"curve_move", {{"keys", {{0, 1}, {1, 1}}}}}}}};
    StartLevel("level_1", {tube});
    auto* mover = Named<KinematicTubeMoved>("kt");
    ASSERT_NE(mover, nullptr);
    // Start it at point 2: it goes to point 1 once and stays.
    mover->body->SetPosition(mover->pos_2);
    Run(3.0);
    EXPECT_FALSE(mover->enable_moving);
    EXPECT_NEAR((mover->body->position() - mover->pos_1).Length(), 0, 1e-4);
    // A further second shows that the tube has really stopped and does not set off towards point 2
    // again.
    Run(1.0);
    EXPECT_NEAR((mover->body->position() - mover->pos_1).Length(), 0, 1e-4);
    EXPECT_EQ(world->Find("p_1"), nullptr);  // markers are removed
}

TEST_F(LevelObjectsTest, RotorTurnsFromItsAuthoredAngle) {
    eng::Json rotor = At("rotor", 0, 0, "r");
    rotor["rotation"] = 45;
    StartLevel("level_1", {rotor});
    auto* r = Named<ObjectRotated>("r");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->rb->isKinematic());
    Run(3.0);
    // The turn is added to the authored 45 degrees: 90 more after three seconds gives 135. A rotor
    // that began from zero would stand at 90.
    EXPECT_NEAR(r->curAngle, 45 + 90, 1.0);
    // The body's angle may be negative or beyond a full turn; adding two turns before fmod brings
    // it into 0 to 360 so it can be compared.
    EXPECT_NEAR(std::fmod(r->rb->rotation() + 720, 360), 45 + 90, 1.5);
}

TEST_F(LevelObjectsTest, BlocksTakeTheThemeBackgroundAndATagAndMaskTheirPaint) {
    // Has to be set before the level starts, because the blocks are tinted from it then.
    GD::Instance().index_current_color_theme = 2;  // the player's choice of theme
    eng::Json tagged = At("block", 3, 0, "tagged");
    tagged["tag"] = "Wall";
    StartLevel("level_1", {At("block", 0, 0, "plain"), tagged, At("block_dynamic", 6, 0, "moving")});
    eng::Object* plain = world->Find("plain");
    // A block without an authored tag becomes "Block", while one that has a tag keeps it.
    EXPECT_EQ(plain->tag(), "Block");
    EXPECT_EQ(world->Find("tagged")->tag(), "Wall");
    ColorThemesManager* themes = ColorThemesManager::Instance();
    ASSERT_NE(themes, nullptr);
    const eng::Color bg = themes->colorConts[2].bg;
    EXPECT_NE(bg, themes->colorConts[1].bg);  // the choice shows
    auto* sprite = plain->GetComponent<eng::SpriteRenderer>();
    EXPECT_EQ(sprite->color, bg.WithAlpha(0.85f));
    auto* mask = plain->GetComponent<eng::SpriteMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->sprite(), sprite->sprite());
    EXPECT_TRUE(mask->isCustomRangeActive);
    // A static block limits its mask to a sorting range that ends at this layer and order. The
    // dynamic block below has a sorting group instead and leaves the custom range off.
    EXPECT_EQ(mask->frontSortingLayerName, "splash static");
    EXPECT_EQ(mask->frontSortingOrder, 10);
    eng::Object* moving = world->Find("moving");
    EXPECT_EQ(moving->GetComponent<BlockSplashed>()->type, TypeBlockSplashed::DYNAMIC);
    auto* group = moving->GetComponent<eng::SortingGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingLayerName(), "objects dynamic");
    EXPECT_FALSE(moving->GetComponent<eng::SpriteMask>()->isCustomRangeActive);
}

// A body tagged `tag` dropped onto a trigger.
eng::Json Dropper(const std::string& name, const std::string& tag, float x, float y) {
    // Without gravity the body stays where the test puts it, so contact with a trigger depends on
    // the positions alone.
    return {
        {"name", name},
        {"tag", tag},
        {"position", {x, y}},
        {"components",
         {{{"type", "Rigidbody2D"}, {"gravityScale", 0}}, {{"type", "CircleCollider2D"}, {"radius", 0.3}}}}};
}

// One ball visits the triggers in a fixed order: star while untagged, closed end point, coin,
// star, end point again. The triggers stand 3 apart and the ball's radius is 0.3, so each move
// leaves one before entering the next. Taking the star is what opens the end point.
TEST_F(LevelObjectsTest, TriggersReactOnlyToTheBlobAndOnlyOnce) {
    GameDirector* gd =
        // The level's own blob starts far away: the ball plays its part.
        StartLevel("level_1",
                   {At("star", 0, 0, "star"), At("star_coin", 3, 0, "coin"), At("EndPoint", 6, 0, "end"),
                    Dropper("ball", "Untagged", 0, 0), At("StartPosition", -100, 100)});
    Run(0.1);
    EXPECT_FALSE(Named<Star>("star")->IsFinished());
    // The blob enters the closed end point: nothing, and nothing remembered.
    eng::Object* ball = world->Find("ball");
    // From here on the ball counts as the blob. The earlier overlap with the star is not made up
    // for; the ball must enter it afresh.
    ball->SetTag("Bubl");
    ball->transform().SetPosition(eng::Vec2(6, 0));
    Run(0.1);
    EXPECT_FALSE(Named<EndLevelPoint>("end")->IsFinished());
    ball->transform().SetPosition(eng::Vec2(3, 0));
    Run(0.1);
    EXPECT_EQ(gd->codeTakenStars.size(), 1u);
    ball->transform().SetPosition(eng::Vec2(0, 0));
    Run(0.1);
    EXPECT_TRUE(Named<Star>("star")->IsFinished());
    EXPECT_TRUE(Named<EndLevelPoint>("end")->IsOpen());
    // The second entry succeeds, which shows that the early visit to the closed end point did not
    // use it up.
    ball->transform().SetPosition(eng::Vec2(6, 0));
    Run(0.1);
    EXPECT_TRUE(Named<EndLevelPoint>("end")->IsFinished());
    EXPECT_TRUE(gd->endScheduled());
    EXPECT_FALSE(gd->level_failed);
    Run(1.0);
    EXPECT_EQ(world->Find("coin"), nullptr);  // gone 1 s after it was taken
}

}  // namespace
