/*
 * Checks the path from image files and text to textures, and the caches that sit on it. A written
 * PNG is loaded through the texture cache, drawn and read back to prove its orientation, while
 * text images are compared by pointer to tell a cached result from a new one. Tests that draw or
 * make textures need a graphics device, which REQUIRE_GL supplies as dev.
 */
#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"

using namespace eng;
using rtest::Near;

namespace {

// Creates the directory as well as naming it; the caller has to remove it.
std::filesystem::path TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("glorbit_tex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

TEST(Texture, PngFileDrawsRightSideUpAndCacheLoadsOnce) {
    REQUIRE_GL(dev);
    dev->Resize(200, 200);
    auto dir = TempDir();
    // 2x2: top row red, bottom row blue.
    const uint8_t px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::string path = (dir / "rb.png").string();
    // The last argument is the row stride: 2 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 8));

    TextureCache cache;
    auto t = cache.Get(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->Height(), 2);
    EXPECT_EQ(cache.Get(path).get(), t.get());

    int errors = 0;
    // The listener writes to a local by reference, so it is removed before the test ends.
    int id = Log::AddListener([&](Severity s, const std::string&) { errors += s == Severity::Error; });
    EXPECT_EQ(cache.Get((dir / "missing.png").string()), nullptr);
    // The failure is remembered like a success, so this second request logs nothing.
    EXPECT_EQ(cache.Get((dir / "missing.png").string()), nullptr);
    std::ofstream(dir / "junk.png") << "not an image";
    EXPECT_EQ(cache.Get((dir / "junk.png").string()), nullptr);
    Log::RemoveListener(id);
    EXPECT_EQ(errors, 2);  // one line per bad file, not per look-up

    SpriteBatch batch(*dev);
    dev->BeginFrame(Color::Black());
    batch.Begin(rtest::PixelCamera(200, 200));
    DrawState st;
    st.texture = t.get();
    batch.DrawSprite(st, Affine2{}, Rect{0, 0, 200, 200}, Rect{0, 0, 1, 1}, Color::White());
    batch.End();
    rtest::Frame f = rtest::Grab(*dev);
    dev->EndFrame();
    EXPECT_TRUE(Near(f.At(100, 190), {255, 0, 0, 255})) << "image top at the screen top";
    EXPECT_TRUE(Near(f.At(100, 10), {0, 0, 255, 255}));
    std::filesystem::remove_all(dir);
}

TEST(TextRenderer, TrimmingAFullCacheKeepsWhatTheLastFrameDrew) {
    REQUIRE_GL(dev);
    TextRenderer text;
    TextStyle st;
    st.size = 20;
    auto a = text.Render("a", st), b = text.Render("b", st), c = text.Render("c", st);
    ASSERT_TRUE(a && b && c);
    // Trim also ends a frame: it forgets which images were drawn, so only requests made after it
    // protect an image next time.
    text.Trim(3);
    EXPECT_EQ(text.CachedCount(), 3u) << "not over the limit: nothing goes";

    // The next frame draws only "b", and the cache is over its limit.
    EXPECT_EQ(text.Render("b", st).get(), b.get());
    // Three images exceed the limit of 2, and then all undrawn ones go, not just enough to reach
    // the limit.
    text.Trim(2);
    EXPECT_EQ(text.CachedCount(), 1u);
    EXPECT_EQ(text.Render("b", st).get(), b.get()) << "the drawn image is kept, not rasterised again";
    // The test still holds the old "a", so the new image cannot reuse its address.
    EXPECT_NE(text.Render("a", st).get(), a.get()) << "an undrawn one is made anew";

    // A frame that drew nothing, over the limit, empties it.
    text.Trim(0);
    // The first call ends the frame that asked for "b" and "a", so both survive it; the second
    // ends an empty frame.
    text.Trim(0);
    EXPECT_EQ(text.CachedCount(), 0u);
}

TEST(TextRenderer, RendersCachesAndOutlines) {
    REQUIRE_GL(dev);
    TextRenderer text;
    ASSERT_FALSE(text.FontPath().empty()) << "DejaVu Sans (fonts-dejavu-core) is expected";
    TextStyle plain;
    plain.size = 24;
    auto a = text.Render("Glorbit 42", plain);
    ASSERT_TRUE(a);
    EXPECT_GT(a->Width(), 60);
    EXPECT_GE(a->Height(), 24);
    EXPECT_EQ(text.Render("Glorbit 42", plain).get(), a.get());
    EXPECT_EQ(text.CachedCount(), 1u);

    TextStyle red = plain;
    red.color = Color(1, 0, 0, 1);
    EXPECT_NE(text.Render("Glorbit 42", red).get(), a.get());
    TextStyle outlined = plain;
    outlined.outline = 3;
    auto o = text.Render("Glorbit 42", outlined);
    ASSERT_TRUE(o);
    // An outline of 3 adds 3 pixels on both sides, 6 in each direction.
    EXPECT_GE(o->Width(), a->Width() + 6);
    EXPECT_GE(o->Height(), a->Height() + 6);
    EXPECT_EQ(text.CachedCount(), 3u);
    EXPECT_EQ(text.Render("", plain), nullptr);

    // The outline is really there: a white glyph ringed with black, over a mid-grey background.
    auto font = Font::Load(text.FontPath(), 40);
    ASSERT_TRUE(font);
    TextImage img = font->Render("I", Color::White(), 4, Color::Black());
    ASSERT_GT(img.width, 0);
    int white = 0, black = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        // Skips see-through and blended edge pixels. The red channel is then enough to tell white
        // from black.
        if (img.rgba[i + 3] < 250) continue;
        if (img.rgba[i] > 240) ++white;
        if (img.rgba[i] < 15) ++black;
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(black, 20);
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", 20), nullptr);
}

}  // namespace
