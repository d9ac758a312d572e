#pragma once
// Scaffolding for the blob tests: a blob built by hand in a world without gravity, and recorded links.
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blob/Bubl.h"
#include "game/blob/BublLinks.h"
#include "game/blob/BulbDirector.h"
#include "game/objects/SplashSurface.h"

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

// Everything the blob told the rest of the level, in order.
struct Calls {
    std::vector<Splash> splashes;
    std::vector<std::string> events;  // "die", "sound:<name>"
    int colorsDrawn = 0;
    std::vector<eng::Vec2> splashNodes;
};

// The real links, with the level's pieces replaced by recorders.
inline void LinkAll(Calls& calls) {
    BublLinks::Reset();
    auto& l = BublLinks::Get();
    l.randColorSplash = [&calls] {
        ++calls.colorsDrawn;
        return eng::Color(0.1f * static_cast<float>(calls.colorsDrawn), 0, 0, 1);
    };
    l.themeBublColor = [] { return std::optional<eng::Color>(eng::Color(0, 0.5f, 1, 1)); };
    l.hasSplashDirector = [] { return true; };
    l.addSplash = [&calls](eng::Vec2 p, eng::Color c, eng::Vec2 n, SplashSurface* b, bool g) {
        calls.splashes.push_back({p, c, n, b, g});
    };
    l.splashPositions = [&calls] { return calls.splashNodes; };

    l.bublDie = [&calls] { calls.events.push_back("die"); };
    l.playSound = [&calls](const std::string& n) { calls.events.push_back("sound:" + n); };
}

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
