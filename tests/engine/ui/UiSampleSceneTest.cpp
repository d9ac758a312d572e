// The UI sample scene loads from data, draws at two resolutions, and its buttons take presses fed from input.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputState.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;

namespace {

struct UiSampleSceneTest : ::testing::Test {
    void TearDown() override { Screen::SetSize(540, 960); }
};

Button* FindButton(World& w, const char* name) {
    Object* o = w.Find(name);
    return o ? o->GetComponent<Button>() : nullptr;
}

}  // namespace

TEST_F(UiSampleSceneTest, LoadsAndItsButtonsTakePressesFromInput) {
    Screen::SetSize(540, 960);
    World w;
    std::string error;
    ASSERT_TRUE(SceneLoader::Load(w, "sample_ui", &error)) << error;
    UiSystem* ui = w.GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    Button* play = FindButton(w, "BtnPlay");
    Button* settings = FindButton(w, "BtnSettings");
    ASSERT_TRUE(play && settings);
    EXPECT_EQ(settings->transition, ButtonTransition::Scale);
    int plays = 0, settingsPresses = 0;
    play->AddListener([&] { ++plays; });
    settings->AddListener([&] { ++settingsPresses; });

    // Both buttons sit side by side in the panel's lower half, inside the screen.
    Rect p = play->gameObject().GetComponent<RectTransform>()->screenRect();
    Rect s = settings->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(p.x + p.width, s.x);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(s.x + s.width, 540);
    EXPECT_NEAR(p.width, 360 * 0.5f, 0.01f);  // 540x960 is half the reference size

    // Frames of input as the input system polls them: finger 0 taps Play, finger 1 steers the game.
    InputState in;
    in.BeginFrame();
    in.TouchDown(0, p.center());
    in.TouchDown(1, {5, 5});  // the background does not catch touches
    ui->Feed(in);
    EXPECT_TRUE(play->pressed());
    EXPECT_TRUE(ui->IsPointerOverUI(0));
    EXPECT_FALSE(ui->IsPointerOverUI(1));
    w.Frame(1.0f / 60);
    in.BeginFrame();
    in.TouchUp(0);
    ui->Feed(in);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(settingsPresses, 0);
    EXPECT_TRUE(ui->IsPointerOverUI(0));  // still the UI's in the frame it lifts
    w.Frame(1.0f / 60);
    EXPECT_FALSE(ui->IsPointerOverUI(0));
}

TEST_F(UiSampleSceneTest, DrawsTheSamePictureAtHalfAndFullResolution) {
    REQUIRE_GL(dev);
    World w;
    std::string error;
    ASSERT_TRUE(SceneLoader::Load(w, "sample_ui", &error)) << error;
    UiSystem* ui = w.GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    rtest::Frame frames[2];
    const PixelSize sizes[2] = {{270, 480}, {540, 960}};
    for (int i = 0; i < 2; ++i) {
        dev->Resize(sizes[i].width, sizes[i].height);
        dev->BeginFrame(Color::Black());
        ui->Draw(*dev, dev->DrawableSize());
        frames[i] = rtest::Grab(*dev);
        if (const char* out = std::getenv("GLORBIT_UI_SAMPLE_PNG"); out && i == 1) dev->SavePNG(out);
        dev->EndFrame();
        EXPECT_GT(ui->LastStats().graphics, 8);
        EXPECT_LT(ui->LastStats().drawCalls, 20);
    }
    dev->Resize(200, 200);
    // Sampled on a grid away from edges, the small frame matches the big one.
    int same = 0, total = 0;
    for (int y = 8; y < 480; y += 16)
        for (int x = 8; x < 270; x += 16) {
            ++total;
            same += rtest::Near(frames[0].At(x, y), frames[1].At(2 * x, 2 * y), 40);
        }
    EXPECT_GT(same, total * 9 / 10) << same << " of " << total;
}
