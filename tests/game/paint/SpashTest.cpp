#include "game/paint/Spash.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace eng;

namespace {

// Splashes switch off more than half a view outside the main camera (5 high, 540x960: 5.625 x 10 world
// units around it) and back on when it returns, each checked every 0.2 s against one view of the frame.
TEST(SpashVisibility, OffBeyondHalfAViewAndBackOnWhenTheCameraReturns) {
    World w;
    RenderSystem::Install(w, nullptr)->SetScreenSize({540, 960});
    Object* camObj = w.CreateObject("cam");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition(Vec3(0, 0, -10));
    camObj->AddComponent<Camera>()->orthographicSize = 5;
    struct Case {
        Vec2 at;
        bool on;
    };
    const Case cases[] = {{{0, 0}, true},    {{5.5f, 0}, true},    {{-5.8f, 0}, false},
                          {{0, 9.8f}, true}, {{0, -10.3f}, false}, {{5.5f, 9.8f}, true}};
    std::vector<Object*> splashes;
    for (const Case& c : cases) {
        Object* o = w.CreateObject("splash");
        o->transform().SetPosition(c.at);
        o->AddComponent<Spash>();
        splashes.push_back(o);
    }
    auto expectAsInTable = [&](const char* when) {
        for (size_t i = 0; i < splashes.size(); ++i)
            EXPECT_EQ(splashes[i]->activeSelf(), cases[i].on)
                << when << ": (" << cases[i].at.x << ", " << cases[i].at.y << ")";
    };
    w.Frame(0.02f);  // checked at start
    expectAsInTable("at start");

    camObj->transform().SetPosition(Vec3(100, 0, -10));
    for (int i = 0; i < 15; ++i) w.Frame(0.02f);
    for (Object* o : splashes) EXPECT_FALSE(o->activeSelf()) << "camera away";

    camObj->transform().SetPosition(Vec3(0, 0, -10));
    for (int i = 0; i < 15; ++i) w.Frame(0.02f);
    expectAsInTable("camera back");
}

}  // namespace
