/*
 * Turns the droplets of one spray into splashes. When the effect reports a hit on a paintable
 * block, the live droplets are copied out, those touching the block are handed to the director and
 * given no remaining lifetime, and the whole set is written back. Start has to size the exchange
 * buffer first, because copies in both directions go through its slots. FixedUpdate removes the
 * object once the effect is no longer alive.
 */
#include "game/paint/SplashGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Require.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Trace.h"
#include "game/paint/SplashDirector.h"
#include "game/paint/SplashSurface.h"

REGISTER_COMPONENT(SplashGenerator, FIELD(color))

namespace {
// A droplet's splash: length 2, so it never sounds "splash" nor throws a spray of its own.
const eng::Vec2 kDropletImpact{0, 2};
}  // namespace

void SplashGenerator::SetColor(const eng::Color& c) {
    color = c;
    // Called before the spray starts: the effect is found here as well.
    if (auto* effect = gameObject().GetComponent<eng::ParticleSystem>()) effect->SetStartColor(c);
}

void SplashGenerator::Start() {
    if (SplashDirector* d = SplashDirector::Current()) splashDirector = d->ref<SplashDirector>();
    if (auto* effect =
            eng::Require(*this, gameObject().GetComponent<eng::ParticleSystem>(), "ParticleSystem"))
        ps = effect->ref<eng::ParticleSystem>();
    particles.clear();
    particles.reserve(kMaxDroplets);
    // Filled with real elements, not just reserved: the effect writes into a span over this
    // vector, and a span over a merely reserved one would have length 0.
    temp_particles.assign(kMaxDroplets, eng::Particle{});
    const eng::Vec3 at = transform().position();
    eng::Trace::Write("spray", {{"x", at.x}, {"y", at.y}});
}

void SplashGenerator::FixedUpdate() {
    eng::ParticleSystem* effect = ps.get();
    // A missing effect counts as finished, so the object goes at the first step; ended_ keeps the
    // trace line and the destroy to one each.
    if (ended_ || (effect && effect->IsAlive())) return;
    ended_ = true;
    eng::Trace::Write("spray_end", {{"landed", landed_}});
    world().Destroy(&gameObject());
}

void SplashGenerator::UpdateParticleFromPS() {
    particles.clear();
    eng::ParticleSystem* effect = ps.get();
    if (!effect) return;
    const int n = effect->GetParticles(std::span<eng::Particle>(temp_particles));
    particles.assign(temp_particles.begin(), temp_particles.begin() + n);
}

void SplashGenerator::UpdateParticleToPS() {
    eng::ParticleSystem* effect = ps.get();
    if (!effect) return;
    const int n = std::min(static_cast<int>(particles.size()), kMaxDroplets);
    std::copy(particles.begin(), particles.begin() + n, temp_particles.begin());
    effect->SetParticles(std::span<const eng::Particle>(temp_particles), n);
}

bool SplashGenerator::checkPointInCollider(const eng::Collider2D& collider, eng::Vec2 p, float r) {
    for (int i = 0; i < 6; ++i) {
        // For i = 2 the angle is 120 degrees, so with r = 2.1 the tested point lies about (-1.05,
        // 1.82) from p.
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f;
        if (collider.OverlapPoint(p + eng::Vec2(std::cos(a), std::sin(a)) * r)) return true;
    }
    return false;
}

void SplashGenerator::OnParticleCollision(eng::Object& other) {
    SplashSurface* block = SplashSurface::On(other);
    if (!block || !ps.get()) return;
    std::vector<eng::Collider2D*> colliders;
    for (eng::Collider2D* c : other.GetComponents<eng::Collider2D>())
        if (c->enabled() && !c->isTrigger()) colliders.push_back(c);
    if (colliders.empty()) return;

    // One report handles every copied droplet that touches this block, not only the one that
    // caused it.
    UpdateParticleFromPS();
    for (eng::Particle& droplet : particles) {
        const eng::Vec2 p = ps->WorldPosition(droplet);
        const float r = kLandingRadius * droplet.startSize;
        bool landed = false;
        for (const eng::Collider2D* c : colliders)
            if (checkPointInCollider(*c, p, r)) {
                landed = true;
                break;
            }
        if (!landed) continue;
        // Takes effect in the particle system only through UpdateParticleToPS below; without it
        // the same droplet could splash again at the next report.
        droplet.remainingLifetime = 0;
        ++landed_;
        if (SplashDirector* d = splashDirector.get()) d->AddSplash(p, color, kDropletImpact, block, false);
    }
    UpdateParticleToPS();
}
