// Pointers on the UI: presses, consumption (the game must not see touches that land on the UI), top-most
// first, and what lets pointers through.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"

using namespace eng;
using uitest::At;
using uitest::Layout;

namespace {

// Drives UiSystem::ProcessPointer directly, with no input system in between, to check which button
// a gesture presses and which pointer ids count as the UI's. A test places buttons on a 400x400
// screen, where one canvas unit is one pixel unless the test changes the scale, sends phases for a
// pointer id, then compares press counters, pressed() and IsPointerOverUI(). The members are
// initialised in the order they are declared, so the world must come before the canvas and the UI
// system that are built in it. Some table tests build a World of their own for each case, so no
// button or pointer state carries over.
struct UiPointerTest : ::testing::Test {
    void SetUp() override { Screen::SetSize(400, 400); }
    void TearDown() override { Screen::SetSize(540, 960); }

    // A button image at (100, 100) 100x100 that counts its presses.
    Button* MakeButton(Object* parent, Layout l = At(100, 100, 100, 100), int* count = nullptr) {
        Image* img = uitest::Box(w, parent, l, Color::White(), "button");
        auto* b = img->gameObject().AddComponent<Button>();
        // The listener keeps the counter's address, so the counter must outlive the last press.
        // Without a counter the button still takes pointers but has no listener.
        if (count) b->AddListener([count] { ++*count; });
        return b;
    }
    // No Moved is sent for `up` itself, so cases that travel repeat their last position at the end
    // of `moves`.
    void Gesture(int id, Vec2 down, std::vector<Vec2> moves, Vec2 up) {
        ui->ProcessPointer(id, down, PointerPhase::Began);
        for (Vec2 m : moves) ui->ProcessPointer(id, m, PointerPhase::Moved);
        ui->ProcessPointer(id, up, PointerPhase::Ended);
    }
    World w;
    Canvas* canvas = uitest::PixelCanvas(w);
    UiSystem* ui = uitest::Ui(w);
};

}  // namespace

TEST_F(UiPointerTest, APressThatBeginsAndEndsOnTheButtonGoesToTheUiAndNotTheGame) {
    struct Case {
        const char* name;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        int presses;
        // Ownership is decided where the gesture begins: sliding off the button keeps it the UI's
        // with 0 presses, and sliding on from outside never makes it the UI's.
        bool consumed;
    };
    // The button spans 100 to 200 on both axes, so (250, 150) is off it, while the corner (100,
    // 200) must count as inside.
    const Case cases[] = {
        {"tap on the button", {150, 150}, {}, {150, 150}, 1, true},
        {"slide within the button", {110, 110}, {{150, 120}, {190, 190}}, {190, 190}, 1, true},
        {"tap outside", {50, 50}, {}, {50, 50}, 0, false},
        {"begins on it, ends outside", {150, 150}, {{250, 150}}, {250, 150}, 0, true},
        {"leaves and comes back", {150, 150}, {{250, 150}, {150, 150}}, {150, 150}, 1, true},
        {"begins outside, ends on it", {50, 50}, {{150, 150}}, {150, 150}, 0, false},
        {"on the edge", {100, 200}, {}, {100, 200}, 1, true},
    };
    int presses = 0;
    MakeButton(&canvas->gameObject(), At(100, 100, 100, 100), &presses);
    int id = 0;
    for (const Case& c : cases) {
        // One button serves all the cases, so its counter starts again for each, and a new id
        // keeps the gestures apart.
        presses = 0;
        ++id;
        Gesture(id, c.down, c.moves, c.up);
        EXPECT_EQ(presses, c.presses) << c.name;
        EXPECT_EQ(ui->IsPointerOverUI(id), c.consumed) << c.name;
        // The list must agree with IsPointerOverUI, and both are read before the frame below
        // forgets the gesture.
        auto consumed = ui->ConsumedTouches();
        EXPECT_EQ(std::find(consumed.begin(), consumed.end(), id) != consumed.end(), c.consumed) << c.name;
        w.Frame(1.0f / 60);  // an ended gesture is forgotten at the end of the frame
        EXPECT_FALSE(ui->IsPointerOverUI(id)) << c.name;
    }
}

TEST_F(UiPointerTest, PressedLookHoldsWhileThePointerStaysOnTheButton) {
    Button* b = MakeButton(&canvas->gameObject());
    Graphic* g = b->graphic();
    ui->ProcessPointer(7, {150, 150}, PointerPhase::Began);
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(ui->IsPointerOverUI(7));
    ui->Raycast({0, 0});  // any layout pass puts the look on the graphic
    EXPECT_EQ(g->stateTint(), b->pressedColor);
    ui->ProcessPointer(7, {300, 300}, PointerPhase::Moved);
    EXPECT_FALSE(b->pressed());
    EXPECT_TRUE(ui->IsPointerOverUI(7));  // the gesture still belongs to the UI
    // Coming back needs no new Began: the gesture still remembers the button it started on.
    ui->ProcessPointer(7, {160, 160}, PointerPhase::Moved);
    EXPECT_TRUE(b->pressed());
    w.Frame(1.0f / 60);
    EXPECT_TRUE(ui->IsPointerOverUI(7));  // held across frames
    ui->ProcessPointer(7, {160, 160}, PointerPhase::Ended);
    EXPECT_FALSE(b->pressed());
    // The release is followed by another layout pass, as above, so that the normal look reaches
    // the graphic before its tint is compared.
    ui->Raycast({0, 0});
    EXPECT_EQ(g->stateTint(), b->normalColor);
}

TEST_F(UiPointerTest, TheTopMostTargetTakesThePointer) {
    int under = 0, over = 0;
    // Two overlapping buttons: the later sibling draws on top; a third on a higher canvas tops both.
    MakeButton(&canvas->gameObject(), At(100, 100, 100, 100), &under);
    // Shares the square from 150 to 200 with the first button, so (175, 175) lies on both.
    MakeButton(&canvas->gameObject(), At(150, 150, 100, 100), &over);
    Canvas* top = uitest::PixelCanvas(w, 5);
    int topPresses = 0;
    // Spans 220 to 270 while the second button reaches 250, so (230, 230) lies on both and only
    // the canvas order, 5 against 0, decides.
    MakeButton(&top->gameObject(), At(220, 220, 50, 50), &topPresses);
    // An image child inside the first button: a press on it is the button's.
    uitest::Box(w, &canvas->gameObject().transform().GetChild(0)->gameObject(), At(0, 0, 20, 20),
                Color::White(), "icon");

    Gesture(1, {120, 120}, {}, {120, 120});  // only the lower one there
    Gesture(2, {175, 175}, {}, {175, 175});  // both: the later sibling wins
    Gesture(3, {230, 230}, {}, {230, 230});  // the higher canvas wins
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(topPresses, 1);
    // The icon's own rectangle is at the button's lower-left (its pivot there): the press reaches the button.
    Gesture(4, {105, 105}, {}, {105, 105});
    // The icon has no Button of its own, so the press passes up to its parent and the count goes
    // from 1 to 2.
    EXPECT_EQ(under, 2);
}

TEST_F(UiPointerTest, PointersPassThroughWhatCannotCatchThem) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and change only the
        // cover they are given.
        void (*setup)(Image& cover);
        bool buttonPressed;
        // True in every row: if the cover does not take the pointer, the button beneath does.
        bool consumed;
    };
    const Case cases[] = {
        {"an opaque cover catches it", [](Image&) {}, false, true},
        {"not a raycast target", [](Image& c) { c.raycastTarget = false; }, true, true},
        {"invisible", [](Image& c) { c.color = c.color.WithAlpha(0); }, true, true},
        {"group that does not block",
         [](Image& c) { c.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, true, true},
        {"group faded out", [](Image& c) { c.gameObject().AddComponent<CanvasGroup>()->alpha = 0; }, true,
         true},
        {"inactive", [](Image& c) { c.gameObject().SetActive(false); }, true, true},
        {"disabled", [](Image& c) { c.SetEnabled(false); }, true, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        World world;
        Canvas* cv = uitest::PixelCanvas(world);
        UiSystem* u = uitest::Ui(world);
        int presses = 0;
        Image* img = uitest::Box(world, &cv->gameObject(), At(100, 100, 100, 100), Color::White(), "button");
        img->gameObject().AddComponent<Button>()->AddListener([&] { ++presses; });
        // Created after the button on the same canvas, so it lies on top. Half transparent still
        // catches; only the "invisible" case takes alpha down to 0.
        Image* cover =
            uitest::Box(world, &cv->gameObject(), At(0, 0, 400, 400), Color(0, 0, 0, 0.5f), "cover");
        c.setup(*cover);
        ++id;
        u->ProcessPointer(id, {150, 150}, PointerPhase::Began);
        u->ProcessPointer(id, {150, 150}, PointerPhase::Ended);
        EXPECT_EQ(presses, c.buttonPressed ? 1 : 0) << c.name;
        EXPECT_EQ(u->IsPointerOverUI(id), c.consumed) << c.name;
        // Away from the button only the cover can catch it.
        u->ProcessPointer(id + 100, {350, 350}, PointerPhase::Began);
        // (350, 350) is off the button, so this pointer is the UI's only in the first case, where
        // the cover also kept the press from the button. The offset of 100 keeps its id apart from
        // the first gesture, as no frame has run to forget that one.
        EXPECT_EQ(u->IsPointerOverUI(id + 100), !c.buttonPressed) << c.name;
    }
}

TEST_F(UiPointerTest, LockedButtonsSwallowThePressButDoNothing) {
    struct Case {
        const char* name;
        void (*lock)(Button&);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"in a locked group",
         [](Button& b) { b.gameObject().parent()->AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        World world;
        Canvas* cv = uitest::PixelCanvas(world);
        UiSystem* u = uitest::Ui(world);
        // Anchors from 0 to 1 with no extra size stretch the holder over the whole canvas, so the
        // button's (100, 100) is still in screen pixels. The second case puts its CanvasGroup on
        // this parent.
        auto* holder = uitest::Rect(world, &cv->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        int presses = 0;
        Image* img = uitest::Box(world, &holder->gameObject(), At(100, 100, 100, 100), Color::White(), "b");
        auto* b = img->gameObject().AddComponent<Button>();
        b->AddListener([&] { ++presses; });
        c.lock(*b);
        u->ProcessPointer(1, {150, 150}, PointerPhase::Began);
        EXPECT_FALSE(b->pressed()) << c.name;
        EXPECT_EQ(img->stateTint(), b->disabledColor) << c.name;
        u->ProcessPointer(1, {150, 150}, PointerPhase::Ended);
        EXPECT_EQ(presses, 0) << c.name;
        // A locked button still owns the gesture, so the game does not react to a touch aimed at
        // it.
        EXPECT_TRUE(u->IsPointerOverUI(1)) << c.name;
    }
}

TEST_F(UiPointerTest, TwoFingersAreTrackedApartAndACancelPressesNothing) {
    int presses = 0;
    Button* b = MakeButton(&canvas->gameObject(), At(100, 100, 100, 100), &presses);
    ui->ProcessPointer(1, {150, 150}, PointerPhase::Began);  // on the button
    ui->ProcessPointer(2, {350, 50}, PointerPhase::Began);   // steering the game
    EXPECT_TRUE(ui->IsPointerOverUI(1));
    EXPECT_FALSE(ui->IsPointerOverUI(2));
    EXPECT_EQ(ui->ConsumedTouches(), std::vector<int>{1});
    ui->ProcessPointer(1, {150, 150}, PointerPhase::Canceled);
    EXPECT_FALSE(b->pressed());
    // The position is still on the button, so this would count as a press if the cancel had not
    // dropped the gesture.
    ui->ProcessPointer(1, {150, 150}, PointerPhase::Ended);
    EXPECT_EQ(presses, 0);
}

TEST_F(UiPointerTest, AListenerMayDestroyItsButton) {
    Button* b = MakeButton(&canvas->gameObject());
    int presses = 0;
    // Runs while the UI is still handling Ended, so the button is destroyed in the middle of its
    // own press. `b` must not be used after that.
    b->AddListener([&] {
        ++presses;
        w.Destroy(&b->gameObject());
    });
    Gesture(1, {150, 150}, {}, {150, 150});
    w.Frame(1.0f / 60);
    EXPECT_EQ(presses, 1);
    Gesture(2, {150, 150}, {}, {150, 150});
    EXPECT_EQ(presses, 1);
    // The same spot is empty now, so the touch is left to the game.
    EXPECT_FALSE(ui->IsPointerOverUI(2));
}

TEST_F(UiPointerTest, ScaledButtonsAreHitWhereTheyAreDrawn) {
    // A 2x canvas (ConstantPixelSize 2): a 50x50 button at (50, 50) canvas units covers 100..200 pixels.
    canvas->scaleFactor = 2;
    int presses = 0;
    MakeButton(&canvas->gameObject(), At(50, 50, 50, 50), &presses);
    // 190 pixels is 95 canvas units, inside 50 to 100; 90 pixels below is 45, just outside. With
    // the scale ignored, the two results would swap.
    Gesture(1, {190, 190}, {}, {190, 190});
    Gesture(2, {90, 90}, {}, {90, 90});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(ui->IsPointerOverUI(2));
}
