#include "game/session/GameDirector.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Require.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundsDirector.h"
#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/blob/CameraController.h"
#include "game/director/MainDirector.h"
#include "game/levels/LevelContainer.h"
#include "game/objects/DangerousObject.h"
#include "game/objects/EndLevelPoint.h"
#include "game/objects/FlipWorld.h"
#include "game/objects/Star.h"
#include "game/objects/StarCoin.h"
#include "game/persistence/GD.h"
#include "game/services/GameCenterIDs.h"
#include "game/services/GameServicesIDs.h"
#include "game/services/SDKs.h"
#include "game/session/ContinueAds.h"
#include "game/session/UIGame.h"

REGISTER_COMPONENT(GameDirector, FIELD(indexColorTheme), FIELD(prefab_ui_game), FIELD(prefab_ui_load_level),
                   FIELD(curve_dt_start_screen), FIELD(prefab_main_director), FIELD(curve_flip))

namespace {
WrpRemoteConfig& Remote() {
    SDKs::Create();
    return SDKs::Instance()->remoteConfig();
}
WrpAds& Ads() {
    SDKs::Create();
    return SDKs::Instance()->ads();
}
}  // namespace

// ---- the rules ----

bool GameDirector::ContinueAllowed(bool enableRewardAd, int64_t multOfSessions, int32_t numSessions,
                                   bool isSavedInk, bool rewardedReady) {
    if (!enableRewardAd) return false;
    // Whole 64 bits: a remote 2^32 + 3 is a cadence no session count reaches, not 3.
    if (multOfSessions <= 0 || int64_t{numSessions} % multOfSessions != 0) return false;
    if (isSavedInk) return false;
    return rewardedReady;
}

int32_t GameDirector::InterstitialCadence(int64_t remoteValue) {
    // Clamped before narrowing: 2147483648 is "too large" (4), not a wrapped negative (1).
    if (remoteValue < 1) return 1;
    if (remoteValue >= 20) return 4;
    return static_cast<int32_t>(remoteValue);
}

std::vector<std::string> GameDirector::AchievementsFor(eng::PlatformKind platform, int32_t o, int32_t c,
                                                       int32_t numRunning, bool gameCenterLoggedIn) {
    std::vector<std::string> ids;
    if (platform == eng::PlatformKind::Android) {
        using G = GameServicesIDs;
        const std::pair<bool, std::string (*)()> rows[] = {
            {o >= 4, &G::achievement_4_levels_completed},
            {o >= 8, &G::achievement_8_levels_completed},
            {o >= 16, &G::achievement_16_levels_completed},
            {o >= 20, &G::achievement_20_levels_completed},
            {o >= 25, &G::achievement_master_i},
            {o >= 35, &G::achievement_master_ii},
            {o >= 45, &G::achievement_master_iii},
            {o >= 55, &G::achievement_god},
            {c >= 1, &G::achievement_chapter_1_completed},
            {c >= 2, &G::achievement_chapter_2_completed},
            {c >= 3, &G::achievement_chapter_3_completed},
        };
        for (const auto& [holds, id] : rows)
            if (holds) ids.push_back(id());
    } else if (platform == eng::PlatformKind::IOS && gameCenterLoggedIn) {
        using C = GameCenterIDs;
        const std::pair<bool, const char*> rows[] = {
            {o >= 5, C::level_5},    {o >= 10, C::levels_10}, {o >= 20, C::levels_20},
            {o >= 30, C::levels_30}, {o >= 40, C::levels_40}, {numRunning >= 100, C::games_100},
        };
        for (const auto& [holds, id] : rows)
            if (holds) ids.emplace_back(id);
    }
    return ids;
}

eng::Color GameDirector::DangerColor(eng::Color f, float d) {
    const float k = std::clamp((d - 0.5f) * 0.25f, 0.0f, 1.0f);
    const float t = 1 - k;
    const eng::Color r{1, 0, 0, 1};
    return {f.r + t * (r.r - f.r), f.g + t * (r.g - f.g), f.b + t * (r.b - f.b),
            (f.a + t * (1 - f.a)) * 0.8f};
}

std::string GameDirector::LoadScreenText(int32_t numberInChapter) {
    std::string s("#");
    s += std::to_string(numberInChapter);
    return s;
}

SessionColors GameDirector::ColorCont() const {
    return ColorThemesManager::SessionColorsInForce();
}

eng::Camera* GameDirector::Camera() const {
    return gameObject().GetComponent<eng::Camera>();
}

// ---- start of the session ----

void GameDirector::Awake() {
    instance = ref<GameDirector>();
    BecomeCurrent();
    IsSavedInk = false;

    // A level always starts with gravity down, even after a level that ended flipped.
    auto& physics = eng::Physics2D::Of(world());
    eng::Vec2 g = physics.gravity();
    if (g.y > 0) physics.SetGravity({g.x, -g.y});

    if (eng::Object* ui = eng::Instantiate(prefab_ui_game, &gameObject()))
        if (UIGame* u = ui->GetComponentInChildren<UIGame>(true)) ui_game = u->ref<UIGame>();

    if (!MainDirector::Instance())
        MainDirector::MakeForSceneStartedAlone(prefab_main_director, WindowID::GAME);

    // The level's own theme is in force while it runs (unless the player chose one).
    if (ColorThemesManager* themes = ColorThemesManager::Instance()) themes->SetLevelTheme(indexColorTheme);

    RunLevel();
    if (eng::Camera* cam = eng::Require(*this, Camera(), "Camera on its object"))
        cam->backgroundColor = ColorCont().bg;
    _onUpdateNumOfFinishedSimplePoint();
    ClearTakenStar();
    // Particles need nothing from the flip: the engine moves them under the world gravity times their
    // modifier, so they fall "up" with the blob once the gravity has turned.

    GD& gd = GD::Instance();
    gd.num_sessions += 1;
    gd.Save();

    for (DangerousObject* d : world().FindObjectsOfType<DangerousObject>())
        dangerous_objects.push_back(d->ref<DangerousObject>());
}

void GameDirector::OnDestroy() {
    if (instance.get() == this || !instance) instance.reset();
    // Left with a lesson open (back to the menus): the music outlives the level.
    if (lessons_open_ > 0)
        if (MainDirector* md = MainDirector::Instance())
            if (SoundsDirector* s = md->Sounds()) s->SetVolumeMusic(1, 0);
}

void GameDirector::RunLevel() {
    eng::Object* screen = eng::Instantiate(prefab_ui_load_level);
    if (!screen) return;
    go_window_load_level = screen->ref();
    const SessionColors colors = ColorCont();
    if (auto* image = screen->GetComponentInChildren<eng::Image>(true)) image->color = colors.bg;
    if (eng::Transform* t = screen->transform().Find("text_level")) {
        int32_t n = 0;
        if (MainDirector* md = MainDirector::Instance())
            if (LevelContainer* lc = md->LevelCont()) n = lc->GetNumberLevel(lc->id_currentLevel());
        if (auto* text =
                eng::Require(*this, t->gameObject().GetComponent<eng::Text>(), "Text on text_level")) {
            text->text = LoadScreenText(n);
            text->color = colors.bubl;
        }
    }
    StartRoutine(FadeLoadScreen());
}

eng::Routine GameDirector::FadeLoadScreen() {
    float t = 0;
    for (;;) {
        if (t >= kLoadScreenSeconds) {
            HideBeginLevelScreen();
            co_return;
        }
        load_alpha_ = curve_dt_start_screen.Evaluate(t / kLoadScreenSeconds);
        if (eng::Object* s = go_window_load_level.get())
            if (auto* group = s->GetComponent<eng::CanvasGroup>()) group->alpha = load_alpha_;
        co_await eng::next_frame();
        t += world().time().deltaTime;
    }
}

void GameDirector::HideBeginLevelScreen() {
    if (eng::Object* s = go_window_load_level.get()) world().Destroy(s);
    go_window_load_level.reset();
}

void GameDirector::ClearTakenStar() {
    MainDirector* md = MainDirector::Instance();
    for (StarCoin* coin : world().FindObjectsOfType<StarCoin>()) {
        const std::string code = coin->code();
        const bool* taken = GD::Instance().starsTaken.Find(code);
        if (md ? md->IsStarTaken(code) : (taken && *taken)) world().Destroy(&coin->gameObject());
    }
}

// ---- checkpoints and coins ----

void GameDirector::_onUpdateNumOfFinishedSimplePoint() {
    const auto stars = world().FindObjectsOfType<Star>();
    const int all = static_cast<int>(stars.size());
    const int open =
        static_cast<int>(std::count_if(stars.begin(), stars.end(), [](Star* s) { return !s->IsFinished(); }));
    if (open == 0)
        if (EndLevelPoint* end = world().FindObjectOfType<EndLevelPoint>()) end->Open();
    if (UIGame* ui = ui_game.get()) ui->OnUpdateChekpoints(open, all);
}

void GameDirector::_OnGetSimplePoint() {
    if (UIGame* ui = ui_game.get()) ui->OnAddNewCheckpoint();
    _onUpdateNumOfFinishedSimplePoint();
}

void GameDirector::TakenStarForSession(const std::string& code_star) {
    codeTakenStars.push_back(code_star);
    if (UIGame* ui = ui_game.get()) ui->OnTakenStar(static_cast<int>(codeTakenStars.size()));
}

// ---- the switchboard ----

void GameDirector::AddGameSessionEvent(GameSessionEvent gameEvent) {
    // Only the open offer's reward revives: a late or repeated one would bring back a blob whose session
    // already ended, or a second time.
    if (gameEvent == GameSessionEvent::CONTINUE_GAME && (!offer_open_ || ended_)) {
        eng::Trace::Write("session_event", {{"name", ToString(gameEvent)}, {"ignored", true}});
        eng::Log::Info("game director: CONTINUE_GAME without an open continue offer, ignored");
        return;
    }
    eng::Trace::Write("session_event", {{"name", ToString(gameEvent)}});
    BulbDirector* blobs = world().FindObjectOfType<BulbDirector>();
    switch (gameEvent) {
        case GameSessionEvent::BUBL_DIE: {
            if (end_scheduled_) break;
            if (offer_open_) break;
            const bool offer =
                ContinueAllowed(Remote().GetValue("enable_reward_ad").BooleanValue(),
                                Remote().GetValue("mult_of_sessions_for_reward_ad").LongValue(),
                                GD::Instance().num_sessions, IsSavedInk, ContinueAds::RewardReady());
            if (offer && ui_game) {
                offer_open_ = true;
                ui_game->ShowContinueMenu();
            } else {
                ScheduleEnd(true);
            }
            break;
        }
        case GameSessionEvent::BUBL_GET_END_POINT:
            // The blob bursts at the end point and is removed.
            if (blobs)
                if (Bubl* b = blobs->current.get()) b->OnReachEnd();
            if (!end_scheduled_) ScheduleEnd(false);
            break;
        case GameSessionEvent::BUBL_GET_SIMPLE_POINT:
            _OnGetSimplePoint();
            break;
        case GameSessionEvent::LESSON_BEGIN:
            ++lessons_open_;
            if (blobs) blobs->PauseSteering();
            if (MainDirector* md = MainDirector::Instance())
                if (SoundsDirector* s = md->Sounds()) s->SetVolumeMusic(0.5f, 0);
            break;
        case GameSessionEvent::LESSON_END:
            if (lessons_open_ > 0) --lessons_open_;
            if (blobs) blobs->ResumeSteering();
            if (lessons_open_ == 0)
                if (MainDirector* md = MainDirector::Instance())
                    if (SoundsDirector* s = md->Sounds()) s->SetVolumeMusic(1, 1);
            break;
        case GameSessionEvent::BUBL_PUSH_IN_PORTAL:
            if (blobs) blobs->NoMovingTimely();
            break;
        case GameSessionEvent::FLIP_WORLD:
            FlipCamera();
            break;
        case GameSessionEvent::CONTINUE_GAME:
            CloseContinueOffer();
            continueGame();
            break;
        case GameSessionEvent::GAME_END:
            if (ended_) break;
            CloseContinueOffer();
            level_failed = true;
            end_scheduled_ = true;
            if (UIGame* ui = ui_game.get()) ui->OnSessionEnding();
            _EndGame();
            break;
    }
}

void GameDirector::ScheduleEnd(bool failed) {
    level_failed = failed;
    end_scheduled_ = true;
    // No way out through the pause menu in the last 1.5 s: leaving then would throw a won level away.
    if (UIGame* ui = ui_game.get()) ui->OnSessionEnding();
    StartRoutine(EndAfterDelay());
}

eng::Routine GameDirector::EndAfterDelay() {
    // Counted against the world's clock from the event's frame on: a delayed call started inside a frame
    // (a trigger, an update) would start from the frame before and end a frame short.
    const double end = world().time().time + kEndDelay;
    while (world().time().time + 1e-6 < end) co_await eng::next_frame();
    _EndGame();
}

void GameDirector::CloseContinueOffer() {
    if (!offer_open_) return;
    offer_open_ = false;
    if (UIGame* ui = ui_game.get()) ui->CloseContinueMenu();
}

void GameDirector::BublLeftField() {
    eng::Trace::Write("session", {{"blob", "left_field"}});
    // Like a death without a continue: the level is failed and loads again.
    if (end_scheduled_ || ended_) return;
    ScheduleEnd(true);
}

void GameDirector::continueGame() {
    if (BulbDirector* blobs = world().FindObjectOfType<BulbDirector>()) blobs->ResurrectBubles();
    FlipBackForRevival();
    IsSavedInk = true;
}

// ---- end of the session ----

void GameDirector::_EndGame() {
    if (ended_) return;
    ended_ = true;
    GD& gd = GD::Instance();
    const int32_t n = InterstitialCadence(Remote().GetValue("mult_of_sessions_for_inter_ads").LongValue());
    WrpInterstitial* inter = Ads().Inter();
    if (gd.num_sessions % n == 0 && inter && inter->IsReady()) inter->Show();

    MainDirector* md = MainDirector::Instance();
    LevelContainer* lc = md ? md->LevelCont() : nullptr;
    const int32_t o = lc ? lc->GetOrderNumberLevelCurrent() : 0;
    const int32_t c = lc ? lc->GetIndexOfChapterOfCurrentLevel() : 0;
    if (SDKs* sdk = SDKs::Instance()) {
        const auto platform = eng::Platform::Current();
        for (const std::string& id :
             AchievementsFor(platform, o, c, gd.num_running_of_game, sdk->gameCenter().IsLoggedIn())) {
            if (platform == eng::PlatformKind::Android)
                sdk->gameServices().UnlockAchievement(id);
            else
                sdk->gameCenter().UnlockAchievement(id);
        }
    }

    if (!md) {
        eng::Log::Error("game director: no main director to hand the session's end to");
        return;
    }
    if (!level_failed) {
        md->stars(md->stars() + static_cast<int32_t>(codeTakenStars.size()));
        for (const std::string& code : codeTakenStars) md->TakeStar(code);
        md->AddGameEvent(GameEvent::LEVEL_COMPLETE);
    } else {
        md->AddGameEvent(GameEvent::LEVEL_FAILED);
    }
}

// ---- session effects ----

void GameDirector::Update() {
    FlipAnimation();
    UpdateDangerFrame();
}

void GameDirector::UpdateDangerFrame() {
    UIGame* ui = ui_game.get();
    if (!ui) return;
    // The live blob by reference: a tag search over every object each frame costs the whole frame.
    Bubl* blob = Bubl::Active();
    if (!blob) return;
    const eng::Vec3 p = blob->transform().position();
    float d = 10000;
    for (const auto& r : dangerous_objects)
        if (DangerousObject* o = r.get()) d = std::min(d, (o->transform().position() - p).Length());
    ui->SetColorFrameDangerous(DangerColor(ColorCont().frame, d));
}

void GameDirector::FlipCamera() {
    flip_.Flip();
}

void GameDirector::FlipAnimation() {
    if (flip_.Advance(world().time().deltaTime, curve_flip)) {
        auto& physics = eng::Physics2D::Of(world());
        physics.SetGravity(WorldFlip::GravityFor(physics.gravity(), flip_.flipped()));
    }
    // Laid over the live projection by the camera controller after its zoom, every frame.
    if (auto* follow = follow_.Get(gameObject()))
        follow->viewScaleY = flip_.viewScaleY();
    else if (eng::Camera* cam = Camera())
        CameraController::ApplyViewScale(*cam, flip_.viewScaleY());
}

void GameDirector::FlipBackForRevival() {
    // The blob comes back at the start, which was laid out for gravity pointing down, and a level that
    // needs its gates must stay winnable: the gravity turns back at once, the view follows in its turn, and
    // the gates passed wait again. The checkpoints and coins taken stay taken.
    flip_.SetFlipped(false);
    auto& physics = eng::Physics2D::Of(world());
    physics.SetGravity(WorldFlip::GravityFor(physics.gravity(), false));
    // Passed gates are put away (inactive), so the search covers every object; waking them comes after it.
    std::vector<FlipWorld*> passed;
    for (const auto& o : world().objects())
        if (!o->IsDestroyed())
            if (auto* gate = o->GetComponent<FlipWorld>(); gate && gate->finished) passed.push_back(gate);
    for (FlipWorld* gate : passed) gate->Rearm();
}
