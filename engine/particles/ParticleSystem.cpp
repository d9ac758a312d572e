/*
 * Simulates, emits and draws the particles of one component. Update drops last frame's hits, ages
 * and moves the live particles, emits new ones and only then sends collision messages, so new
 * particles stay at the emitter for a frame and handlers see a finished state. Particles are
 * stored in simulation space, either the emitter's own or the world's; collision, bounds and
 * drawing convert local ones to world space. Play and Stop only set flags and timers, which
 * AdvanceEmission acts on, while Simulate runs on whatever is alive.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleFields.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

namespace {

// A constant takes no number from Rand(), so it leaves the random sequence where it was.
float Sample(const MinMaxFloat& v) {
    return v.isConstant() ? v.min : Rand().Range(v.min, v.max);
}

// One random number blends all channels together, so the result lies on the line between the two
// colours.
Color Sample(const MinMaxColor& v) {
    return v.isConstant() ? v.min : Color::Lerp(v.min, v.max, Rand().Value());
}

// Keeps a bounced particle just off the surface, so its next ray starts outside the collider.
constexpr float kSkin = 1e-3f;
// Guards the cycle arithmetic against a zero or negative duration.
constexpr float kMinDuration = 1e-3f;

// Particle queries see solid colliders only and never start inside one (that is a cost per particle, and a
// particle that got inside should leave rather than stick).
class QueryFlagsScope {
public:
    // Changes flags shared by all users of this Physics2D, so the scope must stay short. It ends
    // with Simulate, before any collision handler runs, and handlers therefore query with the
    // original flags.
    explicit QueryFlagsScope(Physics2D& p)
        : p_(p), triggers_(p.queriesHitTriggers), startInside_(p.queriesStartInColliders) {
        p.queriesHitTriggers = false;
        p.queriesStartInColliders = false;
    }
    ~QueryFlagsScope() {
        p_.queriesHitTriggers = triggers_;
        p_.queriesStartInColliders = startInside_;
    }
    QueryFlagsScope(const QueryFlagsScope&) = delete;
    QueryFlagsScope& operator=(const QueryFlagsScope&) = delete;

private:
    Physics2D& p_;
    bool triggers_, startInside_;
};

// The components of `o` that take particle hits (the others would ignore them), copied: a handler may add
// or remove components.
std::vector<std::shared_ptr<Component>> Takers(const Object& o) {
    std::vector<std::shared_ptr<Component>> out;
    // Saves walking the components of objects that take no particle hits. The shared pointers in
    // the copy keep each component alive while its handler runs.
    if (!o.MayTake(kCbParticleCollision)) return out;
    for (const auto& c : o.components())
        if (c->callbacks() & kCbParticleCollision) out.push_back(c);
    return out;
}

}  // namespace

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

// Clearing here means a system that is enabled again starts without old particles.
void ParticleSystem::OnDisable() {
    Stop(ParticleStopBehavior::StopEmittingAndClear);
    Renderer::OnDisable();
}

// Forgetting the last emitter position keeps the first particles from being spread along a path
// from wherever the emitter was during the previous run.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    rateAccumulator_ = 0;
    haveLastEmitter_ = false;
}

// Live particles left by StopEmitting still move and age, because Update simulates them whether or
// not the system is playing.
void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    time_ = 0;
    rateAccumulator_ = 0;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// A zero or negative count emits nothing, and EmitOne refuses particles beyond maxParticles.
void ParticleSystem::Emit(int count) {
    Affine2 m = EmitterToSim();
    for (int i = 0; i < count; ++i) EmitOne(m);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    // GetComponentsInChildren already covers each child's subtree, so the systems found are asked
    // about themselves only.
    for (Transform* child : transform().children())
        for (auto* ps : child->gameObject().GetComponentsInChildren<ParticleSystem>())
            if (ps->IsAlive(false)) return true;
    return false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return particleCount();
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

// The limits apply before expired entries are dropped: with count 5, maxParticles 3 and the first
// entry expired, two particles remain. `in` must not be a view of particles(), since the live list
// is cleared before `in` is read.
void ParticleSystem::SetParticles(std::span<const Particle> in, int count) {
    size_t n = static_cast<size_t>(std::clamp(count, 0, static_cast<int>(in.size())));
    n = std::min(n, static_cast<size_t>(std::max(maxParticles, 0)));
    particles_.clear();
    for (size_t i = 0; i < n; ++i)
        if (in[i].remainingLifetime > 0) particles_.push_back(in[i]);
}

// Compares by identity. A hit whose object has since gone yields null and matches nothing.
int ParticleSystem::GetCollisionEvents(const Object& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const auto& h : events_)
        if (h.object.get() == &other) out.push_back(h.event);
    return static_cast<int>(out.size());
}

void ParticleSystem::Update() {
    // Cleared before the time check, so a frozen frame reports no hits instead of repeating the
    // last ones.
    events_.clear();
    float dt = world().time().deltaTime;
    if (!(dt > 0)) return;
    Simulate(dt);
    AdvanceEmission(dt);
    // Checked after emission, so particles born in the cycle's last frame keep the system playing
    // until they die.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    SendCollisionMessages();
}

// In local space the result is the identity, because particles are then stored relative to the
// emitter.
Affine2 ParticleSystem::EmitterToSim() const {
    return simulationSpace == ParticleSimulationSpace::World ? transform().localToWorld() : Affine2{};
}

// The negated test also removes a NaN lifetime. erase_if keeps the order of the rest, which
// GetParticles relies on for emission order.
void ParticleSystem::RemoveDead() {
    std::erase_if(particles_, [](const Particle& p) { return !(p.remainingLifetime > 0); });
}

void ParticleSystem::Simulate(float dt) {
    // Ageing comes first, so a particle that expires in this frame neither moves nor hits
    // anything.
    for (auto& p : particles_) p.remainingLifetime -= dt;
    RemoveDead();
    if (particles_.empty()) return;

    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    Vec2 g{};
    Physics2D* physics = nullptr;
    // Fetched only when needed. The collision path below dereferences it, which this condition
    // covers even with zero gravity.
    if (gravityModifier != 0 || collisionEnabled) physics = &Physics2D::Of(world());
    if (physics && gravityModifier != 0) {
        g = physics->gravity() * gravityModifier;
        // Gravity is a world direction, so it must be turned into the emitter's space before it is
        // added to local velocities.
        if (local) g = transform().worldToLocal().ApplyVector(g);
    }

    if (!collisionEnabled) {
        for (auto& p : particles_) {
            // Velocity is updated before position: from rest, with g.y = -10 and dt = 0.1,
            // velocity becomes -1 and the particle drops 0.1 in this same step.
            p.velocity += g * dt;
            p.position += p.velocity * dt;
        }
        return;
    }

    QueryFlagsScope flags(*physics);
    const Affine2 toWorld = transform().localToWorld();
    for (auto& p : particles_) {
        p.velocity += g * dt;
        Vec2 to = p.position + p.velocity * dt;
        // On a hit Collide has already set the position, and the rest of the frame's travel is
        // dropped.
        if (!Collide(*physics, p, p.position, to, local ? &toWorld : nullptr)) p.position = to;
    }
    // lifetimeLoss may have used up some lifetimes. They are removed here because erasing inside
    // the loop would invalidate it.
    RemoveDead();
}

// Casts the move as a ray in world space and, on a hit, updates the particle and records the
// event. `toWorld` is null when the particles are already in world space.
bool ParticleSystem::Collide(Physics2D& physics, Particle& p, Vec2 from, Vec2 to, const Affine2* toWorld) {
    Vec2 wFrom = toWorld ? toWorld->Apply(from) : from;
    Vec2 wTo = toWorld ? toWorld->Apply(to) : to;
    Vec2 d = wTo - wFrom;
    float len = d.Length();
    // Too short a move gives no usable direction for d / len.
    if (len < 1e-6f) return false;
    RaycastHit2D hit = physics.Raycast(wFrom, d / len, len, collidesWith);
    if (!hit) return false;

    Vec2 v = toWorld ? toWorld->ApplyVector(p.velocity) : p.velocity;
    Vec2 n = hit.normal;
    float vn = Vec2::Dot(v, n);
    Vec2 after = v;
    // Only a particle moving into the surface is reflected. For v = (3, -4), n = (0, 1), bounce
    // 0.5 and dampen 0.1, vn is -4, the tangent is (3, 0) and the result is (2.7, 2).
    if (vn < 0) {
        Vec2 tangent = v - n * vn;
        after = tangent * (1 - dampen) - n * (vn * bounce);
    }
    Vec2 pos = hit.point + n * kSkin;
    if (toWorld) {
        Affine2 inv = toWorld->Inverse();
        p.position = inv.Apply(pos);
        p.velocity = inv.ApplyVector(after);
    } else {
        p.position = pos;
        p.velocity = after;
    }
    // Takes a share of the full start lifetime, not of what remains: 0.5 of a 5 second life costs
    // 2.5 seconds at each hit.
    p.remainingLifetime -= lifetimeLoss * p.startLifetime;

    HitRecord rec;
    rec.object = hit.collider->gameObject().ref();
    // The event holds world-space values, with the velocity from before the bounce.
    rec.event = {hit.point, n, v, hit.collider};
    events_.push_back(std::move(rec));
    return true;
}

void ParticleSystem::SendCollisionMessages() {
    if (!sendCollisionMessages || events_.empty()) return;
    // Handlers may add components, read or replace our particles, or destroy things (deferred): work from
    // copies and safe references.
    std::vector<Ref<Object>> hitObjects;
    // Reduces the hits to distinct objects, so many particles striking one object cause a single
    // message each way.
    for (const auto& h : events_) {
        Object* o = h.object.get();
        if (!o) continue;
        bool seen = std::any_of(hitObjects.begin(), hitObjects.end(),
                                [o](const Ref<Object>& r) { return r.get() == o; });
        if (!seen) hitObjects.push_back(h.object);
    }
    Ref<Object> self = gameObject().ref();
    for (const auto& ref : hitObjects) {
        Object* other = ref.get();
        Object* me = self.get();
        if (!other || !me) continue;
        for (auto& c : Takers(*me))
            if (!c->IsDestroyed())
                CallComponent(*c, "OnParticleCollision", [&] { c->OnParticleCollision(*other); });
        // The handlers just called may have destroyed either object, so both references are read
        // again before the other side is told.
        other = ref.get();
        me = self.get();
        if (!other || !me) continue;
        for (auto& c : Takers(*other))
            if (!c->IsDestroyed())
                CallComponent(*c, "OnParticleCollision", [&] { c->OnParticleCollision(*me); });
    }
}

// Splits the frame at cycle ends. With duration 5, looping, time_ 4.9 and dt 0.3, the first pass
// covers 4.9 to 5 and the second 0 to 0.2, leaving time_ at 0.2.
void ParticleSystem::AdvanceEmission(float dt) {
    if (!emitting_) return;
    const float dur = std::max(duration, kMinDuration);
    const Affine2 now = EmitterToSim();
    const Affine2 from = haveLastEmitter_ ? lastEmitter_ : now;
    lastEmitter_ = now;
    haveLastEmitter_ = true;

    float t0 = time_;
    float left = dt;
    // Each pass covers [t0, segEnd) of one cycle; bursts fire when their time falls in it.
    for (;;) {
        float segEnd = std::min(t0 + left, dur);
        // The range includes its start but not its end, so a burst on the border between two
        // frames fires once. A burst at or past the duration does not fire.
        for (const auto& b : bursts)
            if (b.time >= t0 && b.time < segEnd) Emit(b.count);
        // The fraction carries over to later frames: at rate 10 a 0.25 second pass adds 2.5, emits
        // 2 and keeps 0.5. Without this, low rates at high frame rates would emit nothing.
        rateAccumulator_ += std::max(rateOverTime, 0.0f) * (segEnd - t0);
        if (rateAccumulator_ >= 1) {
            int n = static_cast<int>(rateAccumulator_);
            rateAccumulator_ -= static_cast<float>(n);
            EmitMany(n, from, now);
        }
        left -= segEnd - t0;
        if (segEnd < dur) {
            time_ = segEnd;
            return;
        }
        if (!looping) {
            // Only emission ends here; playing_ stays set until Update finds no live particles.
            time_ = dur;
            emitting_ = false;
            return;
        }
        t0 = 0;
        // The frame ended exactly on the cycle's end, so bursts at time 0 wait for the next frame.
        if (!(left > 0)) {
            time_ = 0;
            return;
        }
    }
}

void ParticleSystem::EmitMany(int count, const Affine2& from, const Affine2& to) {
    // Spread along the emitter's path this frame, so a moving world-space emitter leaves an even trail.
    for (int i = 0; i < count; ++i) {
        // Four particles land at 0.25, 0.5, 0.75 and 1 of the path, the last at the emitter's
        // current place. Only the position is blended; rotation and scale are the current ones. In
        // local space both matrices are the identity, so there is no spread.
        float f = static_cast<float>(i + 1) / static_cast<float>(count);
        Affine2 m = to;
        m.tx = Lerp(from.tx, to.tx, f);
        m.ty = Lerp(from.ty, to.ty, f);
        EmitOne(m);
    }
}

void ParticleSystem::EmitOne(const Affine2& emitter) {
    // At the limit new particles are dropped, and live ones are not replaced.
    if (particleCount() >= maxParticles) return;
    Vec2 pos, dir{0, 1};
    switch (shape) {
        case ParticleShape::Circle: {
            float a = Rand().Range(0.0f, 2 * kPi);
            // The square root spreads particles evenly over the disc: half the radius encloses a
            // quarter of the area, and a random 0.25 maps to exactly that half. Without it they
            // would crowd the centre.
            float r = radius * std::sqrt(Rand().Value());
            dir = {std::cos(a), std::sin(a)};
            pos = dir * r;
            break;
        }
        case ParticleShape::Cone: {
            // Directions fan out with the distance from the centre line, as on a cone's base.
            float u = Rand().Range(-1.0f, 1.0f);
            float a = u * angle * kDeg2Rad;
            pos = {u * radius, 0};
            dir = {-std::sin(a), std::cos(a)};
            break;
        }
        case ParticleShape::Edge: {
            // Starts anywhere on a line from -radius to radius and keeps the default upward
            // direction.
            float u = Rand().Range(-1.0f, 1.0f);
            pos = {u * radius, 0};
            break;
        }
    }
    Particle p;
    p.position = emitter.Apply(pos);
    // Normalised after the transform, so the emitter's scale affects where particles start but not
    // their speed. A scale that flattens the direction to zero falls back to up.
    Vec2 d = emitter.ApplyVector(dir).Normalized();
    if (d.SqrLength() == 0) d = {0, 1};
    p.velocity = d * Sample(startSpeed);
    p.startLifetime = Sample(startLifetime);
    p.remainingLifetime = p.startLifetime;
    p.startSize = Sample(startSize);
    p.rotation = Sample(startRotation);
    p.color = Sample(startColor);
    if (!(p.remainingLifetime > 0)) return;
    particles_.push_back(p);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.color;
    // Runs from 0 at birth to 1 at death: 2 seconds left of 5 gives 0.6. A particle handed in
    // through SetParticles may have no start lifetime, and it counts as being at its end.
    float t = p.startLifetime > 0 ? Clamp01(1 - p.remainingLifetime / p.startLifetime) : 1;
    return p.color * colorOverLifetime.Evaluate(t);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetimeEnabled) return p.startSize;
    float t = p.startLifetime > 0 ? Clamp01(1 - p.remainingLifetime / p.startLifetime) : 1;
    return p.startSize * sizeOverLifetime.Evaluate(t);
}

Vec2 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::Local ? transform().TransformPoint(p.position)
                                                             : p.position;
}

Rect ParticleSystem::WorldBounds() const {
    if (particles_.empty()) {
        Vec2 c = transform().position().xy();
        return {c.x, c.y, 0, 0};
    }
    // Starts inside out, so the first particle sets all four edges.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    const Affine2* toWorld =
        simulationSpace == ParticleSimulationSpace::Local ? &transform().localToWorld() : nullptr;
    for (const auto& p : particles_) {
        const Vec2 c =
            toWorld ? toWorld->Apply(p.position) : p.position;  // WorldPosition, matrix fetched once
        // Half the diagonal: the quad's reach at any rotation.
        float r = std::fabs(CurrentSize(p)) * 0.70710678f;
        lo = {std::min(lo.x, c.x - r), std::min(lo.y, c.y - r)};
        hi = {std::max(hi.x, c.x + r), std::max(hi.y, c.y + r)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ParticleSystem::UpdateBounds() {
    // Without particles bounds_ keeps its old value, and hasBounds_ marks it as not valid.
    hasBounds_ = !particles_.empty();
    if (hasBounds_) bounds_ = WorldBounds();
}

void ParticleSystem::Draw(SpriteBatch& batch, SortKey sort) const {
    if (particles_.empty()) return;
    const Texture* tex = nullptr;
    Rect uv{0, 0, 1, 1};
    // With no sprite the texture stays null and the squares are plain; a sprite without its
    // texture draws nothing.
    if (const Sprite* s = sprite.get()) {
        tex = s->texture();
        if (!tex) return;  // missing image: logged once by the sprite
        uv = s->uv();
    }
    const Vec2 uvTL{uv.x, uv.y}, uvBR{uv.x + uv.width, uv.y + uv.height};
    // Clearing keeps the capacity, so a steady effect soon stops allocating. Draw is const, which
    // is why these buffers are mutable.
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    // Local particles turn with their emitter, while world-space ones keep their own rotation.
    const float extraRotation = local ? transform().rotation() : 0.0f;
    for (const auto& p : particles_) {
        Vec2 c = WorldPosition(p);
        float h = CurrentSize(p) * 0.5f;
        // Skips particles shrunk to nothing, as well as negative or NaN sizes.
        if (!(h > 0)) continue;
        float a = (p.rotation + extraRotation) * kDeg2Rad;
        Vec2 ax{std::cos(a) * h, std::sin(a) * h};
        // ax turned by 90 degrees. At rotation 0 and size 1 they are (0.5, 0) and (0, 0.5), so the
        // sums below give the four corners.
        Vec2 ay{-ax.y, ax.x};
        Color col = CurrentColor(p);
        auto base = static_cast<uint32_t>(vertices_.size());
        // Corners run counter-clockwise from the bottom left. The bottom pair takes uvBR.y and the
        // top pair uvTL.y.
        vertices_.push_back(Vertex2D::Make(c - ax - ay, {uvTL.x, uvBR.y}, col));
        vertices_.push_back(Vertex2D::Make(c + ax - ay, {uvBR.x, uvBR.y}, col));
        vertices_.push_back(Vertex2D::Make(c + ax + ay, {uvBR.x, uvTL.y}, col));
        vertices_.push_back(Vertex2D::Make(c - ax + ay, {uvTL.x, uvTL.y}, col));
        // Two triangles share the diagonal from corner 0 to corner 2. Indices are offset by
        // `base`, which is 8 for the third particle drawn, and skipped particles leave no gap.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
    }
    // Every particle may have been skipped for its size.
    if (vertices_.empty()) return;
    DrawState state;
    state.texture = tex;
    state.blend = blend;
    state.sort = sort;
    batch.DrawMesh(state, vertices_, indices_);
}

}  // namespace eng

using eng::ParticleSystem;
// The two sorting entries are registered with a getter and a setter, so changing them goes through
// the setters rather than writing a member directly.
REGISTER_COMPONENT(ParticleSystem, FIELD(duration), FIELD(looping), FIELD(playOnAwake), FIELD(startLifetime),
                   FIELD(startSpeed), FIELD(startSize), FIELD(startRotation), FIELD(startColor),
                   FIELD(gravityModifier), FIELD(simulationSpace), FIELD(maxParticles), FIELD(rateOverTime),
                   FIELD(bursts), FIELD(shape), FIELD(radius), FIELD(angle), FIELD(colorOverLifetimeEnabled),
                   FIELD(colorOverLifetime), FIELD(sizeOverLifetimeEnabled), FIELD(sizeOverLifetime),
                   FIELD(collisionEnabled), FIELD(bounce), FIELD(dampen), FIELD(lifetimeLoss),
                   FIELD(collidesWith), FIELD(sendCollisionMessages), FIELD(sprite), FIELD(blend),
                   PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
