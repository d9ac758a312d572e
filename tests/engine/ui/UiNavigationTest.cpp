// Walking the buttons with the keyboard or a controller: where the focus starts, where the arrows take it,
// that a covering window keeps it inside, and that Confirm presses and a touch ends it.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/input/InputState.h"

using namespace eng;
using uitest::At;

namespace {

struct UiNavigationTest : ::testing::Test {
    void SetUp() override { Screen::SetSize(400, 400); }
    void TearDown() override { Screen::SetSize(540, 960); }

    Button* Make(const char* name, float x, float y, int* count = nullptr, Object* parent = nullptr) {
        Image* img =
            uitest::Box(w, parent ? parent : &canvas->gameObject(), At(x, y, 60, 60), Color::White(), name);
        auto* b = img->gameObject().AddComponent<Button>();
        if (count) b->AddListener([count] { ++*count; });
        return b;
    }
    // One frame in which `key` goes down.
    void Tap(InputKey key) {
        state.BeginFrame();
        state.SetKey(key, true);
        ui->Feed(state);
        state.BeginFrame();
        state.SetKey(key, false);
        ui->Feed(state);
    }
    std::string FocusName() { return ui->Focused() ? ui->Focused()->gameObject().name() : "-"; }

    World w;
    Canvas* canvas = uitest::PixelCanvas(w);
    UiSystem* ui = uitest::Ui(w);
    InputState state;
};

TEST_F(UiNavigationTest, ArrowsWalkAGridAndConfirmPresses) {
    // A 3x2 grid: top row y=300, bottom row y=100.
    int pressed = 0;
    Make("tl", 40, 300);
    Make("tm", 170, 300);
    Make("tr", 300, 300);
    Make("bl", 40, 100);
    Make("bm", 170, 100, &pressed);
    Make("br", 300, 100);

    Tap(InputKey::Right);
    EXPECT_EQ(FocusName(), "-") << "left and right alone never start walking (they steer in a level)";
    Tap(InputKey::Down);
    EXPECT_EQ(FocusName(), "bm") << "the focus starts on the button nearest the middle";
    EXPECT_TRUE(ui->Focused()->focused());
    struct Step {
        InputKey key;
        const char* to;
    } steps[] = {{InputKey::Up, "tm"},   {InputKey::Left, "tl"},  {InputKey::Left, "tl"},
                 {InputKey::Down, "bl"}, {InputKey::Right, "bm"}, {InputKey::Right, "br"},
                 {InputKey::Up, "tr"},   {InputKey::Up, "tr"}};
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(FocusName(), s.to) << InputKeyName(s.key);
    }
    Tap(InputKey::Down);
    Tap(InputKey::Left);
    EXPECT_EQ(FocusName(), "bm");
    EXPECT_FLOAT_EQ(ui->Focused()->LookScale(), ui->Focused()->focusedScale);
    Tap(InputKey::Confirm);
    EXPECT_EQ(pressed, 1);
}

TEST_F(UiNavigationTest, ACoveringWindowKeepsTheFocusInsideAndATouchEndsIt) {
    int behind = 0, inside = 0;
    Make("behind_left", 40, 170, &behind);
    Make("behind_right", 300, 170, &behind);
    // A full-screen shade that takes taps, with one button on it.
    Image* shade = uitest::Box(w, &canvas->gameObject(), At(0, 0, 400, 400), Color(0, 0, 0, 0.5f), "shade");
    Make("inside", 170, 170, &inside, &shade->gameObject());

    Tap(InputKey::Confirm);
    EXPECT_EQ(FocusName(), "inside");
    Tap(InputKey::Left);
    Tap(InputKey::Right);
    EXPECT_EQ(FocusName(), "inside") << "the covered buttons cannot take the focus";
    Tap(InputKey::Confirm);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(behind, 0);

    state.BeginFrame();
    state.TouchDown(0, {10, 10});
    ui->Feed(state);
    EXPECT_EQ(FocusName(), "-");
}

}  // namespace
