#include "game/paint/Spash.h"

#include <deque>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "game/paint/Tint.h"

namespace {

// One clock per world runs every splash's check: deactivating a splash would end a routine of its own, and
// thousands of routines would be walked every frame. Every check is rescheduled 0.2 s after now, so the
// queue stays in time order and each frame pops only the checks that are due.
class SpashVisibilityClock : public eng::WorldSystem {
public:
    void Add(Spash& s) {
        if (!started_) {
            started_ = true;
            world_ = &s.world();
            world_->routines().Start(nullptr, Run());
        }
        s.MakeVisible();
        queue_.push_back({Now() + Spash::kVisibilityInterval, s.ref<Spash>()});
    }

private:
    double Now() const { return world_->routines().gameTime(); }
    eng::Routine Run() {
        for (;;) {
            const double now = Now();
            // One view for every check of the frame: the camera does not move while splashes turn.
            eng::Camera* cam = nullptr;
            eng::Mat4 viewProjection;
            float cameraZ = 0;
            if (!queue_.empty() && queue_.front().due <= now) {
                cam = eng::Camera::main();
                if (cam) {
                    viewProjection = cam->Math().ViewProjection();
                    cameraZ = cam->transform().position().z;
                }
            }
            while (!queue_.empty() && queue_.front().due <= now) {
                Pending p = std::move(queue_.front());
                queue_.pop_front();
                Spash* s = p.spash.get();
                if (!s) continue;
                if (cam) s->MakeVisible(viewProjection, cameraZ);
                queue_.push_back({now + Spash::kVisibilityInterval, std::move(p.spash)});
            }
            co_await eng::next_frame();
        }
    }
    struct Pending {
        double due;
        eng::Ref<Spash> spash;
    };
    std::deque<Pending> queue_;
    eng::World* world_ = nullptr;
    bool started_ = false;
};

}  // namespace

eng::Color Spash::GetColor() const {
    eng::Color c;
    Tint::Get(gameObject(), c);
    return c;
}

void Spash::SetColor(const eng::Color& color) {
    Tint::Set(gameObject(), color);
    for (eng::Transform* child : transform().children()) Tint::Set(child->gameObject(), color);
}

void Spash::MakeVisible() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    MakeVisible(cam->Math().ViewProjection(), cam->transform().position().z);
}

void Spash::MakeVisible(const eng::Mat4& viewProjection, float cameraZ) {
    const eng::Vec3 p = transform().position();
    const eng::Vec3 ndc = viewProjection.TransformPoint({p.xy(), 0});
    const eng::Vec3 v{(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, p.z - cameraZ};
    bool on = v.x >= -0.5f && v.x <= 1.5f && v.y >= -0.5f && v.y <= 1.5f && v.z > 0;
    if (gameObject().activeSelf() != on) gameObject().SetActive(on);
}

void Spash::Start() {
    world().EnsureSystem<SpashVisibilityClock>()->Add(*this);
}

REGISTER_COMPONENT(Spash)
