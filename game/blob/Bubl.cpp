/*
 * Runs the blob: a physics body plus a separate visible object that is moved, turned and stretched
 * to match it. Start creates the visible object and caches the body, radius and colour.
 * FixedUpdate applies the wanted body type and the pull towards walls, Update reshapes the visible
 * object, and LateUpdate caps the speed and places it. Collisions leave paint, wake a sleeping
 * blob, start a squash and, on a drill, kill it. Death only switches the blob off, so Resurrect
 * can bring it back, while OnReachEnd destroys it.
 */
#include "game/blob/Bubl.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/anim/AnimFields.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/audio/SoundsDirector.h"
#include "game/blob/BulbDirector.h"
#include "game/core/SessionEvents.h"
#include "game/director/Skins.h"
#include "game/objects/Utils.h"
#include "game/objects/Vector2Extension.h"
#include "game/paint/ColorThemesManager.h"
#include "game/paint/Pancake.h"
#include "game/paint/SplashDirector.h"
#include "game/paint/SplashSurface.h"

using eng::Vec2;

namespace {

// Live blobs in the order they were enabled; followers read the last instead of searching the world.
std::vector<eng::Ref<Bubl>>& LiveBlobs() {
    static std::vector<eng::Ref<Bubl>> live;
    return live;
}

std::string Describe(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", p.x, p.y);
    return buf;
}

}  // namespace

REGISTER_COMPONENT(Bubl, FIELD(maxLinearSpeed), FIELD(prefab_ps_dead), FIELD(prefab_pc), FIELD(stateBubl),
                   FIELD(curve_speed_of_speed_delta), FIELD(curve_glue), FIELD(prefab_bubl_visible),
                   FIELD(curve_bounce_diform), FIELD(curve_hit_diform), FIELD(curve_fade_trail),
                   FIELD(prefab_animator_end_explison), FIELD(skin_from_skin_manager))

// ---- set-up and the frame ----

Bubl* Bubl::Active() {
    auto& live = LiveBlobs();
    // Refs of destroyed worlds' blobs read as gone; drop them on the way.
    while (!live.empty()) {
        if (Bubl* b = live.back().get(); b && b->isActiveAndEnabled()) return b;
        // Dropping an entry that is merely inactive loses nothing, since OnEnable adds the blob
        // again. The last one enabled wins, and when it goes the one before it takes over.
        live.pop_back();
    }
    return nullptr;
}

void Bubl::OnEnable() {
    LiveBlobs().push_back(ref<Bubl>());
}

void Bubl::OnDisable() {
    auto& live = LiveBlobs();
    // Also sweeps out references whose blobs are already gone.
    std::erase_if(live, [this](const eng::Ref<Bubl>& r) { return !r || r.get() == this; });
}

void Bubl::Start() {
    CreateVisible();
    if (auto* body = gameObject().GetComponent<eng::Rigidbody2D>()) rb = body->ref<eng::Rigidbody2D>();
    if (rb) nextRigidBodyType = rb->bodyType();
    // Without a BulbDirector in the world the blob keeps its own colour and ignores the theme.
    if (BulbDirector* d = world().FindObjectOfType<BulbDirector>()) bublDirector = d->ref<BulbDirector>();
    if (auto* circle = Circle()) radius = circle->radius();
    if (bublDirector) {
        if (ColorThemesManager* m = ColorThemesManager::Instance(); m && m->numberThemes() > 0) {
            colorBubl = m->Current().bubl;
            if (bubl_visible)
                if (auto* sprite = bubl_visible->GetComponent<eng::SpriteRenderer>())
                    sprite->color = colorBubl;
        }
    }
    StartRoutine(SplashedWithoutHits());
    // A sleeping blob is held static; the wanted type only reaches the body in the next
    // FixedUpdate.
    nextRigidBodyType =
        stateBubl == StateBubl::SLEEP ? eng::RigidbodyType2D::Static : eng::RigidbodyType2D::Dynamic;
}

void Bubl::CreateVisible() {
    // The player's skin from the catalogue; a blob without one (a sample scene) wears its own template.
    eng::TemplateRef t = prefab_bubl_visible;
    if (skin_from_skin_manager)
        if (Skins* catalogue = Skins::Instance())
            if (eng::TemplateRef skin = catalogue->GetPrefabCurrentSkin(); skin.valid()) t = skin;
    if (!t.valid()) return;
    eng::Object* o = eng::Instantiate(t, eng::Vec3(transform().position().xy(), 0), 0);
    if (!o) return;
    bubl_visible = o->ref();
    // The original scale and trail width are kept as bases. UpdateForm multiplies them afresh each
    // frame, so the deformation never builds up on itself.
    scale_visible_ethalon = o->transform().localScale().x;
    if (auto* trail = o->GetComponent<eng::TrailRenderer>()) trail_width_ethalon = trail->widthMultiplier;
}

void Bubl::Update() {
    UpdateDtFromLastCollision();
    UpdateForm();
    // Cleared last, because UpdateDtFromLastCollision needs the count gathered since the previous
    // Update.
    cntCollisionsCurrentFrame = 0;
}

void Bubl::UpdateDtFromLastCollision() {
    // Time grows only in frames without contact. OnCollisionEnter2D sets it back to zero on a
    // paintable surface, so it measures how long the blob was free before a landing.
    if (cntCollisionsCurrentFrame == 0) dtFromLastCollision += world().time().deltaTime;
}

void Bubl::FixedUpdate() {
    // The one place the body type changes: SetState and the collision callback only record the
    // type they want, which keeps the change out of the callback itself.
    if (rb && rb->bodyType() != nextRigidBodyType) rb->SetBodyType(nextRigidBodyType);
    UpdateGlue();
}

void Bubl::LateUpdate() {
    correctVelocity();
    if (bubl_visible) {
        // Drawn between the last two physics steps, so it moves every frame; the body keeps its own pose.
        eng::Transform& vt = bubl_visible->transform();
        const eng::Vec2 p = rb ? rb->drawnPosition() : transform().position().xy();
        vt.SetPosition(eng::Vec3(p, vt.position().z));
    }
    _UpdateFadeTrail();
}

void Bubl::correctVelocity() {
    if (!rb) return;
    Vec2 v = rb->velocity();
    // Scales the whole vector so the direction is kept: (6, 8) with a limit of 5 becomes (3, 4).
    if (v.Length() > maxLinearSpeed) rb->SetVelocity(v.Normalized() * maxLinearSpeed);
}

// ---- state and velocity ----

void Bubl::SetStartPosition(Vec2 pos) {
    // Remembered as well as applied, because Resurrect returns the blob to this point.
    startPostion = pos;
    transform().SetPosition(eng::Vec3(pos, 0));
    eng::Log::Info("Start POSITION " + Describe(pos));
}

void Bubl::SetState(StateBubl state) {
    stateBubl = state;
    nextRigidBodyType =
        state == StateBubl::SLEEP ? eng::RigidbodyType2D::Static : eng::RigidbodyType2D::Dynamic;
}

float Bubl::TargetSpin(bool toRight, float gravityY) {
    // Rolling right on a floor means turning clockwise, which is negative. With gravity pointing
    // up the blob rolls on a ceiling, so the sign flips.
    float w = toRight ? -100.0f : 100.0f;
    return gravityY > 0 ? -w : w;
}

void Bubl::Move(bool toRight) {
    if (!allowMove || !rb) return;
    rb->SetAngularDrag(0);
    moved_in_last_iteration = true;
    if (toRight != tmp_toRight) DontMove();
    tmp_toRight = toRight;

    // Each call counts as one physics step of holding the direction, so the ramp is only right
    // when Move is called once per fixed step.
    dt_cur_move_x += world().time().fixedDeltaTime;
    const float T = dt_cur_move_x;
    const float f = T > 6.0f ? 1.0f : curve_speed_of_speed_delta.Evaluate(T / 6.0f);
    // The push grows with hold time: at T = 3 the curve is read at 0.5 and the result multiplied
    // by 3 * speed_move_x. Past 6 seconds the curve factor stays at 1 while T goes on growing, and
    // the limit below bounds the result.
    delta_move_x = (toRight ? 1.0f : -1.0f) * f * T * speed_move_x;

    Vec2 v = rb->velocity();
    float vx = v.x + delta_move_x;
    // Limits the total horizontal speed, not just the added part, and keeps its sign.
    if (std::fabs(vx) > max_add_speed_move) vx = std::copysign(max_add_speed_move, vx);
    rb->SetVelocity({vx, v.y});

    const float w = TargetSpin(toRight, eng::Physics2D::Of(world()).gravity().y);
    const float cur = rb->angularVelocity();
    // Corrects the spin only when it is the wrong way or slower than 100, so a faster roll in the
    // right direction is not braked.
    if ((w > 0) != (cur > 0) || std::fabs(cur) < 100.0f) rb->SetAngularVelocity(w);
}

void Bubl::DontMove() {
    moved_in_last_iteration = false;
    delta_move_x = 0;
    dt_cur_move_x = 0;
    // Strong angular drag stops the roll once the player lets go; Move sets it back to zero.
    if (rb) rb->SetAngularDrag(12);
}

void Bubl::Jump(Vec2 norm, float force) {
    if (rb) rb->SetVelocity(norm * force);
}

void Bubl::RotateVelocity(float degrees) {
    if (rb) rb->SetVelocity(Vector2Extension::Rotate(rb->velocity(), degrees));
}

void Bubl::MoveTo(Vec2 p) {
    if (!rb) return;
    Vec2 v = rb->velocity();
    // Horizontal speed is three times the remaining gap, so a gap of 2 gives 6 and the blob slows
    // as it arrives. Vertical speed is left to physics.
    rb->SetVelocity({3.0f * (p.x - transform().position().x), v.y});
}

// ---- wall pull ----

Vec2 Bubl::Glue(Vec2 velocity, Vec2 n, float s, float dt) {
    const Vec2 u = velocity.Normalized();
    const float speed = velocity.Length();
    // The share of the turn towards n made in this step: dt = 0.02 and s = 1 give 0.016. Only the
    // direction is blended; the old speed is put back afterwards, so the pull bends the path
    // without speeding the blob up.
    const float t = std::clamp(dt * 0.8f * s, 0.0f, 1.0f);
    return (u + (n - u) * t).Normalized() * speed;
}

void Bubl::_glue(Vec2 n, float s) {
    if (rb) rb->SetVelocity(Glue(rb->velocity(), n, s, world().time().fixedDeltaTime));
}

void Bubl::UpdateGlue() {
    // No pull while the player is steering; the flag stays set until DontMove clears it.
    if (moved_in_last_iteration || !rb) return;
    eng::CircleCollider2D* self = Circle();
    if (!self || !self->isBuilt()) return;
    const float r = radius;
    auto& physics = eng::Physics2D::Of(world());
    const eng::Collider2D* best = nullptr;
    eng::ColliderDistance2D bestGap;
    for (eng::Collider2D* c : physics.OverlapCircleAll(rb->position(), 2.0f * r)) {
        if (c == self || !c->gameObject().CompareTag("Block")) continue;
        eng::ColliderDistance2D gap = physics.Distance(*self, *c);
        if (!gap.isValid) continue;
        if (!best || gap.distance < bestGap.distance) {
            best = c;
            bestGap = gap;
        }
    }
    // A gap of up to 0.15 radii counts as touching, and there is nothing left to pull towards:
    // with r = 0.5 that is 0.075.
    if (!best || bestGap.distance <= 0.15f * r) return;
    const Vec2 a = bestGap.pointA, b = bestGap.pointB;
    // The gap as a share of the diameter: 0.25 with r = 0.5 gives k = 0.25, so the curve is read
    // at 0.75. A nearer wall reads closer to 1.
    const float k = std::clamp((a - b).Length() / (2.0f * r), 0.0f, 1.0f);
    const float s = curve_glue.Evaluate(1.0f - k);
    Vec2 n = (b - a).Normalized();
    // Coinciding points give no direction, so the normal stands in.
    if (n == Vec2{}) n = -bestGap.normal;
    _glue(n, s);
}

// ---- collisions and paint ----

bool Bubl::HasSplashDirector() const {
    return SplashDirector::Current() != nullptr;
}

eng::Color Bubl::ThemeSplashColor() {
    ColorThemesManager* m = ColorThemesManager::Instance();
    return m && m->numberThemes() > 0 ? m->Current().GetRandColorSplash() : eng::Color::White();
}

eng::Color Bubl::RandColorSplash() const {
    return ThemeSplashColor();
}

void Bubl::AddSplash(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block, bool allow) {
    if (SplashDirector* d = SplashDirector::Current()) d->AddSplash(pos, color, normal, block, allow);
}

void Bubl::OnCollisionEnter2D(const eng::Collision2D& c) {
    allowMove = true;
    ++cntCollisionsCurrentFrame;
    if (!c.rigidbody) return;
    eng::Object& other = c.rigidbody->gameObject();
    const Vec2 pos = transform().position().xy();

    SplashSurface* block = SplashSurface::On(other);
    if (block) {
        // Must be read before the reset below: only a landing after more than 0.3 contact-free
        // seconds may set off a generator.
        const bool allowGenerator = dtFromLastCollision > 0.3f;
        if (HasSplashDirector()) AddSplash(pos, RandColorSplash(), c.relativeVelocity, block, allowGenerator);
        dtFromLastCollision = 0;
    }
    if (other.CompareTag("Drill")) {
        if (block && HasSplashDirector()) AddSplash(pos, RandColorSplash(), {10, 0}, block, false);
        Dead();
    }
    // Any contact with a rigid body wakes a sleeping blob, but only if it carries the "Bubl" tag.
    if (gameObject().CompareTag("Bubl") && stateBubl == StateBubl::SLEEP) {
        stateBubl = StateBubl::LIVE;
        nextRigidBodyType = eng::RigidbodyType2D::Dynamic;
    }
    // After a drill hit the object is already switched off, and the activeInHierarchy test in
    // HitForDiform keeps a squash from starting.
    HitForDiform(c.relativeVelocity.Length());
}

void Bubl::OnCollisionStay2D(const eng::Collision2D& c) {
    ++cntCollisionsCurrentFrame;
    // Only for a blob nearly at rest; a moving one gets its squash from OnCollisionEnter2D.
    if (rb && rb->velocity().Length() < 0.5f) HitForDiform(c.relativeVelocity.Length());
}

eng::Routine Bubl::SplashedWithoutHits() {
    eng::CircleCollider2D* circle = Circle();
    const float r = (circle ? circle->radius() : radius) * 1.2f;
    // Probes just outside the body, below, left and right but not above: a radius of 0.5 puts them
    // 0.6 from the centre. Contact that lasts raises no new enter event, so this check every 0.2
    // seconds keeps painting, with generators not allowed.
    const Vec2 offsets[] = {{0, -r}, {-r, 0}, {r, 0}};
    for (;;) {
        if (rb) {
            const Vec2 p = rb->position();
            for (Vec2 o : offsets) {
                eng::Collider2D* hit = eng::Physics2D::Of(world()).OverlapPoint(p + o);
                if (!hit) continue;
                SplashSurface* block = SplashSurface::On(hit->gameObject());
                if (block && HasSplashDirector()) AddSplash(p, RandColorSplash(), o * 1.3f, block, false);
            }
        }
        co_await eng::wait(0.2f);
    }
}

eng::CircleCollider2D* Bubl::Circle() const {
    return gameObject().GetComponent<eng::CircleCollider2D>();
}

// ---- appearance ----

void Bubl::UpdateForm() {
    if (!bubl_visible || !rb) return;
    const Vec2 v = rb->velocity();
    const float theta = v == Vec2{} ? 0.0f : std::atan2(v.y, v.x) * eng::kRad2Deg;
    eng::Transform& vt = bubl_visible->transform();
    // Adds just the change of heading, so any turn the visible object already had is preserved.
    vt.SetLocalRotation(vt.localRotation() + (theta - prev_angle));

    if (eng::Transform* eye = vt.Find("cont_eye")) {
        float r = prev_angle + (theta - prev_angle);
        Utils::NormAngleForNormAngle(r, prev_global_angle_eye);
        if (!initializedEye) {
            // Measured once, from the authored position, because the eye is moved below on every
            // frame.
            max_dist_from_center_to_yey = eye->localPosition().xy().Length();
            initializedEye = true;
        }
        const float m = prev_global_angle_eye;
        float o = theta;
        Utils::NormAngleForNormAngle(o, prev_global_angle_eye);
        const float t = std::clamp(world().time().deltaTime * 5.0f, 0.0f, 1.0f);
        // The eye trails the heading, closing a share of 5 * deltaTime per frame. With the old
        // angle 0, the heading 90 and t = 0.1 it points at 9 degrees. The visible object has
        // already turned by r, so r is taken off again to get the local position.
        const float m2 = m + t * (o - m);
        eye->SetLocalPosition(
            eng::Vec3(Vector2Extension::Rotate({1, 0}, m2 - r) * max_dist_from_center_to_yey, 0));
        prev_global_angle_eye = m2;
    }
    prev_angle = prev_angle + (theta - prev_angle);

    const float g = 0.5f * curve_bounce_diform.Evaluate(std::clamp(v.Length() / 10.0f, 0.0f, 1.0f));
    // Speed widens the shape and flattens it by less: a curve value of 0.4 gives g = 0.2, so 1.2
    // by 0.92. A hit adds to one axis and subtracts from the other, and the clamp keeps both
    // within 0.6 to 1.4.
    const float sx = std::clamp(1 + g + add_hit_scale, 0.6f, 1.4f);
    const float sy = std::clamp(1 - 0.4f * g - add_hit_scale, 0.6f, 1.4f);
    vt.SetLocalScale(eng::Vec3(sx * scale_visible_ethalon, sy * scale_visible_ethalon, vt.localScale().z));
    if (auto* trail = trail_.Get(*bubl_visible)) trail->widthMultiplier = sy * trail_width_ethalon;
}

void Bubl::HitForDiform(float mag) {
    if (mag < 3.0f || !gameObject().activeInHierarchy() || !enable_hit_diform) return;
    const float k = std::clamp(mag / 16.0f, 0.0f, 1.0f);
    last_hit_mag = mag;
    // Harder hits last longer, from just under 0.44 seconds at the threshold of 3 up to 0.6 at 16
    // and above; a hit of 8 gives 0.5.
    dt_hit_diform = 0.4f + 0.2f * k;
    StartRoutine(UpdateFormForHit());
    // Further hits are ignored until UpdateFormForHit ends and sets this again, so squashes never
    // overlap.
    enable_hit_diform = false;
}

eng::Routine Bubl::UpdateFormForHit() {
    const float k_scale_for_force = std::clamp(last_hit_mag / 16.0f, 0.0f, 1.0f);
    float dt = dt_hit_diform;
    for (bool first = true;; first = false) {
        if (!first) dt -= world().time().deltaTime;
        if (dt < 0) {
            enable_hit_diform = true;
            co_return;
        }
        // The curve is read at the time remaining, not the time elapsed, so it is walked from its
        // far end back towards zero. The first pass subtracts nothing and thus starts at the full
        // duration.
        const float k_scale_for_dt = curve_hit_diform.Evaluate(dt);
        add_hit_scale = k_scale_for_dt * k_scale_for_force * 0.6f;
        dt_hit_diform -= world().time().deltaTime;
        co_await eng::next_frame();
    }
}

void Bubl::_UpdateFadeTrail() {
    if (!bubl_visible || !rb) return;
    auto* trail = trail_.Get(*bubl_visible);
    if (!trail) return;
    const float a = curve_fade_trail.Evaluate(std::clamp(rb->velocity().Length() / 5.0f, 0.0f, 1.0f));
    // A negative value means not captured yet. The original alpha must be taken before the first
    // fade is written, or each frame would fade an already faded colour.
    if (alpha_trail_ethalon < 0) alpha_trail_ethalon = trail->startColor.a;
    trail->startColor = trail->startColor.WithAlpha(a * alpha_trail_ethalon);
}

// ---- life ----

void Bubl::Dead() {
    const Vec2 pos = transform().position().xy();
    eng::CircleCollider2D* circle = Circle();
    const float r = circle ? circle->radius() : radius;

    std::vector<Vec2> points;
    Utils::CalcCirclePoints(pos, 2.2f * r, 8, points);
    // Picked once, so all the splashes of one death share a colour.
    const eng::Color c = RandColorSplash();
    auto& physics = eng::Physics2D::Of(world());
    for (Vec2 p : points) {
        eng::Collider2D* hit = physics.OverlapPoint(p);
        if (!hit || !HasSplashDirector()) continue;
        if (SplashSurface* block = SplashSurface::On(hit->gameObject()))
            AddSplash(p, c, {0.5f, 0.5f}, block, false);
    }

    if (prefab_ps_dead.valid())
        if (eng::Object* burst = eng::Instantiate(prefab_ps_dead, eng::Vec3(pos, 0), 0))
            for (auto* ps : burst->GetComponentsInChildren<eng::ParticleSystem>(true))
                ps->SetStartColor(colorBubl);
    if (prefab_pc.valid())
        if (eng::Object* splat = eng::Instantiate(prefab_pc))
            if (auto* pancake = splat->GetComponent<Kiv::Pancake>()) {
                pancake->Init(0.5f, 0.3f, 0.6f, colorBubl, pos, true, true);
                pancake->Run();
            }

    // Switched off before the event goes out, so a listener that asks Active() no longer gets this
    // blob.
    setLife(false);
    if (SessionEvents* s = SessionEvents::Current()) s->AddGameSessionEvent(GameSessionEvent::BUBL_DIE);
    SoundsDirector::PlayIfAny("bubl_deal");
}

void Bubl::setLife(bool life) {
    gameObject().SetActive(life);
    // The visible object is created on its own, so switching off the body's object does not hide
    // it.
    if (bubl_visible) bubl_visible->SetActive(life);
    // The end of this routine sets enable_hit_diform, so a revived blob reacts to hits whatever
    // state the flag was left in.
    if (life) StartRoutine(UpdateFormForHit());
}

void Bubl::Resurrect() {
    setLife(true);
    transform().SetPosition(eng::Vec3(startPostion, 0));
    eng::Log::Info("Start POSITION " + Describe(startPostion));
}

void Bubl::OnReachEnd() {
    const Vec2 pos = transform().position().xy();
    if (prefab_animator_end_explison.valid()) {
        // One of six angles, 0 to 110 degrees in steps of 22, to vary the explosion.
        const float turn = 22.0f * static_cast<float>(eng::Rand().Range(0, 6));
        if (eng::Object* burst = eng::Instantiate(prefab_animator_end_explison, eng::Vec3(pos, 0), turn))
            if (auto* animator = burst->GetComponentInChildren<eng::Animator>())
                animator->Play("ss_end_explosion");
    }
    // Needs its own destroy call for the same reason as in setLife; both objects go after the same
    // 0.1 seconds.
    if (bubl_visible) world().Destroy(bubl_visible.get(), 0.1f);
    world().Destroy(&gameObject(), 0.1f);
}

void Bubl::OnTriggerEnter2D(eng::Collider2D& other) {
    if (!other.gameObject().CompareTag("Beyond") || left_field_) return;
    // Once: a blob crossing two zones still ends its session once.
    left_field_ = true;
    world().Destroy(&gameObject(), 0.1f);
    if (SessionEvents* s = SessionEvents::Current()) s->BublLeftField();
}
