/*
 * Checks how a level session starts, ends, offers a continue and leads to the next scene. The rule
 * tests call static functions with plain values and need no world. The others start a level from a
 * name and a list of objects, send session events, run frames and then look at the UI, the saved
 * progress and the list of loaded scenes. A goal or a death without an offer ends the session 1.5
 * s later, which is why many tests run for 1.6 s. Progress in GD outlives a level, so sessions and
 * coins add up within a test.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/GameServicesStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/paint/ColorThemesManager.h"
#include "game/services/GameServicesIDs.h"
#include "tests/game/session/SessionTestFixture.h"

namespace {

using eng::PlatformKind;

// An offer needs the switch on, a cadence of at least 1 that divides the session count, no
// continue used yet and a video ready. With a cadence of 2, session 2 passes and session 1 does
// not. The last row shows that the largest 32-bit values still divide correctly.
TEST(GameDirectorRules, ContinueRuleInOrder) {
    struct Case {
        bool enable;
        int64_t mult;
        int32_t sessions;
        bool savedInk;
        bool ready;
        bool offer;
    } cases[] = {
        {true, 2, 2, false, true, true},
        {true, 2, 1, false, true, false},   // first session of a fresh install
        {true, 2, 4, true, true, false},    // one continue per session
        {true, 2, 2, false, false, false},  // no rewarded video (ads absent)
        {false, 2, 2, false, true, false},
        {true, 1, 7, false, true, true},
        {true, 0, 2, false, true, false},  // a broken cadence never offers
        {true, -2, 2, false, true, false},
        // Read whole, never narrowed to 32 bits (which would make these 3, 0 and 1).
        {true, (int64_t{1} << 32) + 3, 6, false, true, false},
        {true, int64_t{1} << 32, 6, false, true, false},
        {true, (int64_t{1} << 32) + 1, 6, false, true, false},
        {true, INT64_MAX, 6, false, true, false},
        {true, INT64_MIN, 6, false, true, false},
        {true, 2147483647, 2147483647, false, true, true},
    };
    // The cadence and session count are printed on failure, because the line number alone would
    // not tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(GameDirector::ContinueAllowed(c.enable, c.mult, c.sessions, c.savedInk, c.ready), c.offer)
            << c.mult << " " << c.sessions;
}

// Values below 1 become 1, values from 1 to 19 stay as they are, and from 20 upwards the result is
// 4. The wide rows would expose an early cut to 32 bits: 2^32 + 5 would turn into 5 instead of 4,
// and 3 - 2^32 into 3 instead of 1.
TEST(GameDirectorRules, InterstitialCadenceBounds) {
    const std::pair<int64_t, int32_t> cases[] = {{-7, 1},
                                                 {0, 1},
                                                 {1, 1},
                                                 {3, 3},
                                                 {19, 19},
                                                 {20, 4},
                                                 {1000, 4},
                                                 // never narrowed to 32 bits first
                                                 {2147483648, 4},
                                                 {(int64_t{1} << 32) + 5, 4},
                                                 {(int64_t{1} << 32), 4},
                                                 {INT64_MAX, 4},
                                                 {INT64_MIN, 1},
                                                 {-(int64_t{1} << 32) + 3, 1}};
    for (auto [v, n] : cases) EXPECT_EQ(GameDirector::InterstitialCadence(v), n) << v;
}

TEST(GameDirectorRules, AchievementRowsPerPlatform) {
    using G = GameServicesIDs;
    // Four completed levels are just enough for the first row, and three give none. The last
    // argument is false in the Android calls and rows still come back, while on iOS false empties
    // the list.
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::Android, 4, 0, 1, false),
              std::vector<std::string>{G::achievement_4_levels_completed()});
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::Android, 3, 0, 1, false),
              std::vector<std::string>{});
    // 25 levels reach the rows for 4, 8, 16 and 20 and master_i, and two chapters add one row
    // each, seven in all. The vector stands in its own parentheses because the macro would
    // otherwise split it at its commas.
    EXPECT_EQ(
        GameDirector::AchievementsFor(PlatformKind::Android, 25, 2, 1, false),
        (std::vector<std::string>{G::achievement_4_levels_completed(), G::achievement_8_levels_completed(),
                                  G::achievement_16_levels_completed(), G::achievement_20_levels_completed(),
                                  G::achievement_master_i(), G::achievement_chapter_1_completed(),
                                  G::achievement_chapter_2_completed()}));
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::Android, 60, 3, 1, false).size(), 11u);
    // The iOS names are compared exactly, with level_5 in the singular and the others in the
    // plural. A fourth argument of 5 adds no games row here, while 100 in the next call gives
    // games_100.
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::IOS, 20, 1, 5, true),
              (std::vector<std::string>{"level_5", "levels_10", "levels_20"}));
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::IOS, 1, 0, 100, true),
              std::vector<std::string>{"games_100"});
    // The same high counts give nothing on iOS when the last argument is false, and nothing on the
    // desktop even when it is true.
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::IOS, 45, 3, 200, false),
              std::vector<std::string>{});
    EXPECT_EQ(GameDirector::AchievementsFor(PlatformKind::Desktop, 45, 3, 200, true),
              std::vector<std::string>{});
}

// The colour blends from red at alpha 0.8 when near to the frame's own colour at alpha 0.4 when
// far. At 2.5 the blend is halfway: red is (1 + 0.2) / 2 = 0.6 and alpha is (0.8 + 0.4) / 2 = 0.6.
// The distances 0.3 and 10 give the pure end colours. The far alpha is 0.4, not the 0.5 passed in.
TEST(GameDirectorRules, DangerFrameColour) {
    const eng::Color f{0.2f, 0.4f, 0.6f, 0.5f};
    auto near = GameDirector::DangerColor(f, 0.3f);
    EXPECT_FLOAT_EQ(near.r, 1);
    EXPECT_FLOAT_EQ(near.g, 0);
    EXPECT_FLOAT_EQ(near.a, 0.8f);
    auto far = GameDirector::DangerColor(f, 10);
    EXPECT_FLOAT_EQ(far.g, 0.4f);
    EXPECT_FLOAT_EQ(far.a, 0.4f);
    auto half = GameDirector::DangerColor(f, 2.5f);
    EXPECT_FLOAT_EQ(half.r, 0.6f);
    EXPECT_FLOAT_EQ(half.a, 0.6f);
}

class GameDirectorTest : public SessionTestFixture {};

TEST_F(GameDirectorTest, StartCountsTheSessionTurnsGravityDownAndShowsTheLoadScreen) {
    // Gravity starts out pointing up, so the check below proves that the start turns it down and
    // keeps the sideways part.
    eng::Physics2D::Of(*world).SetGravity({1, 9.81f});
    GameDirector* gd = StartLevel("level_8");
    ASSERT_NE(gd, nullptr);
    EXPECT_EQ(eng::Physics2D::Of(*world).gravity(), eng::Vec2(1, -9.81f));
    EXPECT_EQ(GD::Instance().num_sessions, 1);
    EXPECT_NE(ReadFile("GDB").find("\"num_sessions\":1"), std::string::npos);
    ASSERT_TRUE(MainDirector::Instance());  // made from its template for a level started on its own

    // The eighth level is the third of the second chapter.
    eng::Object* screen = gd->go_window_load_level.get();
    ASSERT_NE(screen, nullptr);
    eng::Transform* text = screen->transform().Find("text_level");
    ASSERT_NE(text, nullptr);
    auto* label = text->gameObject().GetComponent<eng::Text>();
    ASSERT_NE(label, nullptr);
    // The first chapter holds five levels, so level 8 is number 8 - 5 = 3 within its chapter.
    EXPECT_EQ(label->text, "#3");
    // In the level's own theme (the player chose none).
    ColorThemesManager* themes = ColorThemesManager::Instance();
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(themes->levelTheme(), gd->indexColorTheme);
    const ColorTheme& theme = themes->colorConts[static_cast<size_t>(gd->indexColorTheme)];
    EXPECT_EQ(label->color, theme.bubl);
    EXPECT_EQ(screen->GetComponentInChildren<eng::Image>(true)->color, theme.bg);
    EXPECT_EQ(gd->gameObject().GetComponent<eng::Camera>()->backgroundColor, theme.bg);

    // The fade follows the curve over 1.5 s of game time; a pause holds it.
    EXPECT_FLOAT_EQ(gd->loadScreenAlpha(), gd->curve_dt_start_screen.Evaluate(1.0f / 60 / 1.5f));
    Run(1.2);
    EXPECT_TRUE(gd->go_window_load_level);
    const float t = static_cast<float>(world->time().time) - 1.0f / 60;
    // The tolerance allows for a small shift between the world's time and the time the fade has
    // counted.
    EXPECT_NEAR(gd->loadScreenAlpha(), gd->curve_dt_start_screen.Evaluate(t / 1.5f), 0.05f);
    EXPECT_NEAR(screen->GetComponent<eng::CanvasGroup>()->alpha, gd->loadScreenAlpha(), 1e-6);
    world->time().timeScale = 0;
    // Sixty more frames on top of the 1.2 s would take the fade past its end if it ignored the
    // time scale.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(gd->go_window_load_level);
    world->time().timeScale = 1;
    // 1.2 + 0.4 = 1.6 s of game time is past the 1.5 s, so the screen has been destroyed and its
    // reference reads as empty.
    Run(0.4);
    EXPECT_FALSE(gd->go_window_load_level);
}

TEST_F(GameDirectorTest, EndPointOpensWhenEveryCheckpointIsTaken) {
    GameDirector* gd =
        StartLevel("level_2", {At("star", 1, 0, "s1"), At("star", 2, 0, "s2"), At("EndPoint", 5, 0, "end")});
    auto* end = Named<EndLevelPoint>("end");
    ASSERT_NE(end, nullptr);
    UIGame* ui = gd->ui_game.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->pointsText(), " 0 / 2");
    // Taking a star updates the counter and the end point within the same call, so no frame is
    // needed before the checks.
    Named<Star>("s1")->End();
    EXPECT_FALSE(end->IsOpen());
    EXPECT_EQ(ui->pointsText(), " 1 / 2");
    Named<Star>("s2")->End();
    EXPECT_TRUE(end->IsOpen());
    EXPECT_EQ(ui->pointsText(), " 2 / 2");
    // The end point already counts as open, but its animation is checked only after a frame has
    // run.
    Frame();
    EXPECT_EQ(end->gameObject().GetComponent<eng::Animator>()->currentClip(), "end_point_open");
}

TEST_F(GameDirectorTest, LevelWithoutCheckpointsOpensAtStartAndShowsNoCounter) {
    GameDirector* gd = StartLevel("level_2", {At("EndPoint", 5, 0, "end")});
    EXPECT_TRUE(Named<EndLevelPoint>("end")->IsOpen());
    EXPECT_FALSE(gd->ui_game->pointsShown());
    EXPECT_FALSE(gd->ui_game->txt_points->activeSelf());
}

// The ad network fills no request, so no continue is ever offered.
void NoAdFill() {
    eng::Settings::Instance().Merge({{"ads", {{"fill_rate", 0}}}});
    eng::AdNetwork::Instance().Configure();
}

TEST_F(GameDirectorTest, GoalEndsTheSession1Point5SecondsLaterAndCreditsCoinsOnce) {
    NoAdFill();
    GD::Instance().num_stars = 5;
    GameDirector* gd = StartLevel("level_3", {At("star_coin", 1.25f, -3.07f, "c1"),
                                              At("star_coin", 2, 1, "c2"), At("EndPoint", 5, 0, "end")});
    Named<StarCoin>("c1")->End();
    Named<StarCoin>("c2")->End();
    // A code is the level name followed by x and y in tenths, cut towards zero. For c1, 12.5
    // becomes 12 and -30.7 becomes -30, giving level_3, 12 and -30 joined together. Moving a coin
    // in a level therefore changes its code, and a player who took it would find it there again.
    EXPECT_EQ(gd->codeTakenStars, (std::vector<std::string>{"level_312-30", "level_32010"}));
    EXPECT_EQ(gd->ui_game->starsText(), "+2");
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
    Run(1.4);
    EXPECT_FALSE(gd->sessionEnded());
    EXPECT_EQ(GD::Instance().num_stars, 5);
    Run(0.2);
    EXPECT_EQ(GD::Instance().num_stars, 7);
    EXPECT_NE(ReadFile("GDB").find("\"num_stars\":7"), std::string::npos);
    EXPECT_TRUE(MainDirector::Instance()->IsStarTaken("level_312-30"));
    // The next scene is looked for one frame after the session has ended.
    Frame();
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "level_4");  // LEVEL_COMPLETE moved on

    // The same level again: both coins are gone, and the codes were stored by this session's start.
    GameDirector* again = StartLevel("level_3", {At("star_coin", 1.25f, -3.07f, "c1"),
                                                 At("star_coin", 2, 1, "c2"), At("star_coin", 4, 4, "c3")});
    // Coins already taken are checked after a frame, while c3, whose code is not stored, must
    // remain.
    Frame();
    EXPECT_EQ(world->Find("c1"), nullptr);
    EXPECT_EQ(world->Find("c2"), nullptr);
    EXPECT_NE(world->Find("c3"), nullptr);
    EXPECT_NE(ReadFile("GDB").find("level_312-30"), std::string::npos);
    // A failed session credits nothing.
    Named<StarCoin>("c3")->End();
    again->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    Run(1.6);
    EXPECT_EQ(GD::Instance().num_stars, 7);
    EXPECT_FALSE(MainDirector::Instance()->IsStarTaken("level_34040"));
    EXPECT_EQ(scenes.back(), "level_3");  // LEVEL_FAILED reloads it
}

TEST_F(GameDirectorTest, DeathWithoutAdsFailsTheSessionInEverySession) {
    NoAdFill();
    // Session 2 is one in which a ready video would bring an offer, so there only the missing
    // video holds it back.
    for (int session = 1; session <= 4; ++session) {
        GameDirector* gd = StartLevel("level_1");
        ASSERT_EQ(GD::Instance().num_sessions, session);
        gd->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
        EXPECT_FALSE(gd->ui_game->cvs_continue_game->activeSelf());
        EXPECT_TRUE(gd->level_failed);
        // The level is replaced during the run, so the raw pointer must not be used afterwards.
        // The reference turns empty when the director is destroyed, and that is how the reload is
        // noticed.
        eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
        Run(1.6);
        EXPECT_FALSE(alive) << session;  // the same level was loaded again
        EXPECT_EQ(scenes.back(), "level_1");
    }
}

// Follows one continue from death to revival: the blob dies, the offer appears, the button shows
// the video, and the reward brings the blob back two frames later. A second death in the same
// session then goes straight to the end.
TEST_F(GameDirectorTest, ContinueOfferedOnceWhenARewardedVideoIsReady) {
    SDKs::Create();
    WrpReward& reward = *SDKs::Instance()->ads().Reward();
    // Must be set before StartLevel, which adds one to the count.
    GD::Instance().num_sessions = 1;  // this session is the second
    GameDirector* gd = StartLevel("level_1");
    Frame();  // the level's blob starts
    UIGame* ui = gd->ui_game.get();
    Bubl* blob = world->FindObjectOfType<Bubl>();
    ASSERT_NE(blob, nullptr);
    blob->Dead();  // tells the session
    EXPECT_FALSE(blob->gameObject().activeSelf());
    EXPECT_TRUE(ui->cvs_continue_game->activeSelf());
    EXPECT_FALSE(gd->endScheduled());
    // One second stays inside the three-second countdown, so the offer is still open when the
    // button is pressed.
    Run(1.0);
    ASSERT_TRUE(reward.IsReady());
    ui->OnContinuePressed();
    EXPECT_FALSE(reward.IsReady());  // shown: used up
    Frame();                         // the network reports the reward
    EXPECT_FALSE(blob->gameObject().activeSelf()) << "the reward arrives on the main thread, a frame later";
    Frame();
    EXPECT_TRUE(blob->gameObject().activeSelf());  // revived
    EXPECT_TRUE(gd->IsSavedInk);
    EXPECT_FALSE(ui->btn_continue_game->activeSelf());  // and with it the countdown
    eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
    // Four seconds outlast the whole countdown, so a countdown still running after the revival
    // would end the session here.
    Run(4.0);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(gd->sessionEnded());
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);  // no second offer
    EXPECT_TRUE(gd->endScheduled());
    Run(1.6);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scenes.back(), "level_1");
}

// The countdown lasts 3 s, bracketed by checks at 2.9 s and 3.1 s. When it runs out, the level is
// loaded again without the further 1.5 s wait that follows a death with no offer.
TEST_F(GameDirectorTest, ContinueCountdownEndsTheSessionAfterItsTime) {
    SDKs::Create();
    eng::MainThreadDispatcher::Instance().Pump();  // the rewarded video loads
    ASSERT_TRUE(SDKs::Instance()->ads().Reward()->IsReady());
    GD::Instance().num_sessions = 1;
    GameDirector* gd = StartLevel("level_1");
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    eng::Ref<GameDirector> alive = gd->ref<GameDirector>();
    Run(2.9);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(gd->sessionEnded());
    Run(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scenes.back(), "level_1");  // failed: the same level again
}

TEST_F(GameDirectorTest, InterstitialEveryThirdSessionOnlyWhenReady) {
    int shown = 0;
    SDKs::Create();
    eng::MainThreadDispatcher::Instance().Pump();  // the interstitial loads
    WrpInterstitial& inter = *SDKs::Instance()->ads().Inter();
    std::vector<int> shownAfter;
    for (int session = 1; session <= 6; ++session) {
        // The one shown after the third session stays open (nobody closes it here), so none is ready for
        // the sixth.
        const bool ready = inter.IsReady();
        GameDirector* gd = StartLevel("level_1");
        gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
        Run(1.6);
        // Counts only a change from ready to not ready within one session. Without the first half,
        // sessions 4 to 6 would count again, since the interstitial stays used up. The next load
        // would come only after a close.
        shown += ready && !inter.IsReady();  // showing one uses it up
        shownAfter.push_back(shown);
    }
    EXPECT_TRUE(eng::AdNetwork::Instance().IsFullScreenOpen());
    EXPECT_EQ(shownAfter, (std::vector<int>{0, 0, 1, 1, 1, 1}));
}

TEST_F(GameDirectorTest, AchievementsOnAndroidAlsoAfterAFailure) {
    // Set before the level starts, so the whole session runs as on Android.
    eng::Platform::Set(PlatformKind::Android);
    GameDirector* gd = StartLevel("level_4");
    eng::GameServicesStore::Instance().SignIn();
    // GAME_END ends the session within the call, unlike the goal and death events, which wait.
    gd->AddGameSessionEvent(GameSessionEvent::GAME_END);
    EXPECT_TRUE(gd->sessionEnded());
    // The whole set is compared, so an extra achievement would fail the test just as a missing one
    // would.
    EXPECT_EQ(eng::GameServicesStore::Instance().Achievements(),
              std::set<std::string>{GameServicesIDs::achievement_4_levels_completed()});
}

TEST_F(GameDirectorTest, SecondEndingEventIsIgnored) {
    GameDirector* gd = StartLevel("level_1", {At("star_coin", 1, 1, "c")});
    Named<StarCoin>("c")->End();
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
    // The first ending event decides the outcome. If the death counted, level_1 would load again
    // and the coin would be lost.
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    EXPECT_FALSE(gd->level_failed);
    Run(1.6);
    EXPECT_EQ(scenes.back(), "level_2");  // completed
    EXPECT_EQ(GD::Instance().num_stars, 1);
}

TEST_F(GameDirectorTest, AWorldFlipSqueezesTheViewThroughZeroIntoItsMirrorThenTurnsGravity) {
    GameDirector* gd = StartLevel("level_1");
    eng::Camera* cam = gd->gameObject().GetComponent<eng::Camera>();
    ASSERT_NE(cam, nullptr);
    // Copied before the event, because the flip replaces the camera's projection and the result is
    // measured against this one.
    const eng::Mat4 anchor = cam->projectionMatrix();
    const float gy = eng::Physics2D::Of(*world).gravity().y;
    ASSERT_LT(gy, 0);
    gd->AddGameSessionEvent(GameSessionEvent::FLIP_WORLD);
    Frame();
    Frame();
    ASSERT_TRUE(cam->hasProjectionOverride());
    // The ratio of the vertical scales runs from 1 for the normal view through 0 to -1 for the
    // mirrored one.
    const float midY = cam->projectionMatrix().at(1, 1) / anchor.at(1, 1);
    EXPECT_LT(midY, 1);  // squeezing
    EXPECT_GT(midY, -1);
    EXPECT_EQ(cam->projectionMatrix().at(0, 0), anchor.at(0, 0));  // only the vertical axis
    EXPECT_LT(eng::Physics2D::Of(*world).gravity().y, 0) << "gravity turns once the view has flipped";
    Run(0.5);
    // Scaling y by -1 on the right mirrors the view vertically and leaves the rest of the
    // projection as it was.
    EXPECT_EQ(cam->projectionMatrix(), anchor * eng::Mat4::Scale(1, -1, 1));
    EXPECT_FLOAT_EQ(eng::Physics2D::Of(*world).gravity().y, -gy);
}

TEST_F(GameDirectorTest, TheDangerFrameFollowsTheLiveBlobsDistanceToTheNearestDanger) {
    // From the start at the origin the spikes are about 1.41 away and the saw is 40 away, so the
    // spikes must set the colour.
    GameDirector* gd = StartLevel(
        "level_1",
        {At("StartPosition", 0, 0),
         {{"name", "spikes"}, {"position", {1, 1}}, {"components", {{{"type", "DangerousObject"}}}}},
         {{"name", "saw"}, {"position", {40, 0}}, {"components", {{{"type", "DangerousObject"}}}}}});
    Frame();
    // The first frame starts the level's blob, so this is the first frame that begins with it in
    // play.
    Frame();
    Bubl* blob = Bubl::Active();
    ASSERT_NE(blob, nullptr);
    // Measured from where the blob is now, since it may have moved from its start position.
    const float d = (blob->transform().position() - eng::Vec3(1, 1, 0)).Length();
    const eng::Color expected = GameDirector::DangerColor(gd->ColorCont().frame, d);
    const eng::Color shown = gd->ui_game->frameColor();
    EXPECT_FLOAT_EQ(shown.r, expected.r);
    EXPECT_FLOAT_EQ(shown.a, expected.a);
    // Guards against a check that passes for the wrong reason: if both colours were the far one,
    // the comparisons above would still agree.
    EXPECT_NE(shown.a, GameDirector::DangerColor(gd->ColorCont().frame, 10000).a) << "the spikes are near";
}

TEST_F(GameDirectorTest, ThePortalPauseAndTheEndPointReachTheLevelsBlob) {
    GameDirector* gd = StartLevel("level_1");
    Frame();  // the level's blob starts
    auto* blobs = world->FindObjectOfType<BulbDirector>();
    ASSERT_NE(blobs, nullptr);
    ASSERT_TRUE(blobs->current);
    EXPECT_TRUE(blobs->enableMoving);
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_PUSH_IN_PORTAL);
    EXPECT_FALSE(blobs->enableMoving);  // steering blocked for a moment
    gd->AddGameSessionEvent(GameSessionEvent::BUBL_GET_END_POINT);
    // Long enough for the blob to be removed but short of the 1.5 s delay, so the director is
    // still there to be asked.
    Run(0.5);
    EXPECT_FALSE(blobs->current) << "the blob burst at the end point and was removed";
    EXPECT_TRUE(gd->endScheduled());
}

}  // namespace
