#pragma once
// A particle effect: emits sprites over time and in bursts, moves them under the world's gravity, fades and
// resizes them over their lifetime, optionally bounces them off 2D colliders and reports those hits, and
// draws them as one mesh. It is a renderer: the RenderSystem culls it by the box around its particles and
// draws it at its sorting layer and order.
//
// Timing: the simulation runs in Update with Time::deltaTime() (time scale 0 freezes it). Particles emitted
// in a frame appear at the emitter and move from the next frame on. Random start values come from
// eng::Rand(), so a seeded run repeats exactly.
//
// Playing: Play() starts a cycle of `duration` seconds (repeated when `looping`); Stop() ends emission and
// lets the live particles run out; a non-looping system stops playing by itself once its cycle has ended and
// its last particle died. IsAlive() is true while it emits or has particles.
//
// Collisions: with `collisionEnabled` each particle's move in a frame is a ray against the colliders in
// `collidesWith` (triggers are ignored). A hit puts the particle at the contact, bounces it and takes
// `lifetimeLoss` of its start lifetime. After the frame's simulation, with `sendCollisionMessages`, every
// object hit gets OnParticleCollision(system's object) and the system's object gets OnParticleCollision(hit
// object), once per hit object per frame; GetCollisionEvents gives the hits themselves. Handlers may read and
// replace the particles (GetParticles / SetParticles).
#include <span>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRef.h"

namespace eng {

class Object;
class SpriteBatch;

class ParticleSystem : public Renderer {
public:
    // --- main (editor fields) ---
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    MinMaxFloat startLifetime{5};
    MinMaxFloat startSpeed{5};
    MinMaxFloat startSize{1};
    MinMaxFloat startRotation{0};  // degrees
    MinMaxColor startColor{Color::White()};
    // Multiplies the world gravity; negative makes particles fall the other way.
    float gravityModifier = 0;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;

    // --- emission ---
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    // --- shape ---
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees

    // --- over lifetime (time 0..1 across each particle's life) ---
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;
    bool sizeOverLifetimeEnabled = false;
    AnimationCurve sizeOverLifetime;  // multiplies the start size

    // --- collision ---
    bool collisionEnabled = false;
    float bounce = 1;        // share of the speed along the normal kept after a hit
    float dampen = 0;        // share of the speed along the surface lost at a hit
    float lifetimeLoss = 0;  // share of the start lifetime lost per hit (1: dies at its first hit)
    uint32_t collidesWith = kAllLayers;
    bool sendCollisionMessages = false;

    // --- renderer (sortingLayerName and sortingOrder come from Renderer) ---
    SpriteRef sprite;  // the particle image; none draws plain squares
    BlendMode blend = BlendMode::Alpha;

    // --- lifecycle ---
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // --- control ---
    // Starts (or restarts after a stop or the end of a cycle) from the cycle's beginning; no effect while
    // playing.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes every live particle (emission goes on if playing).
    void Clear();
    // Emits `count` particles now, playing or not (up to maxParticles).
    void Emit(int count);
    // Emitting, or has live particles; with children, also any particle system below this object.
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // Sets the start colour to one constant colour.
    void SetStartColor(Color c) { startColor = MinMaxColor(c); }

    // --- particles ---
    // All live particles, in emission order; returns their number.
    int GetParticles(std::vector<Particle>& out) const;
    // The first out.size() live particles; returns how many were written.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live set with the first `count` of `in` (at most maxParticles); particles whose remaining
    // lifetime is 0 or less are dropped at once.
    void SetParticles(std::span<const Particle> in, int count);
    void SetParticles(std::span<const Particle> in) { SetParticles(in, static_cast<int>(in.size())); }
    const std::vector<Particle>& particles() const { return particles_; }

    // --- collisions of the current frame ---
    // Appends this frame's hits against colliders of `other` to `out` (cleared first); returns their number.
    int GetCollisionEvents(const Object& other, std::vector<ParticleCollisionEvent>& out) const;
    // Every hit of this frame.
    int collisionEventCount() const { return static_cast<int>(events_.size()); }

    // --- drawing ---
    // The colour and size a particle is drawn with now (start values times the over-lifetime modules).
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // Where a particle is in the world.
    Vec2 WorldPosition(const Particle& p) const;
    // The world box around every live particle as drawn; empty (zero size at the emitter) without particles.
    Rect WorldBounds() const;
    // Submits the live particles as one mesh at `sort` (the RenderSystem does this for each camera).
    void Draw(SpriteBatch& batch, SortKey sort) const;
    // Same, at its own sorting layer and order.
    void Draw(SpriteBatch& batch) { Draw(batch, SortKey{sortingLayerValue(), sortingOrder()}); }
    void UpdateBounds() override;

protected:
    void Submit(SpriteBatch& batch, SortKey key) override { Draw(batch, key); }

private:
    struct HitRecord {
        Ref<Object> object;
        ParticleCollisionEvent event;
    };
    void Simulate(float dt);
    void AdvanceEmission(float dt);
    void EmitOne(const Affine2& emitter);
    void EmitMany(int count, const Affine2& from, const Affine2& to);
    bool Collide(Physics2D& physics, Particle& p, Vec2 from, Vec2 to, const Affine2* toWorld);
    void SendCollisionMessages();
    void RemoveDead();
    Affine2 EmitterToSim() const;

    std::vector<Particle> particles_;
    std::vector<HitRecord> events_;
    float time_ = 0;
    float rateAccumulator_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool haveLastEmitter_ = false;
    Affine2 lastEmitter_;
    // Scratch for Draw, kept between frames.
    mutable std::vector<Vertex2D> vertices_;
    mutable std::vector<uint32_t> indices_;
};

}  // namespace eng
