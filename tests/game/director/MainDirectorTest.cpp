/*
 * Exercises the director that takes the game from the intro through menus and levels. Events go in
 * through AddGameEvent; one that opens a screen changes the current window at once and leaves the
 * scene load pending until the next frame. The back key acts through the same events, once per
 * frame while held. Some tests load the intro and depend on its timing, others set up the director
 * alone through StartDirector. Progress is saved in the GDB file, which outlives NewRun, so a
 * later run within a test sees what an earlier one saved.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/data/SceneLoader.h"
#include "engine/debug/DisplayLog.h"
#include "engine/platform/GameServicesStore.h"
#include "game/levels/LevelContainer.h"
#include "game/services/GameServicesIDs.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Three chapters of five levels: "level_1" .. "level_15".
void RegisterCatalogue() {
    eng::Json chapters = eng::Json::array();
    for (int c = 0; c < 3; ++c) {
        eng::Json levels = eng::Json::array();
        // Numbering runs on across chapters: the third one (c = 2) holds 2 * 5 + 1 = 11 up to 15,
        // which makes level_15 the last level.
        for (int i = 1; i <= 5; ++i) levels.push_back("level_" + std::to_string(c * 5 + i));
        chapters.push_back({{"levels", levels}});
    }
    eng::Templates::Register(
        "test_catalogue_15",
        {{"name", "LevelContainer"}, {"components", {{{"type", "LevelContainer"}, {"chapters", chapters}}}}});
}

class MainDirectorTest : public GameTestFixture {
protected:
    // The director alone in a scene, initialised the way the intro does it, with its components started.
    MainDirector& StartDirector(const std::string& sceneName = "test_scene") {
        // The director's document refers to the catalogue by template name, so the template has to
        // be registered before Init builds from it.
        RegisterCatalogue();
        eng::Json doc = {{"objects",
                          {{{"name", "MainDirector"},
                            {"components",
                             {{{"type", "MainDirector"},
                               {"isPersistant", true},
                               {"prefab_sounds_director", "sounds_director"},
                               {"prefab_levels_container", "test_catalogue_15"},
                               {"prefab_color_themes_manager", "color_themes_manager"},
                               {"prefab_skins", "skins"}}}}}}}};
        EXPECT_TRUE(eng::SceneLoader::LoadDocument(*world, doc, sceneName));
        // Set before Init, because the scene name matters there: under "_start_scene" the director
        // opens the start screen by itself two seconds later.
        world->SetSceneName(sceneName);
        SDKs::Create();
        MainDirector* md = MainDirector::Instance();
        // GoogleTest's ASSERT macros work only in functions that return void, hence EXPECT in a
        // helper that returns a reference.
        EXPECT_NE(md, nullptr);
        md->Init();
        Frame();
        return *md;
    }
};

TEST_F(MainDirectorTest, FirstAndSecondRun) {
    eng::Platform::Set(eng::PlatformKind::Android);
    world->LoadScene("intro");
    Run(0.28);
    MainDirector* md = MainDirector::Instance();
    ASSERT_NE(md, nullptr);
    EXPECT_FALSE(md->isInitialized) << "the director starts at 0.3 s";
    // The two runs stop at 0.28 s and 0.32 s, one on either side of the director's start.
    Run(0.04);
    EXPECT_TRUE(md->isInitialized);
    EXPECT_EQ(GD::Instance().num_running_of_game, 1);
    const std::string date = GD::Instance().user_property_date;
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}\.\d{2}\.\d{2})"))) << date;
    EXPECT_EQ(Logged("Set First Date " + date), 1);
    // Theme 0 and skin 0 are recorded as opened on every run; the catalogue opens the first level in its
    // first frame.
    EXPECT_EQ(events,
              (std::vector<std::string>{"cnt_running_1", "open_theme_0", "open_skin_0", "open_level_1"}));
    EXPECT_EQ(properties, (std::vector<std::string>{"date=" + date}));
    EXPECT_FALSE(eng::GameServicesStore::Instance().IsSignedIn()) << "no sign-in on the first run";
    EXPECT_NE(md->Sounds(), nullptr);
    EXPECT_NE(md->LevelCont(), nullptr);
    EXPECT_NE(md->ThemesManager(), nullptr);
    EXPECT_NE(md->SkinsCont(), nullptr);
    // This makes 1.47 s in total, still in the intro; the next 0.1 s reaches 1.57 s, and the start
    // screen has loaded in between.
    Run(1.15);
    EXPECT_EQ(scenes, (std::vector<std::string>{"intro"}));
    Run(0.1);
    EXPECT_EQ(scenes, (std::vector<std::string>{"intro", "ui_start"}));
    EXPECT_EQ(MainDirector::Instance(), md) << "the director survives the scene load";
    EXPECT_NE(md->Sounds(), nullptr);
    EXPECT_EQ(md->CurrentWindow(), WindowID::START_SCREEN);

    // The second run must keep the first run's date, even from another day.
    std::string gdb = ReadFile("GDB");
    // The date is changed in the saved file before NewRun, so the next run reads an older day
    // back; writing today's date over it would fail the check below.
    gdb = std::regex_replace(gdb, std::regex(date), "2001.02.03");
    WriteFile("GDB", gdb);
    NewRun();
    // Both lists are emptied so that the comparisons below cover the second run alone.
    events.clear();
    properties.clear();
    world->LoadScene("intro");
    Run(0.35);
    EXPECT_EQ(GD::Instance().num_running_of_game, 2);
    EXPECT_EQ(GD::Instance().user_property_date, "2001.02.03");
    // The log spans both runs, so the single line counted here is the one from the first.
    EXPECT_EQ(Logged("Set First Date"), 1) << "only the first run sets the date";
    // There is no open_level_1 this time, as the first run had already opened that level.
    EXPECT_EQ(events, (std::vector<std::string>{"cnt_running_2", "open_theme_0", "open_skin_0"}));
    EXPECT_EQ(properties, (std::vector<std::string>{"date=2001.02.03"}));
    EXPECT_TRUE(eng::GameServicesStore::Instance().IsSignedIn());
}

TEST_F(MainDirectorTest, DesktopSendsNoEventButSetsTheDate) {
    world->LoadScene("intro");
    Run(0.4);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(properties.size(), 1u);
    // With position 0, rfind can match only at the very start, so this tests for the prefix.
    EXPECT_EQ(properties[0].rfind("date=", 0), 0u);
}

TEST_F(MainDirectorTest, InitRunsOnce) {
    MainDirector& md = StartDirector();
    // StartDirector has already called Init; a repeat that went through would count a second run
    // and build a second catalogue.
    md.Init();
    EXPECT_EQ(GD::Instance().num_running_of_game, 1);
    EXPECT_EQ(world->FindObjectsOfType<LevelContainer>().size(), 1u);
}

TEST_F(MainDirectorTest, DuplicateDirectorInALaterSceneRemovesItself) {
    MainDirector& md = StartDirector();
    world->LoadScene("intro");  // holds a second persistent director
    // Half a second takes the intro past the 0.3 s at which it calls Init.
    Run(0.5);
    EXPECT_EQ(MainDirector::Instance(), &md);
    EXPECT_EQ(world->FindObjectsOfType<MainDirector>().size(), 1u);
    EXPECT_EQ(GD::Instance().num_running_of_game, 1) << "the intro's Init reached the first director";
}

TEST_F(MainDirectorTest, EventsLeadToScreens) {
    FakeLevelScenes();
    MainDirector& md = StartDirector();
    // The rows run in order on one director and build on each other. REQ_BACK leads to the start
    // menu from the shop and from the level menu, but to the level menu from a game;
    // LEVEL_COMPLETE moves on from the level_1 that the rows before it left current.
    struct Case {
        GameEvent event;
        WindowID window;
        const char* scene;
    } cases[] = {
        {GameEvent::REQ_OPEN_SHOP, WindowID::UI_SHOP, "shop"},
        {GameEvent::REQ_BACK, WindowID::UI_MENU_START, "ui_start"},
        {GameEvent::REQ_OPEN_MENU_LEVEL, WindowID::UI_MENU_LEVELS, "ui_levels_menu"},
        {GameEvent::REQ_BACK, WindowID::UI_MENU_START, "ui_start"},
        {GameEvent::REQ_START_GAME, WindowID::GAME, "level_1"},
        {GameEvent::REQ_BACK, WindowID::UI_MENU_LEVELS, "ui_levels_menu"},
        {GameEvent::REQ_REPAET_GAME, WindowID::GAME, "level_1"},
        {GameEvent::LEVEL_FAILED, WindowID::GAME, "level_1"},
        {GameEvent::LEVEL_COMPLETE, WindowID::GAME, "level_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.event));
        md.AddGameEvent(c.event);
        EXPECT_EQ(md.CurrentWindow(), c.window);
        // The window has already changed while the load is still pending; the frame below carries
        // it out.
        EXPECT_TRUE(world->HasPendingScene());
        Frame();
        EXPECT_EQ(world->sceneName(), c.scene);
    }
    EXPECT_FALSE(world->quitRequested());
    // Sent from a running level, these two events change neither the window nor the scene.
    md.AddGameEvent(GameEvent::REQ_OPEN_MENU_SETTINGS);
    md.AddGameEvent(GameEvent::REQ_OPEN_MENU_START);
    EXPECT_FALSE(world->HasPendingScene());
    EXPECT_EQ(md.CurrentWindow(), WindowID::GAME);
}

TEST_F(MainDirectorTest, LeavingAPausedLevelResetsTheTimeScale) {
    MainDirector& md = StartDirector();
    md.AddGameEvent(GameEvent::REQ_START_GAME);
    world->time().timeScale = 0;
    md.AddGameEvent(GameEvent::REQ_BACK);
    // No frame runs between the event and this check, so the scale is restored while the event is
    // being handled.
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(MainDirectorTest, BackKeySequences) {
    // Frames count from 0. In "two taps" the press in frame 0 reloads the start screen, frame 1
    // releases the key and the press in frame 2 quits. A held key acts again in frame 1 and quits
    // there.
    struct Case {
        const char* name;
        std::vector<bool> keyPerFrame;
        int quitFrame;  // -1: the program keeps running
        WindowID window;
    } cases[] = {
        // The intro loads the start screen directly: the first press reloads it, the second ends the program.
        {"tap on a fresh start screen", {true}, -1, WindowID::UI_MENU_START},
        {"two taps", {true, false, true}, 2, WindowID::UI_MENU_START},
        {"held three frames", {true, true, true}, 1, WindowID::UI_MENU_START},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        world->LoadScene("intro");
        Run(1.6);
        MainDirector* md = MainDirector::Instance();
        ASSERT_NE(md, nullptr);
        ASSERT_EQ(world->sceneName(), "ui_start");
        // The outcome depends on this starting window: the first press turns START_SCREEN into
        // UI_MENU_START, and from there the next press quits. Each case therefore begins with a
        // new run.
        ASSERT_EQ(md->CurrentWindow(), WindowID::START_SCREEN);
        int quitAt = -1;
        // Two frames with the key up follow the sequence, so a quit that came late would still be
        // noticed.
        for (size_t frame = 0; frame < c.keyPerFrame.size() + 2; ++frame) {
            SetBackKey(frame < c.keyPerFrame.size() && c.keyPerFrame[frame]);
            Frame();
            if (world->quitRequested()) {
                quitAt = static_cast<int>(frame);
                break;
            }
        }
        EXPECT_EQ(quitAt, c.quitFrame);
        EXPECT_EQ(md->CurrentWindow(), c.window);
        SetBackKey(false);
    }
}

TEST_F(MainDirectorTest, BackBeforeTheIntroInitialisesIsIgnored) {
    struct Case {
        const char* name;
        double pressFrom, pressFor;  // seconds after the intro starts
    } cases[] = {
        {"a tap at once", 0.0, 1.0 / 60.0},
        {"held through the first 0.3 s", 0.0, 0.28},
        {"a tap just before 0.3 s", 0.27, 1.0 / 60.0},
    };
    // Each case is one more run on the same saved file, so the number expected in it climbs from 1
    // to 3.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewRun();
        ++run;
        world->LoadScene("intro");
        Frame();
        // Taken after the frame that brings in the intro, so the press times count from there.
        const double start = world->time().time;
        // The 1e-6 margins absorb rounding in the summed frame times; without them a press or the
        // end of the loop could slip by a whole frame.
        while (world->time().time - start < 0.3 - 1e-6) {
            double t = world->time().time - start;
            SetBackKey(t >= c.pressFrom - 1e-6 && t < c.pressFrom + c.pressFor - 1e-6);
            Frame();
        }
        SetBackKey(false);
        // Together with the first 0.3 s this makes about 1.7 s, past the intro's own change to the
        // start screen at about 1.5 s.
        Run(1.4);
        MainDirector* md = MainDirector::Instance();
        ASSERT_NE(md, nullptr);
        EXPECT_TRUE(md->isInitialized);
        EXPECT_NE(md->LevelCont(), nullptr);
        EXPECT_NE(SDKs::Instance(), nullptr);
        // Looked up in the file rather than in memory, so the run has to be both counted and
        // saved.
        EXPECT_NE(ReadFile("GDB").find("\"num_running_of_game\":" + std::to_string(run)), std::string::npos);
        EXPECT_EQ(world->sceneName(), "ui_start");
        EXPECT_FALSE(world->quitRequested());
    }
}

TEST_F(MainDirectorTest, BackKeyHeldFromTheLevelMenu) {
    MainDirector& md = StartDirector();
    md.AddGameEvent(GameEvent::REQ_OPEN_MENU_LEVEL);
    Frame();
    int downFrames = 0;
    // The cap of 10 frames ends the loop if the quit never comes; the count check below then fails
    // instead of the test hanging.
    while (!world->quitRequested() && downFrames < 10) {
        SetBackKey(true);
        Frame();
        ++downFrames;
        if (downFrames == 1) {
            EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_START);
        }
    }
    EXPECT_EQ(downFrames, 2) << "one REQ_BACK per frame: the start screen, then the end";
}

TEST_F(MainDirectorTest, LeaderboardScore) {
    eng::Platform::Set(eng::PlatformKind::Android);
    MainDirector& md = StartDirector();
    eng::GameServicesStore::Instance().SignIn();
    const std::string board = GameServicesIDs::leaderboard_score();
    ASSERT_EQ(board.size(), 18u);
    for (int i = 0; i < 7; ++i) md.TakeStar("star_" + std::to_string(i));

    md.UpdateGameServicesData();
    // The result is empty until a score has been submitted, although the player is signed in and
    // holds seven stars.
    EXPECT_FALSE(eng::GameServicesStore::Instance().BestScore(board)) << "nothing on the first level";

    // Leaving the first level is what lets a score through: level_3 with the seven stars taken
    // above gives 37.
    GD::Instance().id_current_level = "level_3";
    md.AddGameEvent(GameEvent::REQ_OPEN_MENU_START);  // any event submits the score
    EXPECT_EQ(eng::GameServicesStore::Instance().BestScore(board), 37);
}

TEST_F(MainDirectorTest, NoScoreOnOtherPlatforms) {
    for (auto p : {eng::PlatformKind::IOS, eng::PlatformKind::Desktop}) {
        NewRun();
        eng::Platform::Set(p);
        MainDirector& md = StartDirector();
        // Signed in and on level_3, as in LeaderboardScore, so neither a missing sign-in nor the
        // first-level rule can explain the empty board.
        eng::GameServicesStore::Instance().SignIn();
        GD::Instance().id_current_level = "level_3";
        md.UpdateGameServicesData();
        EXPECT_FALSE(eng::GameServicesStore::Instance().BestScore(GameServicesIDs::leaderboard_score()));
    }
}

TEST_F(MainDirectorTest, ShareText) {
    EXPECT_EQ(MainDirector::ShareLevelText(12),
              "OMG!!!! I have reached level 12 in #Glorbit! Can you do the same? \n///syte");
    eng::Platform::Set(eng::PlatformKind::Android);
    MainDirector& md = StartDirector();
    GD::Instance().id_current_level = "level_12";
    md.AddGameEvent(GameEvent::REQ_SHARING_LEVEL);
    // A reference to the bridge's own list, so the size check after the desktop request would see
    // a newly started intent.
    auto& intents = eng::AndroidBridge::Instance().StartedIntents();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].Action(), eng::AndroidBridge::kActionSend);
    EXPECT_EQ(intents[0].Type(), "text/plain");
    EXPECT_EQ(intents[0].Extra(eng::AndroidBridge::kExtraSubject), "SUBJECT");
    EXPECT_EQ(intents[0].Extra(eng::AndroidBridge::kExtraText), MainDirector::ShareLevelText(12));
    // Sharing goes out through the intent and leaves the current scene alone.
    EXPECT_FALSE(world->HasPendingScene());

    eng::Platform::Set(eng::PlatformKind::Desktop);
    md.AddGameEvent(GameEvent::REQ_SHARING_LEVEL);
    EXPECT_EQ(intents.size(), 1u) << "sharing is Android only";
}

TEST_F(MainDirectorTest, CompletingTheLastLevelReplaysIt) {
    FakeLevelScenes();
    MainDirector& md = StartDirector();
    // The catalogue ends here, so there is no next level to move to and the current id has to stay
    // as it is.
    GD::Instance().id_current_level = "level_15";
    md.AddGameEvent(GameEvent::LEVEL_COMPLETE);
    EXPECT_EQ(GD::Instance().id_current_level, "level_15");
    Frame();
    EXPECT_EQ(world->sceneName(), "level_15");
}

TEST_F(MainDirectorTest, StarsAndPrices) {
    MainDirector& md = StartDirector();
    md.stars(12);
    EXPECT_NE(ReadFile("GDB").find("\"num_stars\":12"), std::string::npos) << "written at once";
    EXPECT_FALSE(md.IsStarTaken("a"));
    md.TakeStar("a");
    EXPECT_TRUE(md.IsStarTaken("a"));
    // The quotes are part of the search, so it looks for a whole saved string and not for a letter
    // inside some key.
    EXPECT_EQ(ReadFile("GDB").find("\"a\""), std::string::npos) << "taking a star does not save";
    EXPECT_EQ(md.starsForNextItem(), 25);
    EXPECT_EQ(md.priceStarSkippingLevel(), 22);
}

TEST_F(MainDirectorTest, StartSceneOpensTheStartScreenTwoSecondsAfterInit) {
    MainDirector& md = StartDirector("_start_scene");
    // StartDirector ran one frame after Init, so this ends slightly past 1.9 s, and the 0.2 s that
    // follow cross the two-second mark.
    Run(1.9);
    EXPECT_EQ(md.CurrentWindow(), WindowID::START_SCREEN);
    Run(0.2);
    EXPECT_EQ(md.CurrentWindow(), WindowID::UI_MENU_START);
    // The window changed when the two seconds were up; the scene itself follows in this frame.
    Frame();
    EXPECT_EQ(world->sceneName(), "ui_start");
}

TEST_F(MainDirectorTest, InitRemovesAConsoleOnTheDirectorsObjectOnly) {
    eng::Object* elsewhere = world->CreateObject("console");
    elsewhere->AddComponent<eng::DisplayLog>();
    RegisterCatalogue();
    eng::Object* o = world->CreateObject("MainDirector");
    // The director is put together by hand here because the console has to sit on its object
    // before Init runs.
    o->AddComponent<eng::DisplayLog>();
    MainDirector* md = o->AddComponent<MainDirector>();
    md->prefab_sounds_director = {"sounds_director"};
    md->prefab_levels_container = {"test_catalogue_15"};
    md->prefab_color_themes_manager = {"color_themes_manager"};
    md->prefab_skins = {"skins"};
    SDKs::Create();
    md->Init();
    // The console is looked for after a full frame, so its removal may take effect as late as the
    // end of that frame.
    Frame();
    EXPECT_EQ(o->GetComponent<eng::DisplayLog>(), nullptr);
    EXPECT_NE(elsewhere->GetComponent<eng::DisplayLog>(), nullptr);
}

TEST_F(MainDirectorTest, DateText) {
    // Month and day are padded to two digits, which keeps the text in the form that
    // FirstAndSecondRun matches with its pattern.
    EXPECT_EQ(MainDirector::DateText(2024, 3, 7), "2024.03.07");
    EXPECT_EQ(MainDirector::DateText(2024, 12, 25), "2024.12.25");
}

}  // namespace
