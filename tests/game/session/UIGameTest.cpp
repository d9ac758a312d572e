#include <gtest/gtest.h>

#include <filesystem>

#include "app/FullScreenAdPause.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/blob/Bubl.h"
#include "game/core/SessionEvents.h"
#include "game/session/BtnContinue.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

// Sends one session event from inside a frame, as a level object's update or trigger does.
class SendInFrame : public eng::Component {
public:
    GameSessionEvent event = GameSessionEvent::BUBL_GET_END_POINT;
    bool sent = false;
    void Update() override {
        if (sent) return;
        sent = true;
        SessionEvents::Current()->AddGameSessionEvent(event);
    }
};

class UIGameTest : public SessionTestFixture {
protected:
    void TearDown() override {
        eng::Trace::Close();
        SessionTestFixture::TearDown();
    }
    static void Press(const eng::Ref<eng::Object>& button) {
        ASSERT_TRUE(button);
        auto* b = button->GetComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << button->name();
        b->Press();
    }
    // The window's focus as the input system would report it in the next frame.
    static void SetFocus(bool focused) {
        eng::Input::State().BeginFrame();
        eng::Input::State().SetFocus(focused);
    }
    static float Dim(UIGame* ui) { return ui->black_screen->GetComponent<eng::Image>()->color.a; }
    // What the pause menu shows: pause, resume, repeat, back (1 = shown), then the dim in tenths.
    static std::string Menu(UIGame* ui) {
        std::string s;
        for (const auto* b : {&ui->btn_pause, &ui->btn_resume, &ui->btn_repat, &ui->btn_back})
            s += (*b)->activeSelf() ? '1' : '0';
        return s + " " + std::to_string(static_cast<int>(Dim(ui) * 10 + 0.5f));
    }
    // A session in which a death offers the continue: the second, with a rewarded video loaded.
    GameDirector* StartOfferingLevel() {
        LoadRewarded();
        GD::Instance().num_sessions = 1;
        GameDirector* gd = StartLevel("level_1");
        Frame();  // the level's blob starts
        return gd;
    }
    static void LoadRewarded() {
        SDKs::Create();
        eng::MainThreadDispatcher::Instance().Pump();  // the network answers the load
        ASSERT_TRUE(SDKs::Instance()->ads().Reward()->IsReady());
    }
    static void NoAdFill() {
        eng::Settings::Instance().Merge({{"ads", {{"fill_rate", 0}}}});
        eng::AdNetwork::Instance().Configure();
    }
    // The rewarded video reports its reward this long after it opened.
    static void RewardAfter(double seconds) {
        eng::Settings::Instance().Merge({{"ads", {{"reward_seconds", seconds}}}});
        eng::AdNetwork::Instance().Configure();
    }
    void OpenTrace() { ASSERT_TRUE(eng::Trace::Open((root / "trace.jsonl").string())); }
    int Traced(const std::string& part) {
        eng::Trace::Close();
        const std::string text = ReadFile("trace.jsonl");
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Frames without the main-thread dispatcher: what the ads hand over waits.
    void FramesHeldBack(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
    }
};

TEST_F(UIGameTest, PauseFreezesTheLevelAndResumeGoesOnByButtonAndByFocusLoss) {
    GameDirector* gd = StartLevel("level_2");
    UIGame* ui = gd->ui_game.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Menu(ui), "1000 0");
    EXPECT_EQ(world->time().timeScale, 1);
    const float dimRgb = ui->black_screen->GetComponent<eng::Image>()->color.r;

    struct Case {
        const char* how;
        std::function<void()> pause;
    };
    const Case cases[] = {
        {"button", [&] { Press(ui->btn_pause); }},
        {"focus lost",
         [&] {
             SetFocus(false);
             Frame();
         }},
    };
    for (const Case& c : cases) {
        c.pause();
        EXPECT_TRUE(ui->paused()) << c.how;
        EXPECT_EQ(world->time().timeScale, 0) << c.how;
        EXPECT_EQ(Menu(ui), "0111 7") << c.how;
        EXPECT_EQ(ui->black_screen->GetComponent<eng::Image>()->color.r, dimRgb) << "only the alpha changes";
        // The level stands still: the load screen's fade holds.
        const double t = world->time().time;
        const float alpha = gd->loadScreenAlpha();
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(world->time().time, t) << c.how;
        EXPECT_EQ(gd->loadScreenAlpha(), alpha) << c.how;
        // Coming back to the window does not resume by itself; the resume button does.
        SetFocus(true);
        Frame();
        EXPECT_TRUE(ui->paused()) << c.how;
        Press(ui->btn_resume);
        EXPECT_FALSE(ui->paused()) << c.how;
        EXPECT_EQ(world->time().timeScale, 1) << c.how;
        EXPECT_EQ(Menu(ui), "1000 0") << c.how;
        Frame();
        EXPECT_GT(world->time().time, t) << c.how;
    }
    // Losing focus while paused changes nothing.
    Press(ui->btn_pause);
    SetFocus(false);
    Frame();
    EXPECT_EQ(Menu(ui), "0111 7");
}

TEST_F(UIGameTest, RepeatReloadsTheLevelAndBackOpensTheLevelMenuBothRunningAgain) {
    struct Case {
        const char* button;
        eng::Ref<eng::Object> UIGame::*field;
        WindowID window;
    };
    const Case cases[] = {
        {"repeat", &UIGame::btn_repat, WindowID::GAME},
        {"back", &UIGame::btn_back, WindowID::UI_MENU_LEVELS},
    };
    for (const Case& c : cases) {
        GD::Instance().num_stars = 0;
        GameDirector* gd = StartLevel("level_3", {At("star_coin", 2, 1, "c"), At("EndPoint", 5, 0, "end")});
        MainDirector::Instance()->SetWindow(WindowID::GAME);  // as the level menu leaves it
        world->ApplyPendingScene();
        gd = StartLevel("level_3", {At("star_coin", 2, 1, "c"), At("EndPoint", 5, 0, "end")});
        Named<StarCoin>("c")->End();
        UIGame* ui = gd->ui_game.get();
        Press(ui->btn_pause);
        ASSERT_EQ(world->time().timeScale, 0) << c.button;
        scenes.clear();
        Press(ui->*c.field);
        EXPECT_EQ(world->time().timeScale, 1) << c.button;
        EXPECT_EQ(MainDirector::Instance()->CurrentWindow(), c.window) << c.button;
        Frame();
        ASSERT_FALSE(scenes.empty()) << c.button;
        EXPECT_EQ(scenes.back(), c.window == WindowID::GAME ? "level_3" : "ui_levels_menu") << c.button;
        EXPECT_EQ(GD::Instance().num_stars, 0) << c.button << ": the abandoned session credits nothing";
        FakeLevelScenes();
    }
}

TEST_F(UIGameTest, TheSessionEnds1Point5SecondsAfterAnEventInsideAFrameAndCannotBePausedAway) {
    // An event sent from inside a frame at 60 frames a second: the end comes 90 frames (1.5 s) later.
    NoAdFill();  // no continue offer after the death
    for (GameSessionEvent e : {GameSessionEvent::BUBL_GET_END_POINT, GameSessionEvent::BUBL_DIE}) {
        GameDirector* gd = StartLevel("level_5");
        UIGame* ui = gd->ui_game.get();
        auto* sender = gd->gameObject().AddComponent<SendInFrame>();
        sender->event = e;
        eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
        Frame();
        ASSERT_TRUE(gd->endScheduled()) << ToString(e);
        const double at = world->time().time;
        // No pause in the last 1.5 s: repeat or back there would throw the outcome away.
        EXPECT_FALSE(ui->btn_pause->activeSelf()) << ToString(e);
        ui->PauseGame();
        SetFocus(false);
        Frame();
        SetFocus(true);
        EXPECT_FALSE(ui->paused()) << ToString(e);
        EXPECT_EQ(world->time().timeScale, 1) << ToString(e);
        int frames = 1;
        while (!gd->sessionEnded() && frames < 200) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(frames, 90) << ToString(e);
        EXPECT_NEAR(world->time().time - at, 1.5, 1e-4) << ToString(e);
        Frame();
        EXPECT_FALSE(alive);
        EXPECT_EQ(scenes.back(), e == GameSessionEvent::BUBL_DIE ? "level_5" : "level_6") << ToString(e);
    }
}

TEST_F(UIGameTest, TheBackKeyAfterTheGoalCannotThrowTheWinAway) {
    GameDirector* gd = StartLevel("level_5");
    MainDirector::Instance()->SetWindow(WindowID::GAME);
    world->ApplyPendingScene();
    gd = StartLevel("level_5");
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
    ASSERT_TRUE(gd->WinPending());
    MainDirector::Instance()->AddGameEvent(GameEvent::REQ_BACK);
    EXPECT_EQ(MainDirector::Instance()->CurrentWindow(), WindowID::GAME);
    Run(1.6);
    EXPECT_EQ(scenes.back(), "level_6") << "the win went through";
}

TEST_F(UIGameTest, TheContinueCountdownRunsItsSecondsToTheFrameFromADeathInsideAFrame) {
    GameDirector* gd = StartOfferingLevel();
    auto* sender = gd->gameObject().AddComponent<SendInFrame>();
    sender->event = GameSessionEvent::BUBL_DIE;
    Frame();
    ASSERT_TRUE(gd->continueOffered());
    auto* countdown = gd->ui_game->btn_continue_game->GetComponent<BtnContinue>();
    int frames = 0;
    while (!gd->sessionEnded() && frames < 400) {
        Frame();
        ++frames;
    }
    // "dt_enabling_reward_button" is 3 s by default: 180 frames at 60 a second, the bar full at the end.
    EXPECT_EQ(frames, 180);
    EXPECT_EQ(countdown->progress(), 1.0f);
}

TEST_F(UIGameTest, ABlobLeavingTheFieldFailsTheSessionLikeADeathWithoutAnOffer) {
    LoadRewarded();  // even with a continue at hand: the blob is gone, not dead
    GD::Instance().num_sessions = 1;
    GameDirector* gd = StartLevel("level_4");
    Frame();
    Bubl* blob = world->FindObjectOfType<Bubl>();
    ASSERT_NE(blob, nullptr);
    // A zone where the blob is: it leaves the field at the next physics step.
    ASSERT_NE(eng::Instantiate(eng::TemplateRef{"beyond"}, blob->transform().position(), 0), nullptr);
    eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
    for (int i = 0; i < 10 && !gd->endScheduled(); ++i) Frame();
    ASSERT_TRUE(gd->endScheduled()) << "the blob never reached the zone";
    EXPECT_TRUE(gd->level_failed);
    EXPECT_FALSE(gd->continueOffered());
    EXPECT_FALSE(gd->ui_game->cvs_continue_game->activeSelf());
    Run(1.4);
    ASSERT_TRUE(alive);
    Run(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scenes.back(), "level_4");
}

TEST_F(UIGameTest, AContinueRewardCountsOnceAndOnlyWhileItsOfferIsOpen) {
    struct Case {
        const char* what;
        // Runs once the offer is open; true when the blob must come back.
        std::function<bool(GameDirector*, UIGame*)> run;
    };
    const Case cases[] = {
        {"reward",
         [&](GameDirector*, UIGame* ui) {
             Press(ui->btn_continue_game);
             Frame();  // the network reports the reward
             Frame();  // the main thread gets it
             return true;
         }},
        {"pressed twice",
         [&](GameDirector*, UIGame* ui) {
             Press(ui->btn_continue_game);
             ui->OnContinuePressed();  // while the video is open
             Frame();
             Frame();
             eng::AdNetwork::Instance().Close();
             Frame();
             ui->OnContinuePressed();  // after the offer closed
             Frame();
             return true;
         }},
        {"reward handed over after the countdown ran out",
         [&](GameDirector* gd, UIGame* ui) {
             Run(2.8);
             Press(ui->btn_continue_game);
             eng::MainThreadDispatcher::Instance().Pump();  // the network reports the reward...
             eng::AdNetwork::Instance().Close();
             eng::Ref<GameDirector> session = gd->ref<GameDirector>();
             FramesHeldBack(30);  // ...but the main thread only gets it after the countdown
             EXPECT_FALSE(session) << "the failed level was loaded again";
             eng::MainThreadDispatcher::Instance().Pump();
             return false;
         }},
        {"reward in the next session",
         [&](GameDirector*, UIGame* ui) {
             Run(2.8);
             Press(ui->btn_continue_game);
             eng::MainThreadDispatcher::Instance().Pump();  // the reward is on its way to the main thread
             eng::AdNetwork::Instance().Close();
             GameDirector* next = StartLevel("level_1");  // which gets it in the next session
             Frame();
             EXPECT_FALSE(next->IsSavedInk);
             EXPECT_FALSE(next->continueOffered());
             return false;
         }},
        {"continue sent without an offer",
         [&](GameDirector* gd, UIGame*) {
             gd->AddGameSessionEvent(GameSessionEvent::GAME_END);
             gd->AddGameSessionEvent(GameSessionEvent::CONTINUE_GAME);
             EXPECT_EQ(Traced("\"name\":\"CONTINUE_GAME\",\"ignored\":true"), 1);
             return false;
         }},
    };
    for (const Case& c : cases) {
        NewRun();
        FakeLevelScenes();
        OpenTrace();
        GameDirector* gd = StartOfferingLevel();
        UIGame* ui = gd->ui_game.get();
        Bubl* blob = world->FindObjectOfType<Bubl>();
        ASSERT_NE(blob, nullptr) << c.what;
        eng::Ref<eng::Object> blobObject = blob->gameObject().ref();
        blob->Dead();
        ASSERT_TRUE(gd->continueOffered()) << c.what;
        ASSERT_TRUE(ui->cvs_continue_game->activeSelf()) << c.what;
        eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
        const bool revived = c.run(gd, ui);
        EXPECT_EQ(Traced("\"name\":\"CONTINUE_GAME\"}"), revived ? 1 : 0) << c.what;
        if (!revived) continue;
        ASSERT_TRUE(alive) << c.what;
        EXPECT_TRUE(blobObject->activeSelf()) << c.what;
        EXPECT_TRUE(gd->IsSavedInk) << c.what;
        EXPECT_FALSE(gd->continueOffered()) << c.what;
        // The offer is gone with its countdown; the revived blob plays in full light.
        EXPECT_FALSE(ui->cvs_continue_game->activeSelf()) << c.what;
        Run(4.0);
        EXPECT_TRUE(alive) << c.what;
        EXPECT_FALSE(gd->sessionEnded()) << c.what;
    }
}

TEST_F(UIGameTest, TheSessionsEndForgetsTheRewardCallbackItSet) {
    RewardAfter(30);
    GameDirector* gd = StartOfferingLevel();
    world->FindObjectOfType<Bubl>()->Dead();
    Press(gd->ui_game->btn_continue_game);
    WrpReward* reward = SDKs::Instance()->ads().Reward();
    EXPECT_TRUE(reward->OnRewarded);
    // The player leaves the level while the video is still open (the back key under the ad, say).
    StartLevel("level_1");
    EXPECT_FALSE(reward->OnRewarded);
}

TEST_F(UIGameTest, AContinueWithoutAnyOfferIsIgnoredDuringPlay) {
    GameDirector* gd = StartLevel("level_1");
    Frame();
    Bubl* blob = world->FindObjectOfType<Bubl>();
    ASSERT_NE(blob, nullptr);
    gd->AddGameSessionEvent(GameSessionEvent::CONTINUE_GAME);
    EXPECT_FALSE(gd->IsSavedInk);  // the one continue of the session is still to be had
    EXPECT_EQ(Logged("CONTINUE_GAME without an open continue offer, ignored"), 1);
}

TEST_F(UIGameTest, TheCountdownStandsStillWhileTheVideoIsOpenAndGoesOnWhenClosedWithoutAReward) {
    RewardAfter(30);
    GameDirector* gd = StartOfferingLevel();
    UIGame* ui = gd->ui_game.get();
    world->FindObjectOfType<Bubl>()->Dead();
    auto* countdown = ui->btn_continue_game->GetComponent<BtnContinue>();
    Run(1.0);
    const float p = countdown->progress();
    Press(ui->btn_continue_game);
    ASSERT_TRUE(eng::AdNetwork::Instance().IsFullScreenOpen());
    eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
    Run(5.0);
    EXPECT_TRUE(alive);
    EXPECT_NEAR(countdown->progress(), p, 1.0f / 60 / 3 + 1e-5f);
    // Closed before the reward: nothing is granted, the offer stays and its countdown runs out.
    eng::AdNetwork::Instance().Close();
    Run(1.9);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(gd->continueOffered());
    EXPECT_FALSE(gd->IsSavedInk);
    Run(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scenes.back(), "level_1");
}

TEST_F(UIGameTest, FocusLostUnderTheVideoPausesOnceTheVideoHasGivenTheTimeBack) {
    RewardAfter(30);
    world->EnsureSystem<FullScreenAdPause>(eng::AdNetwork::Instance());
    GameDirector* gd = StartOfferingLevel();
    UIGame* ui = gd->ui_game.get();
    world->FindObjectOfType<Bubl>()->Dead();
    Press(ui->btn_continue_game);
    Frame();
    ASSERT_EQ(world->time().timeScale, 0);  // the video holds the game
    SetFocus(false);
    Frame();
    EXPECT_FALSE(ui->paused());
    eng::AdNetwork::Instance().Close();
    Frame();
    Frame();
    EXPECT_TRUE(ui->paused());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(world->time().timeScale, 0);
    EXPECT_EQ(Menu(ui), "0111 7");
}

TEST_F(UIGameTest, TheCountdownStandsStillWhilePaused) {
    GameDirector* gd = StartOfferingLevel();
    UIGame* ui = gd->ui_game.get();
    world->FindObjectOfType<Bubl>()->Dead();
    auto* countdown = ui->btn_continue_game->GetComponent<BtnContinue>();
    ASSERT_NE(countdown, nullptr);
    Run(1.5);
    const float p = countdown->progress();
    EXPECT_NEAR(p, 0.5f, 0.02f);
    // The pause button stays over the offer: the player may step away from it.
    ASSERT_TRUE(ui->btn_pause->activeSelf());
    Press(ui->btn_pause);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(countdown->progress(), p);
    // Under the pause menu the continue button shows no video.
    ui->OnContinuePressed();
    EXPECT_FALSE(eng::AdNetwork::Instance().IsFullScreenOpen());
    EXPECT_TRUE(SDKs::Instance()->ads().Reward()->IsReady());
    Press(ui->btn_resume);
    eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
    Run(1.4);
    EXPECT_TRUE(alive);
    Run(0.2);
    EXPECT_FALSE(alive);
}

}  // namespace
