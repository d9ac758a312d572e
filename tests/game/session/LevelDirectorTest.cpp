/*
 * Checks that the level director stacks its pieces downwards and keeps a box at the camera's
 * position. The fixture registers small piece templates of known height, and a test loads a world
 * with a camera, a box and a director that names the pieces to use. Results are read from the
 * director's list of items and from the box's transform.
 */
#include "game/session/LevelDirector.h"

#include "engine/render/Camera.h"
#include "tests/game/effects/EffectsTestWorld.h"

namespace {

class LevelDirectorTest : public EffectsTestWorld {
protected:
    void SetUp() override {
        EffectsTestWorld::SetUp();
        // Both pairs deduce to the same type, a C string and an int, which the braced list needs
        // to be looped over.
        for (auto [name, height] : {std::pair{"test_piece_10", 10}, std::pair{"test_piece_6", 6}})
            eng::Templates::Register(
                name,
                {{"name", name}, {"components", {{{"type", "RectTransform"}, {"sizeDelta", {8, height}}}}}});
        eng::Templates::Register("test_piece_flat", {{"name", "flat"}});
    }
    LevelDirector* Make(eng::Json pieces) {
        Load({{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {1, 2, -10}},
               {"components", {{{"type", "Camera"}}}}},
              {{"name", "box"}, {"id", "box"}},
              {{"name", "director"},
               {"components",
                {{{"type", "LevelDirector"}, {"box", {{"ref", "box"}}}, {"prefab_levelItems", pieces}}}}}});
        // One frame lets the director start and build its stack before the tests look at it.
        Frames(1);
        return world->FindObjectOfType<LevelDirector>();
    }
    std::vector<float> Centres(const LevelDirector& d) const {
        std::vector<float> ys;
        for (const auto& p : d.levelItems) ys.push_back(p->transform().position().y);
        return ys;
    }
};

// The first piece's top edge is at 0. For heights 10 and 6, the first centre is -5 and its bottom
// -10, the next centre is -10 - 3 = -13 and its bottom -16, then -16 - 5 = -21. The whole list is
// repeated three times in order, not each piece three times in a row.
TEST_F(LevelDirectorTest, StacksThePiecesThreeTimesEdgeToEdgeBelowZero) {
    const struct {
        const char* what;
        eng::Json pieces;
        std::vector<float> centres;
    } cases[] = {
        {"10 and 6 high", {"test_piece_10", "test_piece_6"}, {-5, -13, -21, -29, -37, -45}},
        {"one piece", {"test_piece_6"}, {-3, -9, -15}},
        {"nothing to stack", eng::Json::array(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelDirector* d = Make(c.pieces);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Centres(*d), c.centres);
        for (const auto& p : d->levelItems) {
            EXPECT_EQ(p->transform().position().x, 0);
            EXPECT_EQ(p->transform().position().z, 0);
        }
    }
}

TEST_F(LevelDirectorTest, BoxFollowsTheCameraInEveryPhysicsStep) {
    Make(eng::Json::array());
    auto* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    eng::Object* box = world->Find("box");
    Frames(2, 0.02f);
    EXPECT_EQ(box->transform().position(), eng::Vec3(1, 2, -10));
    cam->transform().SetPosition(eng::Vec3(-3, 40, -12));
    // One frame of 0.02 s is enough for the box to catch up. It takes over all three coordinates,
    // the camera's depth included.
    Frames(1, 0.02f);
    EXPECT_EQ(box->transform().position(), eng::Vec3(-3, 40, -12));
}

TEST_F(LevelDirectorTest, APieceWithoutARectangleIsNamedAndStackedFlat) {
    LevelDirector* d = Make({"test_piece_flat", "test_piece_10"});
    EXPECT_EQ(Logged("director: LevelDirector: piece 'test_piece_flat' has no RectTransform"), 1);  // once
    // The flat piece counts as zero high: it sits at 0, the next piece is centred at -5 with its
    // bottom at -10, and there the second flat one sits. The message comes once although the piece
    // is used three times.
    EXPECT_EQ(Centres(*d), (std::vector<float>{0, -5, -10, -15, -20, -25}));
}

}  // namespace
