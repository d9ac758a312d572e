// The render sample scene loads from the assets and draws its parts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderWorldSupport.h"
#include "engine/data/SceneLoader.h"

using namespace eng;

namespace {

class SampleRenderSceneTest : public rtest::RenderWorld {};

TEST_F(SampleRenderSceneTest, LoadsAndDrawsEveryKindOfRenderer) {
    Start();
    if (IsSkipped()) return;
    SortingLayers::LoadFromAssets();
    dev->Resize(270, 480);
    std::string err;
    ASSERT_TRUE(SceneLoader::Load(*world, "sample_render", &err)) << err;
    rtest::Frame f = RenderFrame();
    if (const char* shot = std::getenv("GLORBIT_SAMPLE_SHOT")) dev->SavePNG(shot);
    const RenderStats& s = rs->lastStats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_GT(s.drawCalls, 0);
    EXPECT_EQ(s.masks, 2);
    EXPECT_EQ(s.drawn, 9);  // blocks, splashes, blob body and gloss, the line and the text
    // The frame line (white over the dark background) crosses the middle row at x = +-2.6 world units.
    int bright = 0;
    for (int x = 0; x < f.width; ++x) bright += f.At(x, f.height / 2).r > 120;
    EXPECT_GE(bright, 2);
}

}  // namespace
