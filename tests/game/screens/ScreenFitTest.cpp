// Every button and text of the front-end screens lies inside the window, in portrait, landscape and 4:3.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "tests/game/GameTestFixture.h"

namespace {

// The size lives in eng::Screen and outlasts a test, so this fixture puts the old one back for
// whatever runs next.
class ScreenFitTest : public GameTestFixture {
protected:
    void TearDown() override {
        eng::Screen::SetSize(previous.first, previous.second);
        GameTestFixture::TearDown();
    }
    // Read while the fixture is being constructed, before SetUp or a test body can resize the
    // window.
    std::pair<int, int> previous{eng::Screen::width(), eng::Screen::height()};
};

TEST_F(ScreenFitTest, FrontEndScreensAreWholeInEveryWindowShape) {
    FakeLevelScenes();
    world->LoadScene("intro");
    Run(1.6);
    for (auto [w, h] : {std::pair{540, 960}, {1080, 1920}, {800, 600}, {1024, 768}, {1080, 2340}}) {
        // The size is set before the scene loads, so the layout is built for this shape rather
        // than adjusted to it afterwards.
        eng::Screen::SetSize(w, h);
        for (const char* scene : {"ui_start", "ui_levels_menu", "shop"}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(w) + "x" + std::to_string(h));
            world->LoadScene(scene);
            Run(0.6);
            int checked = 0;
            for (const auto& o : world->objects()) {
                if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
                if (!o->GetComponent<eng::Button>() && !o->GetComponent<eng::Text>()) continue;
                auto* rt = o->GetComponent<eng::RectTransform>();
                if (!rt) continue;
                eng::Rect r = rt->screenRect();
                // Counts the rectangles that were really compared. A scene that loaded empty would
                // otherwise pass, since the loop would have nothing to reject.
                ++checked;
                EXPECT_GE(r.x, -1.0f) << o->name();
                EXPECT_GE(r.y, -1.0f) << o->name();
                // One pixel of slack absorbs float rounding: in a 540 wide window a right edge at
                // 540.6 passes and one at 541.5 fails.
                EXPECT_LE(r.x + r.width, w + 1.0f) << o->name();
                EXPECT_LE(r.y + r.height, h + 1.0f) << o->name();
            }
            EXPECT_GT(checked, 5);
        }
    }
}

}  // namespace
