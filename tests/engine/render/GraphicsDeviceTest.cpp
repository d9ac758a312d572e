/*
 * Draws one red sprite on a blue frame in the shared offscreen device, then checks the pixels read
 * back, the PNG saved from them and the draw call count. A second test checks that a save to a bad
 * path returns false. Both are skipped where the device cannot be made.
 */
#include "engine/render/GraphicsDevice.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/render/SpriteBatch.h"

using namespace eng;
using rtest::Rgba;

TEST(GraphicsDevice, OffscreenTargetHasRequestedSizeAndReadsTopDown) {
    REQUIRE_GL(dev);
    EXPECT_TRUE(dev->IsOffscreen());
    dev->Resize(120, 80);
    EXPECT_EQ(dev->DrawableSize(), (PixelSize{120, 80}));

    dev->BeginFrame(Color(0, 0, 1, 1));
    SpriteBatch batch(*dev);
    ASSERT_TRUE(batch.Valid());
    batch.Begin(rtest::PixelCamera(120, 80));
    // Red over the top quarter of the target.
    batch.DrawSprite({}, Affine2{}, Rect{0, 60, 120, 20}, Rect{0, 0, 1, 1}, Color(1, 0, 0, 1));
    batch.End();
    std::vector<uint8_t> px = dev->ReadPixels();
    ASSERT_EQ(px.size(), 120u * 80u * 4u);
    // Row 0 of the image is the top of the screen.
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}).r, 255);
    // First pixel of row 79, the bottom one: 79 * 120 * 4 = byte 37920. Red covers only world y 60
    // to 80, so the blue clear colour must show here.
    size_t last = (79u * 120u) * 4u;
    EXPECT_EQ(px[last + 0], 0);
    EXPECT_EQ(px[last + 2], 255);

    auto path = std::filesystem::temp_directory_path() / "glorbit_device_shot.png";
    ASSERT_TRUE(dev->SavePNG(path.string()));
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), img));
    stbi_image_free(img);
    std::filesystem::remove(path);
    dev->EndFrame();
    EXPECT_EQ(dev->DrawCallsLastFrame(), 1);
    // The device is one static that other tests draw on too, so it goes back to its starting size.
    dev->Resize(200, 200);
}

TEST(GraphicsDevice, SavePNGToUnwritablePathFailsWithoutCrashing) {
    REQUIRE_GL(dev);
    dev->BeginFrame();
    EXPECT_FALSE(dev->SavePNG("/nonexistent-dir/x/shot.png"));
    dev->EndFrame();
}
