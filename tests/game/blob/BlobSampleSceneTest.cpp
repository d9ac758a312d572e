#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/blob/Bubl.h"
#include "game/blob/CameraController.h"
#include "tests/game/blob/BlobTestSupport.h"

using namespace eng;

namespace {

// The blob sample scene as the program runs it: the blob drops from the start marker onto the floor, rolls
// right while the right half of the screen is held, and the camera follows.
TEST(BlobSampleScene, DropsRollsRightWhileTouchedAndTheCameraFollows) {
    Input::State().Clear();
    blob_test::ScreenSizeFor screen(640, 360);
    World w;
    std::string error;
    ASSERT_TRUE(SceneLoader::Load(w, "sample_blob", &error)) << error;
    for (int i = 0; i < 60; ++i) w.Frame(1 / 60.f);
    Bubl* b = w.FindObjectOfType<Bubl>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->allowMove);  // it has landed
    EXPECT_EQ(w.FindWithTag("StartPosition"), nullptr);
    const float landedX = b->transform().position().x;
    EXPECT_NEAR(landedX, -4, 0.5f);

    Input::State().TouchDown(0, {500, 100});
    for (int i = 0; i < 60; ++i) w.Frame(1 / 60.f);
    const float rolledX = b->transform().position().x;
    EXPECT_GT(rolledX, landedX + 2);
    EXPECT_LE(b->gameObject().GetComponent<Rigidbody2D>()->velocity().x, Bubl::max_add_speed_move + 1e-4f);
    EXPECT_LT(b->gameObject().GetComponent<Rigidbody2D>()->angularVelocity(), 0);  // rolling clockwise

    Input::State().BeginFrame();
    Input::State().TouchUp(0);
    Input::State().BeginFrame();  // the lifted finger is gone
    for (int i = 0; i < 30; ++i) w.Frame(1 / 60.f);
    EXPECT_FALSE(b->moved_in_last_iteration);

    Object* cam = Camera::main() ? &Camera::main()->gameObject() : nullptr;
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<CameraController>(), nullptr);
    EXPECT_GT(cam->transform().position().x, landedX + 1);  // it glided after the blob
    Input::State().Clear();
}

}  // namespace
