#pragma once
// Creates the player's blob at the level's start and turns touches (or the mouse, or the arrow keys) into
// steering, once per physics step: the right half of the screen steers right, the left half left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

class Bubl;

class BulbDirector : public eng::Component {
public:
    eng::TemplateRef prefab_bulb;
    bool enableMoving = true;
    bool bublDead = false;
    eng::Ref<Bubl> current;

    void CreateBulb(eng::Vec2 pos, eng::Color color);
    // Screen pixels of the steering pointer, or Utils::V2_INFINITY when nothing steers.
    eng::Vec2 GetPositionTouch() const;
    bool IsTouch() const;
    void UpdateMoveBulb();
    void ResurrectBubles();
    void NoMovingTimely();
    void _EnableMoving() { enableMoving = true; }
    void OnDeadBuble() { bublDead = true; }
    // While a lesson is open nothing steers: the blob is treated as untouched. Calls nest.
    void PauseSteering() { ++steeringPauses_; }
    void ResumeSteering() {
        if (steeringPauses_ > 0) --steeringPauses_;
    }
    bool steeringPaused() const { return steeringPauses_ > 0; }

    void Start() override;
    void FixedUpdate() override;

private:
    eng::RoutineHandle enableMovingCall_;
    int steeringPauses_ = 0;
};
