/*
 * Drives lesson panels of both kinds, one with pictures and captions and one with whole objects as
 * pages, through their life in a bare world. NewWorld builds a world, by default with a recording
 * session, MakePanel puts a panel in it from a few options, and the first frame opens the panel,
 * which reports LESSON_BEGIN. Closing reports LESSON_END, and the panel is gone after the
 * following frame. The record of shown lessons outlives a world, so a fresh panel needs an unused
 * scene or object name or a cleared record. The last test checks the shipped templates instead.
 */
#include "game/levels/Lessons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SessionEvents.h"
#include "game/levels/LessonsAnim.h"

using eng::Object;

namespace {

// Stands in for the running session: records what the panel tells it.
class RecordingSession : public SessionEvents {
public:
    std::vector<GameSessionEvent> got;
    // The panel reports to the current session, so this one takes that place in Awake, ahead of
    // the panel's start at the next frame.
    void Awake() override { BecomeCurrent(); }
    void AddGameSessionEvent(GameSessionEvent e) override { got.push_back(e); }
    void TakenStarForSession(const std::string&) override {}
    void BublLeftField() override {}
};

class LessonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LessonPanel::ForgetShownForTests();
        eng::Log::SetEcho(false);
        listener = eng::Log::AddListener([this](eng::Severity, const std::string& m) { logs.push_back(m); });
        NewWorld("level_1");
    }
    void TearDown() override {
        // The world goes while the listener is still in place, so anything logged during its
        // destruction reaches logs, which is still alive. After that no pointer to the dead world
        // may stay current.
        world.reset();
        eng::World::SetCurrent(nullptr);
        eng::Log::RemoveListener(listener);
        LessonPanel::ForgetShownForTests();
    }
    void NewWorld(const std::string& scene, bool withSession = true) {
        // The old world is destroyed before the new one is built and made current. Panels and
        // sessions from it are dead from here on, so tests fetch them again; session is null when
        // none was asked for.
        world.reset();
        world = std::make_unique<eng::World>();
        eng::World::SetCurrent(world.get());
        world->SetSceneName(scene);
        session = withSession ? world->CreateObject("session")->AddComponent<RecordingSession>() : nullptr;
    }
    Object* Child(Object* parent, const std::string& name) { return world->CreateObject(name, parent); }
    eng::Ref<eng::Button> MakeButton(Object* panel, const std::string& name) {
        return Child(panel, name)->AddComponent<eng::Button>()->ref<eng::Button>();
    }
    // The defaults describe a complete panel, and a case names only what differs. The captions and
    // text options have no effect when animated is set, because MakePanel reads them only for a
    // Lessons panel.
    struct Options {
        int pages = 3;
        int captions = 3;
        bool text = true;
        bool close = true;
        bool animated = false;  // a LessonsAnim
    };
    // A panel as a level would hold one; it starts at the next frame.
    LessonPanel* MakePanel(const Options& o, const std::string& name = "lesson") {
        Object* panel = world->CreateObject(name);
        LessonPanel* p = nullptr;
        if (o.animated) {
            auto* a = panel->AddComponent<LessonsAnim>();
            for (int i = 0; i < o.pages; ++i) a->lessons.push_back(Child(panel, "page")->ref());
            p = a;
        } else {
            auto* l = panel->AddComponent<Lessons>();
            for (int i = 0; i < o.pages; ++i)
                l->lessonsImages.push_back(
                    Child(panel, "page")->AddComponent<eng::Image>()->ref<eng::Image>());
            for (int i = 0; i < o.captions; ++i) l->lessonsStrings.push_back("caption " + std::to_string(i));
            if (o.text) l->lessonsText = Child(panel, "caption")->AddComponent<eng::Text>()->ref<eng::Text>();
            p = l;
        }
        p->btn_prev = MakeButton(panel, "prev");
        p->btn_next = MakeButton(panel, "next");
        if (o.close) p->btn_close = MakeButton(panel, "close");
        return p;
    }
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->gameObject().activeSelf(); }
    // Which pages show now, as a string of 0 and 1.
    static std::string PagesShown(LessonPanel* p) {
        std::string s;
        if (auto* l = dynamic_cast<Lessons*>(p))
            for (auto& i : l->lessonsImages) s += i->gameObject().activeSelf() ? '1' : '0';
        if (auto* a = dynamic_cast<LessonsAnim*>(p))
            for (auto& o : a->lessons) s += o->activeSelf() ? '1' : '0';
        return s;
    }
    static std::string Caption(LessonPanel* p) {
        auto* l = dynamic_cast<Lessons*>(p);
        // A missing text gives a word of its own, so that it cannot be mistaken for an empty
        // caption.
        return l && l->lessonsText ? l->lessonsText->text : "(none)";
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }
    bool Gone(const std::string& name) const { return world->Find(name) == nullptr; }
    void Frame() { world->Frame(1 / 60.0f); }

    std::unique_ptr<eng::World> world;
    RecordingSession* session = nullptr;
    std::vector<std::string> logs;
    int listener = 0;
};

TEST_F(LessonsTest, PagesAndButtonsFollowTheCurrentPageInBothKinds) {
    for (bool animated : {false, true})
        for (int pages : {1, 2, 3}) {
            // Each round gets a scene name of its own, such as level_2 and level_2a. The record is
            // kept by scene and object name, and with a repeated name the panel would be left out
            // and p would dangle.
            NewWorld("level_" + std::to_string(pages) + (animated ? "a" : ""));
            LessonPanel* p = MakePanel({.pages = pages, .captions = pages, .animated = animated});
            Frame();
            const std::string what =
                std::string(animated ? "LessonsAnim" : "Lessons") + ", " + std::to_string(pages) + " pages";
            ASSERT_TRUE(p->isOpen()) << what;
            // Forward to the end and one step beyond, then back to the start and one step beyond.
            std::vector<int> walk;
            // For 3 pages the walk is 0, 1, 2, 2, 1, 0, 0: the doubled 2 and 0 are the steps
            // beyond the ends, which must change nothing. Step 0 checks the panel as it opened,
            // steps 1 to 3 go forward and 4 to 6 back. With 1 page it is 0, 0, 0, one try each
            // way.
            for (int i = 0; i < pages; ++i) walk.push_back(i);
            walk.push_back(pages - 1);
            for (int i = pages - 2; i >= 0; --i) walk.push_back(i);
            walk.push_back(0);
            for (size_t step = 0; step < walk.size(); ++step) {
                if (step > 0) {
                    if (step <= static_cast<size_t>(pages))
                        p->NextLesson();
                    else
                        p->PrevLesson();
                }
                const int at = walk[step];
                std::string want(static_cast<size_t>(pages), '0');
                want[static_cast<size_t>(at)] = '1';
                EXPECT_EQ(p->index_current_lesson, at) << what << ", step " << step;
                EXPECT_EQ(PagesShown(p), want) << what << ", step " << step;
                EXPECT_EQ(Shown(p->btn_prev), at != 0) << what << ", step " << step;
                EXPECT_EQ(Shown(p->btn_next), at + 1 != pages) << what << ", step " << step;
                EXPECT_TRUE(Shown(p->btn_close)) << what << ", step " << step;
                if (!animated) {
                    EXPECT_EQ(Caption(p), "caption " + std::to_string(at)) << what;
                }
            }
        }
}

TEST_F(LessonsTest, ButtonsTurnPagesAndCloseTellsTheSession) {
    LessonPanel* p = MakePanel({});
    Frame();
    EXPECT_EQ(session->got, std::vector<GameSessionEvent>{GameSessionEvent::LESSON_BEGIN});
    p->btn_next->Press();
    p->btn_next->Press();
    EXPECT_EQ(p->index_current_lesson, 2);
    p->btn_prev->Press();
    EXPECT_EQ(p->index_current_lesson, 1);
    // The pointer is taken once and used twice, which relies on the closed panel staying in memory
    // until the next frame is run.
    eng::Button* close = p->btn_close.get();
    close->Press();
    close->Press();  // a second tap in the same frame closes nothing more
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(session->got,
              (std::vector<GameSessionEvent>{GameSessionEvent::LESSON_BEGIN, GameSessionEvent::LESSON_END}));
    Frame();
    EXPECT_TRUE(Gone("lesson"));
}

TEST_F(LessonsTest, WithoutASessionThePanelPagesAndClosesAlone) {
    // The session pointer is null in this world, so the test judges the panel only by its caption
    // and its disappearance.
    NewWorld("sample", false);
    LessonPanel* p = MakePanel({.pages = 2, .captions = 2});
    Frame();
    p->NextLesson();
    EXPECT_EQ(Caption(p), "caption 1");
    p->Close();
    Frame();
    EXPECT_TRUE(Gone("lesson"));
}

TEST_F(LessonsTest, DataThatDoesNotAddUp) {
    struct Case {
        const char* what;
        Options options;
        bool shows;
        const char* logLine;  // the one line expected, or "" for none
    };
    // Only two lacks keep a panel from showing: no pages and no close button. The other cases show
    // it, with one log line where something is short, and surplus captions pass in silence.
    const Case cases[] = {
        {"captions shorter than the pages", {.pages = 3, .captions = 1}, true, "has 1 captions for 3 pages"},
        {"no caption text", {.text = false}, true, "has no caption text"},
        {"more captions than pages", {.pages = 1, .captions = 3}, true, ""},
        {"no pages", {.pages = 0, .captions = 0}, false, "has no pages"},
        {"no pages, animated", {.pages = 0, .animated = true}, false, "has no pages"},
        {"no close button", {.close = false}, false, "has no close button"},
    };
    for (const Case& c : cases) {
        NewWorld(std::string("level_") + c.what);
        // Cleared after NewWorld, so that lines from the old world's end are not counted for this
        // case.
        logs.clear();
        // In a case that is left out the panel is gone after the two frames, so p may be used only
        // where c.shows holds.
        LessonPanel* p = MakePanel(c.options);
        Frame();
        Frame();
        EXPECT_EQ(!Gone("lesson"), c.shows) << c.what;
        EXPECT_EQ(static_cast<int>(logs.size()), *c.logLine ? 1 : 0) << c.what;
        if (*c.logLine) {
            EXPECT_EQ(Logged(c.logLine), 1) << c.what;
        }
        // Left out means nothing was paused that would wait for a close.
        EXPECT_EQ(session->got.size(), c.shows ? 1u : 0u) << c.what;
        // Picks the first case alone: page 0 has the one caption and page 1 has none.
        if (c.shows && c.options.pages == 3 && c.options.captions == 1) {
            EXPECT_EQ(Caption(p), "caption 0");
            p->NextLesson();
            EXPECT_EQ(Caption(p), "") << "a page without a caption shows none";
        }
    }
}

TEST_F(LessonsTest, ALessonShowsOncePerRun) {
    MakePanel({});
    Frame();
    EXPECT_EQ(session->got.size(), 1u);
    // The level again (after a death): the same lesson is left out without a word.
    NewWorld("level_1");
    // Scene and object name are the same as before, so the key level_1/lesson is already in the
    // record. The panel goes without reporting LESSON_BEGIN, so the session is not left waiting
    // for an end.
    MakePanel({});
    Frame();
    Frame();
    EXPECT_TRUE(Gone("lesson"));
    EXPECT_TRUE(session->got.empty());
    EXPECT_TRUE(logs.empty());
    // Another level's lesson, or another lesson of this level, still shows.
    NewWorld("level_2");
    MakePanel({});
    Frame();
    EXPECT_FALSE(Gone("lesson"));
    NewWorld("level_1");
    // The scene was used before but the object name is new, so the key level_1/lesson_two is not
    // yet recorded.
    MakePanel({}, "lesson_two");
    Frame();
    EXPECT_FALSE(Gone("lesson_two"));
    EXPECT_TRUE(LessonPanel::WasShown("level_1/lesson"));
    EXPECT_TRUE(LessonPanel::WasShown("level_2/lesson"));
}

// The shipped lessons: every page has its picture from the sprite manifest and its caption, and the
// buttons carry the names that replays press.
TEST_F(LessonsTest, ShippedLessonsAreComplete) {
    std::ifstream in(std::filesystem::path(GLORBIT_SOURCE_ASSETS) / "art/sprites.json");
    const eng::Json manifest = eng::Json::parse(in);
    for (const char* name : {"lesson_steer", "lesson_coins", "lesson_drills"}) {
        NewWorld(std::string("level_") + name);
        // No frame is run, so the checks see the template's data as loaded, before the panel
        // starts.
        Object* o = eng::Instantiate(eng::TemplateRef{name});
        ASSERT_NE(o, nullptr) << name;
        auto* l = o->GetComponent<Lessons>();
        ASSERT_NE(l, nullptr) << name;
        ASSERT_GT(l->numLesson(), 0) << name;
        EXPECT_EQ(l->lessonsStrings.size(), l->lessonsImages.size()) << name;
        for (const auto& image : l->lessonsImages) {
            ASSERT_TRUE(image) << name;
            EXPECT_TRUE(manifest["sprites"].contains(image->sprite)) << name << ": " << image->sprite;
        }
        for (const auto& caption : l->lessonsStrings) EXPECT_FALSE(caption.empty()) << name;
        ASSERT_TRUE(l->lessonsText) << name;
        for (auto [button, want] : {std::pair{&l->btn_prev, "btn_lesson_prev"},
                                    {&l->btn_next, "btn_lesson_next"},
                                    {&l->btn_close, "btn_lesson_close"}}) {
            ASSERT_TRUE(*button) << name;
            EXPECT_EQ((*button)->gameObject().name(), want) << name;
        }
    }
}

}  // namespace
