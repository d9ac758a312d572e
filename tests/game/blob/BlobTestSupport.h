#pragma once
// Scaffolding for the blob tests: a blob built by hand in a world without gravity, among the level's real
// pieces.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "game/audio/SoundsDirector.h"
#include "game/blob/Bubl.h"
#include "game/blob/BulbDirector.h"
#include "game/core/SessionEvents.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/SplashDirector.h"
#include "game/paint/SplashSurface.h"
#include "game/persistence/GD.h"
#include "game/services/SDKs.h"

namespace blob_test {

// A paintable block as the blob sees one.
class PaintBlock : public eng::Component, public SplashSurface {
public:
    TypeBlockSplashed SurfaceType() const override { return TypeBlockSplashed::STATIC; }
    eng::Object& SurfaceObject() override { return gameObject(); }
};

struct Splash {
    eng::Vec2 pos;
    eng::Color color;
    eng::Vec2 normal;
    SplashSurface* block;
    bool allowGenerator;
};

// The level's splash director, keeping the blob's hits instead of painting them.
class RecordingSplashDirector : public SplashDirector {
public:
    std::vector<Splash>* out = nullptr;
    void AddSplash(eng::Vec2 p, eng::Color c, eng::Vec2 n, SplashSurface* b, bool g) override {
        if (out) out->push_back({p, c, n, b, g});
    }
};

// The session as the blob reports to it.
class RecordingSession : public SessionEvents {
public:
    std::vector<std::string>* out = nullptr;
    std::function<void(GameSessionEvent)> heard;  // runs as the event arrives
    void Awake() override { BecomeCurrent(); }
    void AddGameSessionEvent(GameSessionEvent e) override {
        if (heard) heard(e);
        if (out) out->push_back(e == GameSessionEvent::BUBL_DIE ? "die" : ToString(e));
    }
    void TakenStarForSession(const std::string& code) override {
        if (out) out->push_back("star:" + code);
    }
    void BublLeftField() override {
        if (out) out->push_back("left");
    }
};

// Everything the blob told the rest of the level, through the real pieces: the theme in force (a palette
// of distinct paint colours stepped in order, so the colours drawn can be counted), the splash director,
// the session and the sounds director. The save data lives in a folder of the test's own while it runs.
struct Calls {
    std::vector<Splash> splashes;
    std::vector<std::string> events;  // session events: "die", ...
    ColorThemesManager* themes = nullptr;
    SoundsDirector* sounds = nullptr;
    RecordingSplashDirector* splashDirector = nullptr;
    RecordingSession* session = nullptr;
    std::filesystem::path root, previousRoot;

    Calls() = default;
    Calls(const Calls&) = delete;
    ~Calls() {
        if (root.empty()) return;
        GD::ResetInstanceForTests();
        SDKs::ResetForTests();  // the theme manager's analytics made the services
        eng::MainThreadDispatcher::Instance().Clear();
        eng::DataFolder::SetRoot(previousRoot);
        eng::Log::SetEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // How many paint colours the theme handed out so far.
    int colorsDrawn() const { return themes->colorConts[1].lastIndexColorSplash(); }
    // Effects of this world's sounds director that started playing (and still play).
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : sounds->as_sounds) n += p && p->isPlaying() && p->clip == "fx_" + clip;
        return n;
    }
    // A splash whose node sits at `at`, known to the splash director.
    void AddSplashNode(eng::World& w, eng::Vec2 at) {
        eng::Object* node = w.CreateObject("node");
        node->transform().SetPosition(at);
        splashDirector->splashes.push_back(w.CreateObject("splash", node)->ref());
    }
};

// The level's pieces, made in `w` before the blob.
inline void LinkAll(eng::World& w, Calls& calls) {
    static int n = 0;
    calls.root = std::filesystem::temp_directory_path() /
                 ("glorbit-blob-" + std::to_string(getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(calls.root);
    calls.previousRoot = eng::DataFolder::Root();
    eng::Log::SetEcho(false);  // the sounds director warns of its empty playlist
    eng::DataFolder::SetRoot(calls.root);
    GD::ResetInstanceForTests();

    ColorTheme plain, palette;
    palette.typeNextColorSplashes = TypeNextColorForSplash::PingPong;
    for (int i = 0; i < 64; ++i)
        palette.splashes.push_back(eng::Color(0.01f * static_cast<float>(i), 0, 0, 1));
    palette.bubl = eng::Color(0, 0.5f, 1, 1);
    calls.themes = w.CreateObject("themes")->AddComponent<ColorThemesManager>();
    calls.themes->colorConts = {plain, palette};  // theme 1: the level's own

    calls.splashDirector = w.CreateObject("splashes")->AddComponent<RecordingSplashDirector>();
    calls.splashDirector->out = &calls.splashes;
    calls.session = w.CreateObject("session")->AddComponent<RecordingSession>();
    calls.session->out = &calls.events;

    auto& audio = eng::AudioSystem::Of(w);
    // Long enough to still play when a test looks.
    audio.Clips().Add(
        eng::AudioClip::FromSamples("fx_bubl_deal", std::vector<int16_t>(8000 * 30, 1000), 1, 8000));
    calls.sounds = w.CreateObject("sounds")->AddComponent<SoundsDirector>();
    calls.sounds->c_bubl_dead = "fx_bubl_deal";
}

// Sets the input's screen size for a test and puts the previous one back.
struct ScreenSizeFor {
    int w = eng::Input::screenWidth(), h = eng::Input::screenHeight();
    ScreenSizeFor(int nw, int nh) { eng::Input::SetScreenSize(nw, nh); }
    ScreenSizeFor(const ScreenSizeFor&) = delete;
    ~ScreenSizeFor() { eng::Input::SetScreenSize(w, h); }
};

// The visible part: a sprite and a trail (width 0.8, alpha 0.5), scale 2, an eye 0.3 to the right.
inline void RegisterVisibleTemplate() {
    eng::Templates::Register("test_bubl_visible",
                             eng::Json::parse(R"({"name": "visible", "scale": 2, "components": [
            {"type": "SpriteRenderer", "color": [1, 1, 1, 1]},
            {"type": "TrailRenderer", "widthMultiplier": 0.8, "startColor": [1, 1, 1, 0.5]}],
          "children": [{"name": "cont_eye", "position": [0.3, 0]}]})"));
}

inline eng::AnimationCurve Line01() {
    return eng::AnimationCurve::Linear(0, 0, 1, 1);
}

// A blob in a world without gravity, started (one frame run), at rest.
inline Bubl* MakeBlob(eng::World& w, eng::Vec2 pos, bool withVisible = false, float radius = 0.5f) {
    eng::Physics2D::Of(w).SetGravity({0, 0});
    eng::Object* o = w.CreateObject("bubl");
    o->SetTag("Bubl");
    o->transform().SetPosition(pos);
    o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::CircleCollider2D>()->SetRadius(radius);
    Bubl* b = o->AddComponent<Bubl>();
    b->stateBubl = StateBubl::LIVE;
    b->skin_from_skin_manager = false;
    b->curve_speed_of_speed_delta = Line01();
    b->curve_glue = Line01();
    b->curve_bounce_diform = Line01();
    b->curve_hit_diform = Line01();
    b->curve_fade_trail = Line01();
    if (withVisible) {
        RegisterVisibleTemplate();
        b->prefab_bubl_visible = {"test_bubl_visible"};
    }
    w.Frame(0.02f);
    return b;
}

inline eng::Object* Wall(eng::World& w, eng::Vec2 pos, eng::Vec2 size, const char* tag = "Block") {
    eng::Object* o = w.CreateObject("wall");
    o->SetTag(tag);
    o->transform().SetPosition(pos);
    o->AddComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
    o->AddComponent<eng::BoxCollider2D>()->SetSize(size);
    return o;
}

// A collision as the engine reports it to the blob, from `other` moving at `relative` towards it.
inline eng::Collision2D HitFrom(eng::Object& other, eng::Vec2 relative) {
    eng::Collision2D c;
    c.rigidbody = other.GetComponent<eng::Rigidbody2D>();
    c.collider = other.GetComponent<eng::Collider2D>();
    c.gameObject = &other;
    c.transform = &other.transform();
    c.relativeVelocity = relative;
    return c;
}

}  // namespace blob_test
