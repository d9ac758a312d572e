// Input scripts pressing UI buttons by object name, through the input system and the UI as the program
// wires them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiPressResolver.h"
#include "tests/engine/LogCapture.h"

using namespace eng;
using uitest::At;

namespace {

// Plays small JSON scripts that press UI elements by name, then checks which listener ran, which
// touches appeared or what was logged. SetUp joins the two systems: UiPressResolver serves the
// input system's lookup of names, and each polled state is fed to the UI. A scripted press
// therefore arrives as an ordinary touch with Began and Ended, not as a direct call on the button.
// Input::State() is shared by the whole process, so it is cleared before and after each test.
struct UiPressTest : ::testing::Test {
    void SetUp() override {
        Screen::SetSize(400, 400);
        Input::State().Clear();
        input->onPolled = [this](const InputState& s) { ui->Feed(s); };
        input->SetPressResolver(std::make_unique<UiPressResolver>(*ui));
    }
    void TearDown() override {
        Screen::SetSize(540, 960);
        Input::State().Clear();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }

    Button* MakeButton(const char* name, float x, int* count) {
        Image* img = uitest::Box(w, &canvas->gameObject(), At(x, 100, 100, 100), Color::White(), name);
        auto* b = img->gameObject().AddComponent<Button>();
        // `count` is written through at every press, so it must not be null and must outlive the
        // button's presses.
        b->AddListener([count] { ++*count; });
        return b;
    }
    // Plays the script for `frames` frames of 1/60 s; returns the touches seen, one "frame:phase" each.
    std::vector<std::string> Play(const std::string& script, int frames) {
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before PlayScript reads it.
        std::ofstream(path) << script;
        EXPECT_TRUE(input->PlayScript(path.string()));
        std::vector<std::string> seen;
        for (int i = 1; i <= frames; ++i) {
            w.Frame(1.0f / 60);
            for (const Touch& t : Input::State().touches())
                seen.push_back(std::to_string(i) + ":" + TouchPhaseName(t.phase));
        }
        return seen;
    }

    // Per process: ctest runs tests side by side.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("glorbit_ui_press_" + std::to_string(::getpid()) + ".json");
    // Must stay above the three members below, which are initialised from it in this order.
    World w;
    Canvas* canvas = uitest::PixelCanvas(w);
    UiSystem* ui = uitest::Ui(w);
    InputSystem* input = w.EnsureSystem<InputSystem>();
};

}  // namespace

// At 1/60 s a frame, 0.05 s is reached in frame 3, so the touch begins there and ends in frame 4.
TEST_F(UiPressTest, AScriptPressesAButtonByNameOnce) {
    int ok = 0, other = 0;
    MakeButton("btn_other", 0, &other);
    // Spans 200 to 300 across, clear of the other button's 0 to 100, so a tap at its centre cannot
    // press both.
    MakeButton("btn_ok", 200, &ok);
    LogCapture log;
    // Down in the frame the time comes, up the next.
    EXPECT_EQ(Play(R"([{"t": 0.05, "press": "btn_ok"}])", 10),
              (std::vector<std::string>{"3:Began", "4:Ended"}));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Input::State().touchCount(), 0);
}

TEST_F(UiPressTest, ThePressGoesToTheElementsCentreAndPrefersAButtonThatCanBePressed) {
    struct Case {
        const char* name;
        // These describe the first element named "dup"; the second is an active, interactable
        // button in every case. `firstInteractable` is not read when there is no button.
        bool firstActive, firstHasButton, firstInteractable;
        int firstPresses, secondPresses;
    };
    const Case cases[] = {
        {"the first of two buttons", true, true, true, 1, 0},
        {"a later button over a plain element", true, false, true, 0, 1},
        {"a later button over one that is not interactable", true, true, false, 0, 1},
        {"an inactive first one is skipped", false, true, true, 0, 1},
    };
    for (const Case& c : cases) {
        World local;
        Canvas* cv = uitest::PixelCanvas(local);
        UiSystem* u = uitest::Ui(local);
        auto* in = local.EnsureSystem<InputSystem>();
        // SetUp wired only the fixture's own world, so each local world needs the same joining.
        in->onPolled = [u](const InputState& s) { u->Feed(s); };
        in->SetPressResolver(std::make_unique<UiPressResolver>(*u));
        int first = 0, second = 0;
        Image* a = uitest::Box(local, &cv->gameObject(), At(0, 0, 100, 100), Color::White(), "dup");
        if (c.firstHasButton) {
            auto* b = a->gameObject().AddComponent<Button>();
            b->interactable = c.firstInteractable;
            b->AddListener([&first] { ++first; });
        }
        a->gameObject().SetActive(c.firstActive);
        // Same name but no overlap with the first, so the counters tell which centre, (50, 50) or
        // (250, 250), was tapped.
        Image* bimg = uitest::Box(local, &cv->gameObject(), At(200, 200, 100, 100), Color::White(), "dup");
        bimg->gameObject().AddComponent<Button>()->AddListener([&second] { ++second; });

        std::ofstream(path) << R"([{"t": 0, "press": "dup"}])";
        ASSERT_TRUE(in->PlayScript(path.string()));
        // The state outlives the local worlds, so a case must not start with what the one before
        // it left.
        Input::State().Clear();
        for (int i = 0; i < 5; ++i) local.Frame(1.0f / 60);
        EXPECT_EQ(first, c.firstPresses) << c.name;
        EXPECT_EQ(second, c.secondPresses) << c.name;
    }
    // The centre of a rectangle whose pivot is not its centre.
    uitest::Layout l = At(40, 60, 80, 20);
    // At() puts the pivot in the lower-left corner. With it at the upper right, `pos` names that
    // corner, and taking the pivot for the centre would give (120, 80) instead of (80, 70).
    l.pivot = {1, 1};
    l.pos = {120, 80};  // the rectangle spans (40, 60) to (120, 80)
    uitest::Rect(w, &canvas->gameObject(), l, "pivoted");
    auto centre = ui->ElementCentre("pivoted");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 80, 1e-3);
    EXPECT_NEAR(centre->y, 70, 1e-3);
}

TEST_F(UiPressTest, PressingAnInactiveOrMissingNameLogsOneLineAndTapsNothing) {
    struct Case {
        const char* name;
        const char* script;
        const char* line;
    };
    const Case cases[] = {
        {"missing", R"([{"t": 0.05, "press": "btn_none"}])",
         "input: no active UI element \"btn_none\" to press at t=0.05"},
        {"inactive", R"([{"t": 0.1, "press": "btn_hidden"}])",
         "input: no active UI element \"btn_hidden\" to press at t=0.1"},
        {"under a disabled canvas", R"([{"t": 0, "press": "btn_off"}])",
         "input: no active UI element \"btn_off\" to press at t=0"},
    };
    int hidden = 0, off = 0, nearby = 0;
    MakeButton("btn_hidden", 0, &hidden)->gameObject().SetActive(false);
    MakeButton("btn_nearby", 200, &nearby);
    // Its button fills the screen on a higher canvas, so it would also cover the others if the
    // disabled canvas still took pointers.
    Canvas* second = uitest::PixelCanvas(w, 1);
    Image* img = uitest::Box(w, &second->gameObject(), At(0, 0, 400, 400), Color::White(), "btn_off");
    img->gameObject().AddComponent<Button>()->AddListener([&off] { ++off; });
    // Only the Canvas component is switched off; the button's object stays active, so the lookup
    // has to consider the canvas too.
    second->SetEnabled(false);
    for (const Case& c : cases) {
        // A new capture for each case, so the comparison below sees one case's lines. Exactly one
        // line also means that a failed press is not tried again in later frames.
        LogCapture log;
        EXPECT_TRUE(Play(c.script, 10).empty()) << c.name;
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.line})) << c.name;
    }
    // The active neighbour is counted too, to show that a failed lookup does not fall back on
    // another button.
    EXPECT_EQ(hidden + off + nearby, 0);
}
