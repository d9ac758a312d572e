/*
 * Fills SessionLinks with functions that capture nothing, so each call looks up the manager or
 * component at that moment and copes with its absence. The linking runs during static
 * initialisation, and running it again just assigns the same four entries anew.
 */
#include "game/paint/PaintLinks.h"

#include "engine/core/Object.h"
#include "engine/particles/ParticleSystem.h"
#include "game/paint/ColorGameItems.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/Pancake.h"
#include "game/session/SessionLinks.h"

void PaintLinks::LinkSession() {
    auto& links = SessionLinks::Get();
    links.themeColors = [] {
        SessionColors c;
        ColorThemesManager* m = ColorThemesManager::Instance();
        if (!m || m->numberThemes() == 0) return c;
        const ColorTheme& t = m->Current();
        c.bg = t.bg;
        c.bubl = t.bubl;
        c.frame = t.frame;
        return c;
    };
    links.itemColor = [](eng::Object& o) -> std::optional<eng::Color> {
        // The empty optional lets the session tell an object without item tint from a white one,
        // which ColorGameItems::FillOf cannot.
        if (auto* item = o.GetComponent<ColorGameItems>()) return item->fillColor();
        return std::nullopt;
    };
    links.runSplat = [](eng::Object& splat, float dt, float sizeStart, float sizeEnd, eng::Color color,
                        eng::Vec2 pos, bool removeAfterEnd, bool fadeToEnd) {
        if (auto* pc = splat.GetComponent<Kiv::Pancake>()) {
            // Init has to come first: Run colours the disc and starts the growth from the fields
            // it sets.
            pc->Init(dt, sizeStart, sizeEnd, color, pos, removeAfterEnd, fadeToEnd);
            pc->Run();
        }
    };
    links.playParticles = [](eng::Object& o, eng::Color color) {
        if (auto* ps = o.GetComponent<eng::ParticleSystem>()) {
            ps->SetStartColor(color);
            ps->Play();
        }
    };
}

namespace {
// The comma expression turns a void call into an initialiser, so defining this constant does the
// linking.
const bool kSessionLinked = (PaintLinks::LinkSession(), true);
}  // namespace
