#pragma once
// Runs one session of a level: the load screen, the checkpoint count that opens the end point, the star
// coins taken, the level objects' events, the continue offer after a death, and the end of the session
// (interstitial cadence, achievements, crediting the coins of a won session) handed to the main director.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimFields.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCache.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/render/Mat4.h"
#include "game/core/GameSessionEvent.h"
#include "game/core/SessionEvents.h"
#include "game/paint/ColorThemesManager.h"
#include "game/session/WorldFlip.h"

namespace eng {
class Camera;
}
class UIGame;
class DangerousObject;
class CameraController;

class GameDirector : public SessionEvents {
public:
    // Editor fields.
    int32_t indexColorTheme = 1;
    eng::TemplateRef prefab_ui_game;
    eng::TemplateRef prefab_ui_load_level;
    eng::AnimationCurve curve_dt_start_screen;
    eng::TemplateRef prefab_main_director;

    // The running director; set when it is created.
    inline static eng::Ref<GameDirector> instance;

    bool level_failed = false;
    std::vector<std::string> codeTakenStars;
    eng::Ref<UIGame> ui_game;
    bool IsSavedInk = false;
    std::vector<eng::Ref<DangerousObject>> dangerous_objects;
    eng::Ref<eng::Object> go_window_load_level;
    eng::AnimationCurve curve_flip;

    static constexpr float kEndDelay = 1.5f;
    static constexpr float kLoadScreenSeconds = 1.5f;

    SessionColors ColorCont() const;
    void AddGameSessionEvent(GameSessionEvent gameEvent) override;
    void TakenStarForSession(const std::string& code_star) override;
    void BublLeftField() override;

    void RunLevel();
    void HideBeginLevelScreen();
    void ClearTakenStar();
    void continueGame();
    void FlipCamera();
    void _OnGetSimplePoint();
    void _onUpdateNumOfFinishedSimplePoint();
    void _EndGame();

    // The rules, apart from the scene.
    // Whether a death offers the continue; a cadence of 0 or below never offers it.
    static bool ContinueAllowed(bool enableRewardAd, int64_t multOfSessions, int32_t numSessions,
                                bool isSavedInk, bool rewardedReady);
    // Every n-th session shows an interstitial: the whole 64-bit remote value, below 1 as 1, 20 or above as
    // 4.
    static int32_t InterstitialCadence(int64_t remoteValue);
    // The achievement ids to unlock at the end of a session on that platform, in order.
    static std::vector<std::string> AchievementsFor(eng::PlatformKind platform, int32_t orderNumber,
                                                    int32_t chapterIndex, int32_t numRunning,
                                                    bool gameCenterLoggedIn);
    // The danger frame's colour at distance `d` from the nearest hazard.
    static eng::Color DangerColor(eng::Color frame, float d);
    // The text of the load screen: "#" and the level's number inside its chapter.
    static std::string LoadScreenText(int32_t numberInChapter);

    // What the session shows now (tests and the debug inspector).
    float loadScreenAlpha() const { return load_alpha_; }
    bool endScheduled() const { return end_scheduled_; }
    bool sessionEnded() const { return ended_; }
    bool WinPending() const override { return end_scheduled_ && !level_failed && !ended_; }
    const WorldFlip& worldFlip() const { return flip_; }
    bool continueOffered() const { return offer_open_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine FadeLoadScreen();
    // One frame of the world flip: the view's scale onto the camera, the gravity once the view has turned.
    void FlipAnimation();
    // A revived blob starts again where the level began: the world upright, its gates armed.
    void FlipBackForRevival();
    eng::Routine EndAfterDelay();
    void ScheduleEnd(bool failed);
    void CloseContinueOffer();
    void UpdateDangerFrame();

    // The camera on the director's object: its clear colour and the world flip's projection.
    eng::Camera* Camera() const;

    float load_alpha_ = 0;
    bool end_scheduled_ = false;
    int lessons_open_ = 0;  // lessons begun and not ended
    bool ended_ = false;
    WorldFlip flip_;
    eng::ComponentCache<CameraController> follow_;  // on this object, asked for every frame
    bool offer_open_ = false;  // the continue offer waits for its reward or its countdown
};
