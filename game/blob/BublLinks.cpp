/*
 * Fills a table of callable links with lambdas that look up their target on each call, so a
 * director that appears or goes away later needs no relinking. When the target is absent, a link
 * answers with white, an empty value or null, or does nothing. The one table is shared by whoever
 * calls Get(), so a replaced link stays in force for all of them until Reset().
 */
#include "game/blob/BublLinks.h"

#include "engine/core/Object.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/MainDirector.h"
#include "game/objects/SplashSurface.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/SplashDirector.h"
#include "game/session/GameDirector.h"
#include "game/session/GameSessionEvent.h"

namespace {

BublLinks& Storage() {
    static BublLinks links = BublLinks::Defaults();
    return links;
}

// Null both without a manager and with one that holds no themes, so the links below need a single
// check.
ColorTheme* Theme() {
    ColorThemesManager* m = ColorThemesManager::Instance();
    return m && m->numberThemes() > 0 ? &m->Current() : nullptr;
}

}  // namespace

BublLinks& BublLinks::Get() {
    return Storage();
}
void BublLinks::Reset() {
    // Assigns into the existing table, so references already handed out by Get() stay valid and
    // see the defaults.
    Storage() = Defaults();
}

// currentSkin is left empty here; calling an empty std::function throws, so test it before use.
BublLinks BublLinks::Defaults() {
    BublLinks l;
    l.randColorSplash = [] {
        ColorTheme* t = Theme();
        return t ? t->GetRandColorSplash() : eng::Color::White();
    };
    l.themeBublColor = []() -> std::optional<eng::Color> {
        ColorTheme* t = Theme();
        if (!t) return std::nullopt;
        return t->bubl;
    };
    l.hasSplashDirector = [] { return SplashDirector::Current() != nullptr; };
    l.addSplash = [](eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block, bool allow) {
        if (SplashDirector* d = SplashDirector::Current()) d->AddSplash(pos, color, normal, block, allow);
    };
    l.splashPositions = [] {
        std::vector<eng::Vec2> out;
        if (SplashDirector* d = SplashDirector::Current())
            for (const auto& s : d->GetSplashes())
                if (eng::Object* o = s.get()) {
                    // A splash under a parent is reported at the parent's position, otherwise at
                    // its own.
                    eng::Transform* node =
                        o->transform().parent() ? o->transform().parent() : &o->transform();
                    out.push_back(node->position().xy());
                }
        return out;
    };
    l.findBlock = [](eng::Object& o) -> SplashSurface* {
        for (const auto& c : o.components())
            if (!c->IsDestroyed())
                if (auto* s = dynamic_cast<SplashSurface*>(c.get())) return s;
        return nullptr;
    };
    l.bublDie = [] {
        if (GameDirector* g = GameDirector::instance.get())
            g->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    };
    l.playSound = [](const std::string& name) {
        if (MainDirector* md = MainDirector::Instance())
            if (SoundsDirector* sounds = md->Sounds()) sounds->PLay(name);
    };
    return l;
}
