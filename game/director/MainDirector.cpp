/*
 * Starts the run, then turns application events into screens. Init builds the long-lived
 * components from the prefabs and counts the run before it brings up the services. From then on
 * events, including the back key polled in Update, go to AddGameEvent, which changes screens
 * through SetWindow and then submits the score. SetWindow loads the scene and records the current
 * window, which decides what the next back request means. The run count, the stars and the
 * first-run date live in GD, the current level in the LevelContainer.
 */
#include "game/director/MainDirector.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/debug/DisplayLog.h"
#include "engine/input/Input.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Trace.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/DobComponentExtension.h"
#include "game/core/SessionEvents.h"
#include "game/director/Skins.h"
#include "game/levels/LevelContainer.h"
#include "game/paint/ColorThemesManager.h"
#include "game/persistence/GD.h"
#include "game/persistence/GDEnc.h"
#include "game/services/GameCenterIDs.h"
#include "game/services/GameServicesIDs.h"
#include "game/services/SDKs.h"

// isPersistant is inherited, so its member pointer has the base class's type; naming MainDirector
// explicitly lets it convert.
REGISTER_COMPONENT(MainDirector,
                   ::eng::MakeField<MainDirector, bool>("isPersistant", &MainDirector::isPersistant),
                   FIELD(prefab_sounds_director), FIELD(prefab_levels_container),
                   FIELD(prefab_color_themes_manager), FIELD(prefab_skins), FIELD(prefab_my_ads))

namespace {
// The component of kind T on a fresh object made from `t`, or nullptr (logged) when the template lacks it.
template <class T>
eng::Ref<T> Create(const eng::TemplateRef& t, const char* what) {
    eng::Object* o = eng::Instantiate(t);
    if (!o) return {};
    T* c = o->GetComponent<T>();
    if (!c) {
        eng::Log::Error("main director: template \"" + t.name + "\" has no " + what);
        return {};
    }
    // The `template` keyword is needed because the type of c depends on T; without it the `<`
    // would parse as less-than.
    return c->template ref<T>();
}

// Accepts null, so Init can pass on a component whose Create failed.
void KeepAcrossScenes(eng::Component* c) {
    if (c) c->world().DontDestroyOnLoad(&c->gameObject());
}
}  // namespace

void MainDirector::Update() {
    // Held down, the key asks again every frame. Before the intro has initialised the run, a screen change
    // would unload the intro and its start-up calls with it.
    if (isInitialized && eng::Input::GetKey(eng::InputKey::Back)) AddGameEvent(GameEvent::REQ_BACK);
}

// Reached from the intro or from MakeForSceneStartedAlone. A repeated call returns at once, so one
// director counts the run and builds its components a single time.
void MainDirector::Init() {
    if (isInitialized) return;
    world().SetTargetFrameRate(60);
    // The console runs only where a scene carries it on another object.
    if (auto* console = gameObject().GetComponent<eng::DisplayLog>()) world().Destroy(console);

    // A failed Create leaves its ref empty and Init carries on; the accessor, such as Sounds(),
    // then returns nullptr, which callers have to check.
    color_themes_manager = Create<ColorThemesManager>(prefab_color_themes_manager, "ColorThemesManager");
    skins = Create<Skins>(prefab_skins, "Skins");
    sounds_director = Create<SoundsDirector>(prefab_sounds_director, "SoundsDirector");
    levels_container = Create<LevelContainer>(prefab_levels_container, "LevelContainer");
    KeepAcrossScenes(sounds_director.get());
    KeepAcrossScenes(levels_container.get());
    KeepAcrossScenes(color_themes_manager.get());
    KeepAcrossScenes(skins.get());
    // House ads download on their own object, which outlives every screen.
    if (prefab_my_ads.valid())
        if (eng::Object* o = eng::Instantiate(prefab_my_ads)) world().DontDestroyOnLoad(o);
    // A level started directly (the director made by its game director) is played as the level menu starts
    // one: it is the current level, so a retry or a failure reloads it and its coins are credited to it.
    if (levels_container) levels_container->id_currentLevel(world().sceneName());

    GD& gd = GD::Instance();
    // Raised before InitSDKs below, which takes a count of 1 to mean the first run.
    gd.num_running_of_game += 1;
    gd.Save();

    // The delayed call goes through SetWindow, so it sets currentWindow as well as loading the
    // menu. A director initialised in another scene gets no such call.
    if (world().sceneName() == "_start_scene")
        DobComponentExtension::InvokeDelayed(
            this, [this] { _beforeLoadGame(); }, 2.0f);
    // Update reads this flag: from here on the back key is accepted.
    isInitialized = true;
    InitSDKs();
}

void MainDirector::_beforeLoadGame() {
    SetWindow(WindowID::UI_MENU_START);
}

std::string MainDirector::DateText(int year, int month, int day) {
    auto two = [](int v) {
        std::string s = std::to_string(v);
        // Pads one-character numbers only, so 2024, 3, 9 becomes "2024.03.09".
        return s.size() < 2 ? "0" + s : s;
    };
    return two(year) + "." + two(month) + "." + two(day);
}

// Create comes first so that Instance() can be dereferenced, and Init must already have raised the
// run counter.
void MainDirector::InitSDKs() {
    SDKs::Create();
    SDKs& sdk = *SDKs::Instance();
    GD& gd = GD::Instance();
    // The date is taken on the first run alone; later runs report the stored one.
    if (gd.num_running_of_game == 1) {
        eng::CivilTime today = eng::Clock::LocalNow();
        gd.user_property_date = DateText(today.year, today.month, today.day);
        gd.Save();
        eng::Log::Info("Set First Date " + gd.user_property_date);
    }
    sdk.remoteConfig().LogEvent("cnt_running_" + std::to_string(gd.num_running_of_game), "dumb");
    eng::Log::Info("First Date " + gd.user_property_date);
    sdk.remoteConfig().SetUserProperty("date", gd.user_property_date);
    if (gd.num_running_of_game > 1) sdk.gameServices().LogIn();
    UpdateGameServicesData();
}

namespace {
struct MenuScene {
    WindowID window;
    const char* scene;
};
// Read in both directions: SetWindow goes from window to scene, MenuWindowOfScene from scene to
// window. A new row also needs its case in SetWindow's switch before that window loads anything.
constexpr MenuScene kMenuScenes[] = {{WindowID::UI_MENU_START, "ui_start"},
                                     {WindowID::UI_MENU_LEVELS, "ui_levels_menu"},
                                     {WindowID::UI_SHOP, "shop"}};
}  // namespace

std::optional<WindowID> MainDirector::MenuWindowOfScene(std::string_view scene) {
    for (const MenuScene& m : kMenuScenes)
        if (scene == m.scene) return m.window;
    return std::nullopt;
}

MainDirector* MainDirector::MakeForSceneStartedAlone(const eng::TemplateRef& prefab, WindowID window) {
    eng::Object* o = eng::Instantiate(prefab);
    MainDirector* md = o ? o->GetComponent<MainDirector>() : nullptr;
    if (!md) return nullptr;
    md->Init();
    // Assigned directly because SetWindow would load a scene, while the wanted one is already
    // running.
    md->currentWindow = window;
    return md;
}

void MainDirector::SetWindow(WindowID winID) {
    // The time scale belongs to the whole world, so a screen left while time was slowed or stopped
    // must not hand that on to the next.
    world().time().timeScale = 1;
    switch (winID) {
        case WindowID::UI_MENU_START:
        case WindowID::UI_MENU_LEVELS:
        case WindowID::UI_SHOP:
            // Each window appears once in the table, so exactly one scene is loaded.
            for (const MenuScene& m : kMenuScenes)
                if (m.window == winID) world().LoadScene(m.scene);
            break;
        case WindowID::GAME:
            if (LevelContainer* lc = LevelCont()) world().LoadScene(lc->GetNameSceneOfCurrentLevel());
            break;
        // No scene belongs to these two; only the time scale and currentWindow change.
        case WindowID::START_SCREEN:
        case WindowID::UI_MENU_SETTINGS:
            break;
    }
    currentWindow = winID;
}

std::string MainDirector::ShareLevelText(int32_t orderNumber) {
    return "OMG!!!! I have reached level " + std::to_string(orderNumber) +
           " in #Glorbit! Can you do the same? \n///syte";
}

// Every event is traced, handled in the switch and followed by a score update. A `break` leaves
// only the switch, so a back request ignored because of a pending win still reaches that update.
void MainDirector::AddGameEvent(GameEvent gameEvent) {
    eng::Trace::Write("game_event", {{"name", ToString(gameEvent)}});
    switch (gameEvent) {
        case GameEvent::REQ_OPEN_SHOP:
            SetWindow(WindowID::UI_SHOP);
            break;
        case GameEvent::REQ_BACK:
            // Back climbs one step at a time: from a level to the level menu, from the level menu
            // or the shop to the start menu, and from the start menu out of the application.
            if (currentWindow == WindowID::UI_MENU_START)
                Quit();
            else if (currentWindow == WindowID::GAME) {
                // The back key in the moments after the goal would throw the win away.
                if (SessionEvents* session = SessionEvents::Current(); session && session->WinPending())
                    break;
                SetWindow(WindowID::UI_MENU_LEVELS);
            } else
                SetWindow(WindowID::UI_MENU_START);
            break;
        case GameEvent::REQ_OPEN_MENU_LEVEL:
            SetWindow(WindowID::UI_MENU_LEVELS);
            break;
        case GameEvent::REQ_SHARING_LEVEL:
            if (SDKs* sdk = SDKs::Instance()) {
                int32_t n =
                    LevelCont() ? LevelCont()->GetOrderNumberLevel(LevelCont()->id_currentLevel()) : 0;
                sdk->ShareText(ShareLevelText(n));
            }
            break;
        case GameEvent::LEVEL_COMPLETE:
            // Must precede SetWindow, which loads whichever level is current at that moment.
            if (LevelContainer* lc = LevelCont()) lc->SetNextLevel();
            SetWindow(WindowID::GAME);
            break;
        // Starting, repeating and failing are the same action: the current level's scene is loaded
        // afresh.
        case GameEvent::REQ_START_GAME:
        case GameEvent::REQ_REPAET_GAME:
        case GameEvent::LEVEL_FAILED:
            SetWindow(WindowID::GAME);
            break;
        // These two change no screen; only the score update below follows.
        case GameEvent::REQ_OPEN_MENU_START:
        case GameEvent::REQ_OPEN_MENU_SETTINGS:
            break;
    }
    UpdateGameServicesData();
}

void MainDirector::UpdateGameServicesData() {
    LevelContainer* lc = LevelCont();
    SDKs* sdk = SDKs::Instance();
    if (!lc || !sdk) return;
    int32_t n = lc->GetOrderNumberLevel(lc->id_currentLevel());
    // Nothing is submitted until the current level's order number reaches 2.
    if (n < 2) return;
    // Twelve entries in starsTaken at level 5 give 12 + 10 * 5 = 62. The casts come before the
    // arithmetic, so it is done in 64 bits.
    int64_t score = static_cast<int64_t>(GD::Instance().starsTaken.Count()) + 10 * static_cast<int64_t>(n);
    // Any platform other than these two submits nothing.
    if (eng::Platform::IsAndroid())
        sdk->gameServices().SubmitLeaderboard(score, GameServicesIDs::leaderboard_score());
    else if (eng::Platform::IsIOS())
        sdk->gameCenter().SubmitLeaderboard(score, GameCenterIDs::lb_glorbit_score);
}

void MainDirector::Quit() {
    eng::Log::Info("main director: quit");
    world().Quit();
}

SoundsDirector* MainDirector::Sounds() const {
    return sounds_director.get();
}
LevelContainer* MainDirector::LevelCont() const {
    return levels_container.get();
}
ColorThemesManager* MainDirector::ThemesManager() const {
    return color_themes_manager.get();
}
Skins* MainDirector::SkinsCont() const {
    return skins.get();
}

GD& MainDirector::GameData() const {
    return GD::Instance();
}
GDEnc& MainDirector::GameDataEnc() const {
    return GDEnc::Instance();
}

int32_t MainDirector::stars() const {
    return GD::Instance().num_stars;
}

// Takes the new balance, not a difference: to spend 5 stars a caller passes stars() - 5.
void MainDirector::stars(int32_t value) {
    GD& gd = GD::Instance();
    gd.num_stars = value;
    gd.Save();
}

// Create runs before Instance() is dereferenced, so the price can be read even when InitSDKs has
// not run yet.
int64_t MainDirector::starsForNextItem() const {
    SDKs::Create();
    return SDKs::Instance()->remoteConfig().GetValue("amt_stars_to_open_item").LongValue();
}

int64_t MainDirector::priceStarSkippingLevel() const {
    SDKs::Create();
    return SDKs::Instance()->remoteConfig().GetValue("amt_stars_to_skip_level").LongValue();
}

// A key that is absent and a key stored as false both read as not taken.
bool MainDirector::IsStarTaken(const std::string& key) const {
    const bool* v = GD::Instance().starsTaken.Find(key);
    return v && *v;
}

// Does not call Save, unlike stars(value), so a caller that needs the mark on disk at once has to
// save. The entry also counts towards the leaderboard score, through starsTaken.Count().
void MainDirector::TakeStar(const std::string& key) {
    GD::Instance().starsTaken.Set(key, true);
}
