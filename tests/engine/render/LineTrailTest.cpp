#include <gtest/gtest.h>

#include "RenderWorldSupport.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;
using rtest::Near;
using rtest::Rgba;

namespace {

const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255};

class LineTrailTest : public rtest::RenderWorld {
protected:
    void SetUp() override {
        Start();
        if (IsSkipped()) return;
        PixelCamera();
    }
};

TEST_F(LineTrailTest, LineDrawsItsRibbonWithWidthAndLoop) {
    Object* o = world->CreateObject("line");
    o->transform().SetPosition(Vec2(50, 50));
    auto* line = o->AddComponent<LineRenderer>();
    line->positions = {{20, 100, 0}, {180, 100, 0}};
    line->SetWidth(10, 30);
    line->SetColors(Color(1, 0, 0, 1), Color(1, 0, 0, 1));
    rtest::Frame f = RenderFrame();
    EXPECT_TRUE(Near(f.At(30, 100), kRed)) << f.At(30, 100);
    EXPECT_TRUE(Near(f.At(30, 108), kWhite)) << f.At(30, 108);  // narrow start
    EXPECT_TRUE(Near(f.At(170, 112), kRed)) << f.At(170, 112);  // wide end
    EXPECT_TRUE(Near(f.At(10, 100), kWhite));

    // Local space: the object's position moves it; a loop closes the square.
    line->useWorldSpace = false;
    line->positions = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    line->SetWidth(6, 6);
    line->loop = true;
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(100, 50), kRed)) << f.At(100, 50);      // bottom edge
    EXPECT_TRUE(Near(f.At(50, 100), kRed)) << f.At(50, 100);      // closing edge
    EXPECT_TRUE(Near(f.At(100, 100), kWhite)) << f.At(100, 100);  // inside
    Rect b = line->bounds();
    EXPECT_NEAR(b.x, 47, 0.5f);
    EXPECT_NEAR(b.width, 106, 1.0f);
}

TEST_F(LineTrailTest, TrailFollowsThePathFadesAndClears) {
    Object* o = world->CreateObject("blob");
    o->transform().SetPosition(Vec2(20, 100));
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->startWidth = trail->endWidth = 10;
    trail->startColor = Color(1, 0, 0, 1);
    trail->endColor = Color(1, 0, 0, 1);
    for (int i = 0; i <= 16; ++i) {
        o->transform().SetPosition(Vec2(20.0f + i * 10, 100));
        RenderFrame();
    }
    rtest::Frame f = RenderFrame();
    for (int x : {30, 100, 170}) EXPECT_TRUE(Near(f.At(x, 100), kRed)) << x << " " << f.At(x, 100);
    EXPECT_TRUE(Near(f.At(100, 110), kWhite));

    // Standing still for longer than `time`, it shrinks to nothing.
    for (int i = 0; i < 70; ++i) RenderFrame();
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(100, 100), kWhite)) << f.At(100, 100);
    EXPECT_LE(trail->positionCount(), 1);

    // Fading: a transparent end colour makes the old part paler than the new part.
    trail->endColor = Color(1, 0, 0, 0);
    trail->time = 0.5f;
    for (int i = 0; i <= 16; ++i) {
        o->transform().SetPosition(Vec2(180.0f - i * 10, 60));
        RenderFrame();
    }
    f = RenderFrame();
    EXPECT_GT(f.At(170, 60).g, 100) << f.At(170, 60);  // old: mostly faded towards white
    EXPECT_LT(f.At(30, 60).g, 60) << f.At(30, 60);     // new: nearly opaque red

    // A teleport after Clear leaves no streak between the places.
    trail->Clear();
    o->transform().SetPosition(Vec2(100, 160));
    RenderFrame();
    f = RenderFrame();
    EXPECT_TRUE(Near(f.At(60, 110), kWhite)) << f.At(60, 110);
    trail->emitting = false;
    RenderFrame();
    EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(LineTrailTest, WorldTextDrawsAtItsAnchor) {
    Object* o = world->CreateObject("text");
    o->transform().SetPosition(Vec2(100, 100));
    auto* tm = o->AddComponent<TextMesh>();
    tm->text = "HH";
    tm->fontSize = 40;
    tm->characterSize = 10;  // one text pixel per world unit
    tm->color = Color(1, 0, 0, 1);
    tm->anchor = TextAnchor::LowerLeft;
    rtest::Frame f = RenderFrame();
    if (!tm->hasBounds()) GTEST_SKIP() << "no font here";
    Rect b = tm->bounds();
    EXPECT_NEAR(b.x, 100, 1e-3);
    EXPECT_NEAR(b.y, 100, 1e-3);
    EXPECT_GT(b.width, 20);
    // Some red inside its box, none left of the anchor.
    int red = 0;
    for (int y = 100; y < 100 + static_cast<int>(b.height); ++y)
        for (int x = 100; x < 100 + static_cast<int>(b.width); ++x) red += f.At(x, y).g < 100;
    EXPECT_GT(red, 20);
    for (int y = 100; y < 140; ++y) EXPECT_TRUE(Near(f.At(95, y), kWhite));

    tm->anchor = TextAnchor::MiddleCenter;
    RenderFrame();
    EXPECT_NEAR(tm->bounds().center().x, 100, 0.5f);
    EXPECT_NEAR(tm->bounds().center().y, 100, 0.5f);
}

}  // namespace
