#include <gtest/gtest.h>

#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/objects/BlockSplashed.h"
#include "game/paint/SplashDirector.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// The blob in a level run by the real session: it lands on a paintable block and paints it, then a drill
// kills it and the game director ends the session as failed.
class BlobInSession : public SessionTestFixture {};

TEST_F(BlobInSession, PaintsTheBlockThenDiesOnTheDrillAndTheSessionFails) {
    eng::Json objects = eng::Json::array();
    objects.push_back(
        {{"name", "directors"}, {"components", {{{"type", "BulbDirector"}, {"prefab_bulb", "bubl"}}}}});
    objects.push_back(At("StartPosition", 0, 3));
    eng::Json floor = At("block", 0, 0, "floor");
    floor["scale"] = {6, 1};
    objects.push_back(floor);
    objects.push_back(At("drill", 2.5f, 1.1f, "drill"));
    GameDirector* gd = StartLevel("level_1", objects);
    ASSERT_NE(gd, nullptr);
    Run(1.5);
    Bubl* b = world->FindObjectOfType<Bubl>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->allowMove);
    // The landing painted the floor: the level's splash director holds a splash on it.
    SplashDirector* paint = SplashDirector::Current();
    ASSERT_NE(paint, nullptr);
    ASSERT_FALSE(paint->splashes.empty());
    eng::Object* first = paint->splashes[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform().position().x, 0, 3);  // within the floor (6 wide)
    EXPECT_FALSE(gd->endScheduled());

    eng::Input::State().TouchDown(0, {static_cast<float>(eng::Input::screenWidth()) - 1, 10});
    // Until it has rolled right into the drill (the failed session reloads the level 1.5 s later).
    for (int i = 0; i < 180 && b->gameObject().activeSelf(); ++i) Frame();
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_TRUE(gd->endScheduled());
    EXPECT_TRUE(gd->level_failed);
}

}  // namespace
