#pragma once
// The paint spray thrown by a hard hit: one particle effect whose droplets collide with paintable blocks
// only. Every droplet lying on the block that was hit turns into a small splash there and vanishes; the
// spray object removes itself once its effect has no droplets left and nothing more to emit.
//
// The effect simulates in world space, collides with the paint layer and reports its hits to this
// component (see assets/templates/splash_generator.json). At most kMaxDroplets droplets are handled.
// The trace gets a "spray" line when one starts and a "spray_end" line (droplets landed) when it goes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleTypes.h"
#include "game/paint/SplashSpray.h"

namespace eng {
class Collider2D;
class ParticleSystem;
}  // namespace eng
class SplashDirector;

class SplashGenerator : public eng::Component, public SplashSpray {
public:
    static constexpr int kMaxDroplets = 100;
    // A droplet counts as landed when its circle of this many start sizes reaches into the block.
    static constexpr float kLandingRadius = 2.1f;

    eng::Ref<eng::ParticleSystem> ps;
    std::vector<eng::Particle> particles;       // working copy of the live droplets
    std::vector<eng::Particle> temp_particles;  // exchange buffer with the effect, kMaxDroplets slots
    eng::Ref<SplashDirector> splashDirector;
    eng::Color color{0, 0, 1, 1};
    // Droplets that have landed as splashes so far.
    int landed() const { return landed_; }

    // The paint colour; droplets emitted from now on carry it.
    void SetColor(const eng::Color& c) override;
    // Live droplets (the first kMaxDroplets) into `particles`, and back into the effect.
    void UpdateParticleFromPS();
    void UpdateParticleToPS();
    // Whether any of six points on the circle of radius r around p (0, 60, ... 300 degrees) lies inside the
    // collider; the centre itself is not tested.
    static bool checkPointInCollider(const eng::Collider2D& collider, eng::Vec2 p, float r);

    void Start() override;
    void FixedUpdate() override;
    void OnParticleCollision(eng::Object& other) override;

private:
    int landed_ = 0;
    bool ended_ = false;
};
