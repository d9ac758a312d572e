#include "engine/render/SpriteBatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Texture.h"

using namespace eng;
using rtest::Near;
using rtest::Rgba;

namespace {

const Rect kFullUV{0, 0, 1, 1};

DrawState At(int layer, int order, const Texture* tex = nullptr, MaskInteraction m = MaskInteraction::None) {
    DrawState s;
    s.texture = tex;
    s.sort = {layer, order};
    s.mask = m;
    return s;
}

void Square(SpriteBatch& b, const DrawState& s, float x, float y, float size, Color c) {
    b.DrawSprite(s, Affine2{}, Rect{x, y, size, size}, kFullUV, c);
}

// A texture whose left half is opaque white and right half fully transparent.
std::shared_ptr<Texture> HalfTexture() {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) px[(y * 16 + x) * 4 + 3] = 0;
    return Texture::FromPixels(16, 16, px.data());
}

class SpriteBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev = rtest::SharedDevice();
        if (!dev) GTEST_SKIP() << "no OpenGL ES context can be created here";
        dev->Resize(200, 200);
        batch = std::make_unique<SpriteBatch>(*dev);
        ASSERT_TRUE(batch->Valid());
    }
    void Start(Color clear = Color::White()) {
        dev->BeginFrame(clear);
        batch->Begin(rtest::PixelCamera(200, 200));
    }
    rtest::Frame Finish() {
        batch->End();
        rtest::Frame f = rtest::Grab(*dev);
        dev->EndFrame();
        return f;
    }
    GraphicsDevice* dev = nullptr;
    std::unique_ptr<SpriteBatch> batch;
};

TEST_F(SpriteBatchTest, LaterSortKeyDrawsOnTop) {
    struct Case {
        SortKey red, blue;
        bool redFirst;  // submission order
        bool redOnTop;
    };
    const Case cases[] = {
        {{1, 0}, {0, 5}, true, true},     // a later layer wins over a higher order
        {{0, 0}, {1, -5}, false, false},  // submitted later but in an earlier layer
        {{0, 3}, {0, 2}, true, true},     // same layer: order in layer decides
        {{0, 2}, {0, 2}, true, false},    // same key: submission order decides
        {{0, 2}, {0, 2}, false, true},
    };
    for (const Case& c : cases) {
        Start();
        auto red = [&] { Square(*batch, At(c.red.layer, c.red.order), 50, 50, 100, Color(1, 0, 0, 1)); };
        auto blue = [&] { Square(*batch, At(c.blue.layer, c.blue.order), 50, 50, 100, Color(0, 0, 1, 1)); };
        if (c.redFirst) {
            red();
            blue();
        } else {
            blue();
            red();
        }
        rtest::Frame f = Finish();
        Rgba want = c.redOnTop ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        EXPECT_TRUE(Near(f.At(100, 100), want))
            << "red " << c.red.layer << "/" << c.red.order << " blue " << c.blue.layer << "/" << c.blue.order
            << " got " << f.At(100, 100);
        EXPECT_TRUE(Near(f.At(10, 10), {255, 255, 255, 255}));
    }
}

TEST_F(SpriteBatchTest, TintAlphaBlendsOverTheBackground) {
    // Half-transparent red tint on a white texture over white, and an opaque tint on a half-transparent
    // texel: both must give (255, 128, 128).
    std::vector<uint8_t> halfAlpha(4 * 4 * 4, 255);
    for (size_t i = 3; i < halfAlpha.size(); i += 4) halfAlpha[i] = 128;
    auto tex = Texture::FromPixels(4, 4, halfAlpha.data());
    Start();
    Square(*batch, At(0, 0), 10, 10, 60, Color(1, 0, 0, 0.5f));
    Square(*batch, At(0, 0, tex.get()), 110, 10, 60, Color(1, 0, 0, 1));
    // Over black, the same tint halves the red.
    Square(*batch, At(0, 0), 10, 110, 60, Color(0, 0, 0, 1));
    Square(*batch, At(0, 1), 10, 110, 60, Color(1, 0, 0, 0.5f));
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(40, 40), {255, 128, 128, 255})) << f.At(40, 40);
    EXPECT_TRUE(Near(f.At(140, 40), {255, 128, 128, 255})) << f.At(140, 40);
    EXPECT_TRUE(Near(f.At(40, 140), {128, 0, 0, 255})) << f.At(40, 140);
}

TEST_F(SpriteBatchTest, ThousandSameTextureSpritesAreOneDrawCall) {
    auto tex = HalfTexture();
    Start();
    for (int i = 0; i < 1000; ++i)
        Square(*batch, At(i % 3, i % 7, tex.get()), static_cast<float>(i % 190),
               static_cast<float>((i * 7) % 190), 10, Color(0, 1, 0, 1));
    Finish();
    EXPECT_EQ(batch->LastStats().drawCalls, 1);
    EXPECT_EQ(dev->DrawCallsLastFrame(), 1);
}

TEST_F(SpriteBatchTest, BatchesAcrossTexturesOnlyWhereNothingOverlaps) {
    auto a = HalfTexture();
    auto b = Texture::White();
    // Alternating textures, far apart: two draw calls.
    Start();
    for (int i = 0; i < 20; ++i)
        Square(*batch, At(0, i, i % 2 ? a.get() : b.get()), i * 9.0f, 0, 8, Color(1, 0, 0, 1));
    Finish();
    EXPECT_EQ(batch->LastStats().drawCalls, 2);

    // Alternating textures stacked on one spot: order must be kept, so every switch is a draw call,
    // and the last one submitted shows.
    Start();
    for (int i = 0; i < 20; ++i)
        Square(*batch, At(0, i, i % 2 ? a.get() : b.get()), 20, 20, 50,
               i % 2 ? Color(0, 0, 1, 1) : Color(1, 0, 0, 1));
    rtest::Frame f = Finish();
    EXPECT_EQ(batch->LastStats().drawCalls, 20);
    // Last item (i = 19) is the half texture in blue: left half blue, right half shows the red one below.
    EXPECT_TRUE(Near(f.At(25, 45), {0, 0, 255, 255})) << f.At(25, 45);
    EXPECT_TRUE(Near(f.At(65, 45), {255, 0, 0, 255})) << f.At(65, 45);
}

TEST_F(SpriteBatchTest, MaskedSpriteDrawsOnlyInsideItsMask) {
    auto half = HalfTexture();
    StencilMask m;
    m.texture = half.get();
    m.local = {40, 40, 120, 120};  // opaque (inside) on x 40..100, transparent on 100..160
    m.back = {0, 0};
    m.front = {0, 10};
    Start();
    batch->AddMask(m);
    Square(*batch, At(0, 1, nullptr, MaskInteraction::VisibleInsideMask), 20, 20, 160, Color(1, 0, 0, 1));
    Square(*batch, At(0, 2, nullptr, MaskInteraction::VisibleOutsideMask), 20, 20, 160, Color(0, 0, 1, 0.5f));
    // Beyond every mask's range: inside no mask, so not drawn (and an outside-mask one is drawn in full).
    Square(*batch, At(0, 11, nullptr, MaskInteraction::VisibleInsideMask), 170, 170, 20, Color(0, 1, 0, 1));
    Square(*batch, At(0, 12, nullptr, MaskInteraction::VisibleOutsideMask), 170, 5, 20, Color(0, 1, 0, 1));
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(70, 100), {255, 0, 0, 255})) << "inside mask " << f.At(70, 100);
    EXPECT_TRUE(Near(f.At(130, 100), {128, 128, 255, 255})) << "mask's transparent half " << f.At(130, 100);
    EXPECT_TRUE(Near(f.At(30, 30), {128, 128, 255, 255})) << "outside mask rect " << f.At(30, 30);
    EXPECT_TRUE(Near(f.At(10, 10), {255, 255, 255, 255})) << f.At(10, 10);
    EXPECT_TRUE(Near(f.At(180, 180), {255, 255, 255, 255})) << "inside, out of range " << f.At(180, 180);
    EXPECT_TRUE(Near(f.At(180, 10), {0, 255, 0, 255})) << "outside, out of range " << f.At(180, 10);
}

TEST_F(SpriteBatchTest, AlphaCutoffDecidesWhatIsInsideTheMask) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 100;  // alpha 0.39
    auto tex = Texture::FromPixels(4, 4, px.data());
    for (float cutoff : {0.2f, 0.6f}) {
        StencilMask m;
        m.texture = tex.get();
        m.local = {50, 50, 100, 100};
        m.alphaCutoff = cutoff;
        Start();
        batch->AddMask(m);
        Square(*batch, At(0, 0, nullptr, MaskInteraction::VisibleInsideMask), 0, 0, 200, Color(1, 0, 0, 1));
        rtest::Frame f = Finish();
        Rgba want = cutoff < 0.39f ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 255};
        EXPECT_TRUE(Near(f.At(100, 100), want)) << "cutoff " << cutoff << " got " << f.At(100, 100);
    }
}

// A grid of blocks, each limiting its own splashes, which are larger than the block and overhang its
// neighbours. Every block must show only its own colour, gaps stay clear, and it costs few draw calls.
TEST_F(SpriteBatchTest, ManyMasksEachClipTheirOwnSprites) {
    constexpr int kCols = 8, kRows = 5;  // 40 masks of 20x20 on a 25 px pitch
    auto colorOf = [](int i) { return Color((i % 3) / 2.0f, ((i / 3) % 3) / 2.0f, ((i / 9) % 5) / 4.0f, 1); };
    Start(Color::Black());
    for (int i = 0; i < kCols * kRows; ++i) {
        float x = 2.0f + (i % kCols) * 25.0f, y = 2.0f + (i / kCols) * 25.0f;
        StencilMask m;
        m.local = {x, y, 20, 20};
        m.back = {0, i * 10};
        m.front = {0, i * 10 + 9};
        batch->AddMask(m);
        for (int k = 0; k < 20; ++k)
            Square(*batch, At(0, i * 10 + k % 10, nullptr, MaskInteraction::VisibleInsideMask),
                   x - 6 + (k % 4) * 3, y - 6 + (k / 4) * 2, 24, colorOf(i));
    }
    // Something unmasked on top of all of it, away from the blocks.
    Square(*batch, At(1, 0), 190, 190, 10, Color(1, 1, 1, 1));
    rtest::Frame f = Finish();
    for (int i = 0; i < kCols * kRows; ++i) {
        int x = 2 + (i % kCols) * 25, y = 2 + (i / kCols) * 25;
        Color c = colorOf(i);
        Rgba want{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 255};
        for (auto [dx, dy] : {std::pair{1, 1}, {18, 18}, {10, 10}, {1, 18}})
            ASSERT_TRUE(Near(f.At(x + dx, y + dy), want)) << "block " << i << " got " << f.At(x + dx, y + dy);
        ASSERT_TRUE(Near(f.At(x + 21, y + 10), {0, 0, 0, 255})) << "gap right of block " << i;
    }
    EXPECT_TRUE(Near(f.At(195, 195), {255, 255, 255, 255}));
    EXPECT_EQ(batch->LastStats().masks, 40);
    EXPECT_LE(batch->LastStats().drawCalls, 20) << "masks should share stencil values and batch";
}

// More mask groups than stencil values, all of whose sprites cover the whole screen: each group needs its
// own value, so the stencil must be cleared and the values reused, without losing any block.
TEST_F(SpriteBatchTest, StencilValuesAreReusedAfterAClear) {
    constexpr int kCols = 20, kRows = 15;  // 300 groups > 255 values
    Start(Color::Black());
    for (int i = 0; i < kCols * kRows; ++i) {
        float x = (i % kCols) * 10.0f, y = (i / kCols) * 10.0f;
        StencilMask m;
        m.local = {x + 1, y + 1, 8, 8};
        m.back = m.front = {0, i};
        batch->AddMask(m);
        Square(*batch, At(0, i, nullptr, MaskInteraction::VisibleInsideMask), 0, 0, 200,
               Color((i % 256) / 255.0f, (i / 256) ? 1.0f : 0.0f, 0, 1));
    }
    rtest::Frame f = Finish();
    EXPECT_GE(batch->LastStats().stencilClears, 2);  // the first clear, and one when the values ran out
    for (int i = 0; i < kCols * kRows; ++i) {
        int x = (i % kCols) * 10, y = (i / kCols) * 10;
        Rgba want{i % 256, (i / 256) ? 255 : 0, 0, 255};
        ASSERT_TRUE(Near(f.At(x + 5, y + 5), want, 1)) << "block " << i << " got " << f.At(x + 5, y + 5);
        ASSERT_TRUE(Near(f.At(x, y), {0, 0, 0, 255})) << "border of block " << i;
    }
}

TEST_F(SpriteBatchTest, OverlappingMaskRangesUseTheUnionAndRestoreOverwrittenMasks) {
    // Mask a limits orders 0..2, mask b order 1: order 1 sees the union of both; order 2 comes after b's
    // mask was drawn over part of a, so a's shape must be restored first.
    StencilMask a, b;
    a.local = {20, 20, 100, 100};
    a.back = {0, 0};
    a.front = {0, 2};
    b.local = {80, 80, 100, 100};
    b.back = {0, 1};
    b.front = {0, 1};
    Start(Color::Black());
    batch->AddMask(a);
    batch->AddMask(b);
    Square(*batch, At(0, 0, nullptr, MaskInteraction::VisibleInsideMask), 0, 0, 200, Color(1, 0, 0, 1));
    Square(*batch, At(0, 2, nullptr, MaskInteraction::VisibleInsideMask), 0, 0, 200, Color(0, 0, 1, 0.5f));
    Square(*batch, At(0, 1, nullptr, MaskInteraction::VisibleInsideMask), 0, 0, 200, Color(0, 1, 0, 1));
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(50, 50), {0, 128, 128, 255})) << "a only " << f.At(50, 50);
    EXPECT_TRUE(Near(f.At(100, 100), {0, 128, 128, 255})) << "a and b " << f.At(100, 100);
    EXPECT_TRUE(Near(f.At(150, 150), {0, 255, 0, 255})) << "b only " << f.At(150, 150);
    EXPECT_TRUE(Near(f.At(150, 50), {0, 0, 0, 255})) << "neither " << f.At(150, 50);
}

TEST_F(SpriteBatchTest, StripsAndMeshesUsePerVertexColour) {
    std::vector<Vertex2D> strip;
    for (int i = 0; i <= 4; ++i) {
        float x = 20 + i * 40.0f, t = i / 4.0f;
        Color c(1 - t, 0, t, 1);
        strip.push_back(Vertex2D::Make({x, 90}, {0, 0}, c));
        strip.push_back(Vertex2D::Make({x, 110}, {0, 0}, c));
    }
    const Vertex2D tri[3] = {Vertex2D::Make({10, 150}, {0, 0}, Color(0, 1, 0, 1)),
                             Vertex2D::Make({60, 150}, {0, 0}, Color(0, 1, 0, 1)),
                             Vertex2D::Make({10, 190}, {0, 0}, Color(0, 1, 0, 1))};
    const uint32_t idx[3] = {0, 1, 2};
    const uint32_t badIdx[3] = {0, 1, 7};
    Start(Color::Black());
    batch->DrawStrip(At(0, 0), strip);
    batch->DrawMesh(At(0, 0), tri, idx);
    batch->DrawMesh(At(0, 0), tri, badIdx);  // dropped, not drawn from someone else's vertices
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(22, 100), {250, 0, 4, 255}, 8)) << f.At(22, 100);
    EXPECT_TRUE(Near(f.At(178, 100), {4, 0, 250, 255}, 8)) << f.At(178, 100);
    EXPECT_TRUE(Near(f.At(100, 100), {128, 0, 128, 255}, 4)) << f.At(100, 100);
    EXPECT_TRUE(Near(f.At(100, 130), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(f.At(20, 160), {0, 255, 0, 255}));
    EXPECT_EQ(batch->LastStats().items, 2);
    EXPECT_EQ(batch->LastStats().drawCalls, 1);
}

TEST_F(SpriteBatchTest, CameraPlacesWorldPointsWhereCameraMathSays) {
    CameraMath cam;
    cam.screenWidth = 200;
    cam.screenHeight = 200;
    cam.orthographicSize = 4;
    cam.position = {10, -3};
    for (bool flip : {false, true}) {
        cam.projectionOverride.reset();
        if (flip) cam.projectionOverride = cam.OrthoProjection() * Mat4::Scale(1, -1);
        dev->BeginFrame(Color::Black());
        batch->Begin(cam);
        Vec2 p{11, -1};  // right of and above the camera centre
        batch->DrawSprite(At(0, 0), Affine2::TRS(p, 30, {0.5f, 0.5f}), Rect{-0.5f, -0.5f, 1, 1}, kFullUV,
                          Color(1, 1, 0, 1));
        rtest::Frame f = Finish();
        Vec2 s = cam.WorldToScreen(p);
        EXPECT_TRUE(Near(f.At(int(s.x), int(s.y)), {255, 255, 0, 255})) << "flip " << flip;
        EXPECT_EQ(s.y > 100, !flip);
        Vec2 mirror{s.x, 200 - s.y};
        EXPECT_TRUE(Near(f.At(int(mirror.x), int(mirror.y)), {0, 0, 0, 255}));
    }
}

}  // namespace

TEST_F(SpriteBatchTest, BatchesOfOneDeviceShareProgramsYetEachDrawsWithItsOwnCamera) {
    // A second batch on the device, drawing through a camera that shows twice as much: each pass must use its
    // own view, though both draw with the same programs.
    SpriteBatch other(*dev);
    ASSERT_TRUE(other.Valid());
    dev->BeginFrame(Color::White());
    batch->Begin(rtest::PixelCamera(200, 200));
    Square(*batch, At(0, 0), 20, 20, 40, Color(1, 0, 0, 1));
    batch->End();
    CameraMath wide = rtest::PixelCamera(200, 200);
    wide.orthographicSize = 200;  // two world units a pixel, world (0, 0) still at the bottom-left
    wide.position = {200, 200};
    other.Begin(wide);
    Square(other, At(0, 0), 240, 240, 80, Color(0, 0, 1, 1));  // pixels 120..160
    other.End();
    batch->Begin(rtest::PixelCamera(200, 200));
    Square(*batch, At(0, 0), 20, 140, 40, Color(0, 1, 0, 1));
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(40, 40), {255, 0, 0, 255})) << f.At(40, 40);
    EXPECT_TRUE(Near(f.At(140, 140), {0, 0, 255, 255})) << f.At(140, 140);
    EXPECT_TRUE(Near(f.At(40, 160), {0, 255, 0, 255})) << f.At(40, 160);
    EXPECT_TRUE(Near(f.At(100, 100), {255, 255, 255, 255})) << f.At(100, 100);
}

TEST_F(SpriteBatchTest, WarmingUpEveryMixChangesNoPixelAndLeavesTheNextPassAlone) {
    auto half = HalfTexture();
    auto scene = [&] {
        StencilMask m;
        m.texture = half.get();
        m.local = {40, 40, 120, 120};
        m.back = {0, 0};
        m.front = {0, 10};
        batch->AddMask(m);
        Square(*batch, At(0, 1, nullptr, MaskInteraction::VisibleInsideMask), 20, 20, 160, Color(1, 0, 0, 1));
        DrawState add = At(0, 2);
        add.blend = BlendMode::Additive;
        Square(*batch, add, 100, 100, 60, Color(0, 0, 0.5f, 1));
    };
    Start();
    scene();
    batch->End();
    const rtest::Frame before = rtest::Grab(*dev);
    size_t steps = 0;
    while (batch->WarmUp(steps)) ++steps;
    EXPECT_GT(steps, 0u);
    EXPECT_FALSE(batch->WarmUp(steps + 1));
    const rtest::Frame after = rtest::Grab(*dev);
    EXPECT_EQ(before.px, after.px) << "a warm-up draw reached the target";
    // A pass after the warm-up draws as one before it would: colour on, no stencil left enabled.
    batch->Begin(rtest::PixelCamera(200, 200));
    Square(*batch, At(0, 0), 170, 170, 20, Color(0, 1, 0, 1));
    Square(*batch, At(0, 0), 5, 5, 10, Color(0, 0, 0, 1));
    rtest::Frame f = Finish();
    EXPECT_TRUE(Near(f.At(180, 180), {0, 255, 0, 255})) << f.At(180, 180);
    EXPECT_TRUE(Near(f.At(10, 10), {0, 0, 0, 255})) << f.At(10, 10);
    EXPECT_TRUE(Near(f.At(70, 70), before.At(70, 70))) << f.At(70, 70);
}
