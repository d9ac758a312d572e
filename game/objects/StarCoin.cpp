/*
 * Takes the coin on the blob's first touch and reports its code to the session. End sets the flag,
 * then starts the closing animation, a delayed particle burst and a delayed destruction. The code
 * is rebuilt on demand from the level id and the coin's position, so moving a coin in a level
 * changes its code.
 */
#include "game/objects/StarCoin.h"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/particles/ParticleSystem.h"
#include "game/audio/SoundsDirector.h"
#include "game/core/SessionEvents.h"
#include "game/director/MainDirector.h"
#include "game/levels/LevelContainer.h"
#include "game/paint/ColorGameItems.h"
#include "game/persistence/GD.h"

REGISTER_COMPONENT(StarCoin)

namespace {
// The integer part towards zero; a value beyond the integer range (a content error) is held at its end
// rather than overflowing.
long long Truncated(float v) {
    const double t = std::trunc(static_cast<double>(v));
    // Only NaN differs from itself; it becomes 0, since clamp would let it through to the cast.
    if (!(t == t)) return 0;
    // Slightly below the largest long long (about 9.22e18), so the cast stays in range.
    constexpr double lim = 9.0e18;
    return static_cast<long long>(std::clamp(t, -lim, lim));
}
}  // namespace

std::string StarCoin::MakeCode(const std::string& levelId, eng::Vec2 position) {
    // Level "7" at (1.26, -0.38) gives 12 and -3, so "712-3". Coins of one level whose tenths
    // truncate alike share a code.
    return levelId + std::to_string(Truncated(10.0f * position.x)) +
           std::to_string(Truncated(10.0f * position.y));
}

std::string StarCoin::code() const {
    std::string level;
    // The running level container names the level; the stored current id serves when there is no
    // director or container.
    if (MainDirector* md = MainDirector::Instance(); md && md->LevelCont())
        level = md->LevelCont()->id_currentLevel();
    else
        level = GD::Instance().id_current_level;
    return MakeCode(level, transform().position().xy());
}

void StarCoin::OnTriggerEnter2D(eng::Collider2D& other) {
    if (finished || !other.gameObject().CompareTag("Bubl")) return;
    End();
}

void StarCoin::End() {
    finished = true;
    if (auto* a = gameObject().GetComponent<eng::Animator>()) a->Play("star_coin_close");
    Invoke([this] { RunEndPS(); }, 0.3f);
    // Later than the burst at 0.3 seconds, which leaves the particles 0.7 seconds before their
    // parent goes.
    world().Destroy(&gameObject(), 1.0f);
    SoundsDirector::PlayIfAny("star");
    if (SessionEvents* s = SessionEvents::Current()) s->TakenStarForSession(code());
}

void StarCoin::RunEndPS() {
    eng::Transform* ps = transform().Find("ps_end");
    if (!ps) return;
    if (auto* p = ps->gameObject().GetComponent<eng::ParticleSystem>()) {
        p->SetStartColor(ColorGameItems::FillOf(gameObject()));
        p->Play();
    }
}
