#pragma once
// The player's paint blob: its physics body (steering, wall pull, the paint its hits leave), the separate
// visible part that follows it and deforms, and its life (death, revival, the end burst, leaving the field).
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCache.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blob/StateBubl.h"
#include "game/core/PortalTraveller.h"

class SplashSurface;

namespace eng {
class CircleCollider2D;
class TrailRenderer;
}  // namespace eng
class BulbDirector;

class Bubl : public PortalTraveller {
public:
    static constexpr float speed_move_x = 10.2f;
    static constexpr float max_add_speed_move = 6.0f;

    // Editor fields (from the blob template).
    float maxLinearSpeed = 10000000.0f;
    eng::TemplateRef prefab_ps_dead;
    eng::TemplateRef prefab_pc;
    StateBubl stateBubl = StateBubl::SLEEP;
    eng::AnimationCurve curve_speed_of_speed_delta;
    eng::AnimationCurve curve_glue;
    eng::TemplateRef prefab_bubl_visible;
    eng::AnimationCurve curve_bounce_diform;
    eng::AnimationCurve curve_hit_diform;
    eng::AnimationCurve curve_fade_trail;
    eng::TemplateRef prefab_animator_end_explison;
    bool skin_from_skin_manager = true;

    // Run-time state.
    eng::Ref<eng::Rigidbody2D> rb;
    eng::Color colorBubl = eng::Color::White();
    eng::RigidbodyType2D nextRigidBodyType = eng::RigidbodyType2D::Dynamic;
    eng::Ref<BulbDirector> bublDirector;
    eng::Ref<eng::Object> bubl_visible;
    eng::ComponentCache<eng::TrailRenderer> trail_;  // bubl_visible's, asked for every frame
    bool allowMove = false;
    float radius = 1.0f;
    int cntCollisionsCurrentFrame = 0;
    float dtFromLastCollision = 0;
    eng::Vec2 startPostion{0, 0};
    float add_hit_scale = 0;
    float last_hit_mag = -1;
    float dt_hit_diform = -1;
    bool enable_hit_diform = true;
    bool initializedEye = false;
    float max_dist_from_center_to_yey = 0;
    float prev_global_angle_eye = 0;
    float prev_angle = 0;
    float scale_visible_ethalon = -1;
    float trail_width_ethalon = -1;
    float alpha_trail_ethalon = -1;
    float delta_move_x = 0;
    float dt_cur_move_x = 0;
    bool tmp_toRight = false;
    bool moved_in_last_iteration = false;

    // Body.
    void SetStartPosition(eng::Vec2 pos);
    void SetState(StateBubl state);
    void Move(bool toRight);
    void DontMove();
    void Jump(eng::Vec2 norm, float force) override;
    void RotateVelocity(float degrees);
    void MoveTo(eng::Vec2 p);
    bool AllowCreateSplashGenerator() const { return dtFromLastCollision > 0.3f; }
    void DoneNewGenerator() { dtFromLastCollision = 0; }
    void UpdateDtFromLastCollision();
    eng::Routine SplashedWithoutHits();
    void UpdateGlue();
    void correctVelocity();

    // Appearance.
    void UpdateForm();
    void HitForDiform(float mag);
    eng::Routine UpdateFormForHit();
    void _UpdateFadeTrail();

    // Life.
    void Dead();
    void setLife(bool life);
    void Resurrect();
    void OnReachEnd();

    // The blob enabled most recently and still live, or null: what followers hold on to.
    static Bubl* Active();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const eng::Collision2D& c) override;
    void OnCollisionStay2D(const eng::Collision2D& c) override;
    void OnCollisionExit2D(const eng::Collision2D&) override {}
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    void OnTriggerExit2D(eng::Collider2D&) override {}

    // A paint colour from the theme in force (white without themes).
    static eng::Color ThemeSplashColor();
    // Velocity turned towards `n` by strength `s` over one physics step of `dt`, keeping the speed.
    static eng::Vec2 Glue(eng::Vec2 velocity, eng::Vec2 n, float s, float dt);
    // The steering spin for a direction under the given vertical gravity.
    static float TargetSpin(bool toRight, float gravityY);

private:
    void _glue(eng::Vec2 n, float s);
    void CreateVisible();
    eng::CircleCollider2D* Circle() const;
    eng::Color RandColorSplash() const;
    bool HasSplashDirector() const;
    void AddSplash(eng::Vec2 pos, eng::Color color, eng::Vec2 normal, SplashSurface* block,
                   bool allowGenerator);

    bool left_field_ = false;
};
