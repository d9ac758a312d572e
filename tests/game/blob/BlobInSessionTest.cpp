#include <gtest/gtest.h>

#include "game/blob/Bubl.h"
#include "game/blob/BublLinks.h"
#include "game/blob/BulbDirector.h"
#include "game/objects/BlockSplashed.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// The blob in a level run by the real session: it lands on a paintable block and paints it, then a drill
// kills it and the game director ends the session as failed.
class BlobInSession : public SessionTestFixture {
protected:
    void SetUp() override {
        SessionTestFixture::SetUp();
        BublLinks::Reset();
        BulbDirector::LinkSession();
    }
};

TEST_F(BlobInSession, PaintsTheBlockThenDiesOnTheDrillAndTheSessionFails) {
    eng::Json objects = eng::Json::array();
    objects.push_back(
        {{"name", "directors"}, {"components", {{{"type", "BulbDirector"}, {"prefab_bulb", "bubl"}}}}});
    objects.push_back(At("StartPosition", 0, 3));
    eng::Json floor = At("block", 0, 0, "floor");
    floor["scale"] = {6, 1};
    objects.push_back(floor);
    objects.push_back(At("drill", 2.5f, 1.1f, "drill"));
    std::vector<SplashSurface*> painted;
    auto& links = BublLinks::Get();
    links.hasSplashDirector = [] { return true; };
    links.addSplash = [&](eng::Vec2, eng::Color, eng::Vec2, SplashSurface* block, bool) {
        painted.push_back(block);
    };
    GameDirector* gd = StartLevel("level_1", objects);
    ASSERT_NE(gd, nullptr);
    Run(1.5);
    Bubl* b = world->FindObjectOfType<Bubl>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->allowMove);
    ASSERT_FALSE(painted.empty());  // the landing painted the floor
    EXPECT_EQ(painted[0], Named<BlockSplashed>("floor"));
    EXPECT_FALSE(gd->endScheduled());

    eng::Input::State().TouchDown(0, {static_cast<float>(eng::Input::screenWidth()) - 1, 10});
    // Until it has rolled right into the drill (the failed session reloads the level 1.5 s later).
    for (int i = 0; i < 180 && b->gameObject().activeSelf(); ++i) Frame();
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_TRUE(gd->endScheduled());
    EXPECT_TRUE(gd->level_failed);
}

}  // namespace
