/*
 * Lays paint on the level: a hit either takes over the colour of a splash already close by or
 * builds a new one with optional droplets and glow, and a stronger hit adds a generator and a
 * flash. Registered sprites stand in splashes in order of registration, with slots_ parallel to
 * it, and each is also filed under its sequence number in either grid_ or loose_. RegisterSplash
 * and EraseAt change these containers together, so entries must come and go through them. A
 * background routine thins out crowded splashes that are not visible.
 */
#include "game/paint/SplashDirector.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Renderer.h"
#include "game/audio/SoundsDirector.h"
#include "game/paint/Pancake.h"
#include "game/paint/Spash.h"
#include "game/paint/SplashSpray.h"
#include "game/paint/Tint.h"

using eng::Color;
using eng::Object;
using eng::Vec2;
using eng::Vec3;

namespace {
eng::Ref<SplashDirector> g_current;

// The splash's position for reuse: its node's (the sprite itself when it has no node).
Vec2 NodePos(const Object& sprite) {
    const Object* node = sprite.parent();
    return (node ? node : &sprite)->transform().position().xy();
}

void PlaceInWorld(Object& o, SplashSurface* block, Vec2 pos) {
    // The parent is set before the world position, so the object lands on pos wherever the block
    // stands.
    if (block && block->SurfaceType() == TypeBlockSplashed::DYNAMIC)
        o.transform().SetParent(&block->SurfaceObject().transform(), true);
    o.transform().SetPosition(Vec3(pos.x, pos.y, 0));
}

void MultiplyScale(Object& o, float s) {
    Vec3 sc = o.transform().localScale();
    o.transform().SetLocalScale(Vec3(sc.x * s, sc.y * s, sc.z));
}
}  // namespace

std::vector<eng::Vec2> SplashDirector::SplashNodePositions() const {
    std::vector<eng::Vec2> out;
    for (const auto& s : splashes)
        if (eng::Object* o = s.get()) {
            const eng::Transform* node = o->transform().parent() ? o->transform().parent() : &o->transform();
            out.push_back(node->position().xy());
        }
    return out;
}

SplashDirector* SplashDirector::Current() {
    return g_current.get();
}

void SplashDirector::Awake() {
    // The newest director takes over, which is why OnDestroy checks that the reference is still
    // its own.
    g_current = ref<SplashDirector>();
}

void SplashDirector::OnDestroy() {
    if (g_current.get() == this) g_current.reset();
}

void SplashDirector::Start() {
    StartRoutine(_ClearMinorSplashes());
    // Splashes placed by hand in the level (not those this director made before it started).
    std::unordered_set<const Object*> known, nodes;
    for (const auto& r : splashes)
        if (const Object* o = r.get()) {
            known.insert(o);
            // Droplets hang beside the sprite under the same node, so remembering the node is what
            // recognises them below.
            if (o->parent()) nodes.insert(o->parent());
        }
    for (Spash* s : world().FindObjectsOfType<Spash>()) {
        Object& o = s->gameObject();
        // Its own splashes and their droplet decorations are not hand-placed.
        if (known.count(&o) || (o.parent() && nodes.count(o.parent()))) continue;
        RegisterSplash(o);
    }
}

void SplashDirector::AddSplash(Vec2 pos, Color color, Vec2 normal, SplashSurface* block,
                               bool allowCreateGenerator) {
    const float m = normal.Length();
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(m > 0)) return;
    // On reuse this becomes the colour of the paint already there, so the generator and flash
    // match it. They follow even when no new splash was made.
    color = CreateSplash(pos, color, normal, block);
    if (m > 0.55f && allowCreateGenerator) {
        CreateSplashGenerator(pos, color, normal);
        if (Object* o = eng::Instantiate(prefab_pc)) {
            if (auto* pc = o->GetComponent<Kiv::Pancake>()) {
                pc->Init(0.85f, 0.5f, 1.4f, color, pos, true, true);
                pc->Run();
            }
        }
        SoundsDirector::PlayIfAny("splash_generator");
    }
}

Color SplashDirector::CreateSplash(Vec2 pos, Color color, Vec2 normal, SplashSurface* block) {
    // Reuse returns before anything is created or played, so repeated hits on one spot do not pile
    // up objects.
    if (Object* reused = FindReusable(pos)) {
        auto* sp = reused->GetComponent<Spash>();
        Color c = color;
        if (sp)
            c = sp->GetColor();
        else
            Tint::Get(*reused, c);
        return c;
    }
    const float m = normal.Length();
    CreateBlotPS(pos, color);

    Object* node = world().CreateObject("splash");
    const eng::TemplateRef* chosen;
    // The length of the normal picks the template: 8 takes the third, 3 the second, and 2 or less
    // the first in one case out of three and otherwise the second.
    if (m > 7)
        chosen = &prefab_splashe_3;
    else if (m > 2)
        chosen = &prefab_splashe_2;
    else
        chosen = eng::Rand().Range(0, 3) == 0 ? &prefab_splashe_1 : &prefab_splashe_2;

    Object* sprite = eng::Instantiate(*chosen, node);
    if (sprite) {
        if (auto* sp = sprite->GetComponent<Spash>()) sp->SetColor(color);
        // This is a world position, so it must come before PlaceInWorld moves the node; afterwards
        // it would pull the sprite back to the world origin.
        sprite->transform().SetPosition(Vec3(0, 0, 0));
    }
    // Droplets join one splash in three and never the first template; k turns them in steps of 36
    // degrees.
    if (chosen != &prefab_splashe_1 && eng::Rand().Range(0, 3) == 0) {
        int k = eng::Rand().Range(0, 10);
        if (Object* deco = eng::Instantiate(prefab_splashe_particles, node)) {
            if (auto* sp = deco->GetComponent<Spash>()) sp->SetColor(color);
            deco->transform().SetLocalPosition(Vec3(0, 0, 0));
            deco->transform().SetLocalRotation(36.0f * static_cast<float>(k));
        }
    }
    const int j = eng::Rand().Range(0, 36);
    // Grows with the hit from 1.4 to 2.4: a length of 0.4 or less gives 1.4, 8.2 gives 1.4 + 7.8 /
    // 15.6 = 1.9, and 16 or more gives 2.4.
    const float s = 1.4f + std::clamp((m - 0.4f) / 15.6f, 0.0f, 1.0f);

    PlaceInWorld(*node, block, pos);
    node->transform().SetLocalRotation(node->transform().localRotation() + 10.0f * static_cast<float>(j) -
                                       90.0f);
    MultiplyScale(*node, s);
    // Registered once placed: the index keys it on where it will stay.
    if (sprite) RegisterSplash(*sprite);

    bool glowNear = false;
    // Splashes within kGlowSpacing of an existing glow share it; glows that have been destroyed do
    // not count.
    for (const auto& g : backLights)
        if (Object* o = g.get(); o && Vec2::Distance(o->transform().position().xy(), pos) < kGlowSpacing) {
            glowNear = true;
            break;
        }
    if (!glowNear)
        if (Object* glow = eng::Instantiate(prefab_lightBack)) {
            Tint::Set(*glow, Color(color.r, color.g, color.b, 0.11f));
            PlaceInWorld(*glow, block, pos);
            // The glow follows the splash's scale: 1.9 for the splash multiplies the glow's by
            // 4.56.
            MultiplyScale(*glow, s * 2.4f);
            backLights.push_back(glow->ref());
        }
    if (m > 2) SoundsDirector::PlayIfAny("splash");
    return color;
}

void SplashDirector::CreateSplashGenerator(Vec2 pos, Color color, Vec2 normal) {
    const float a = Vec2::Angle(Vec2(1, 0), normal);
    if (Object* o = eng::Instantiate(prefab_splashGenerator)) {
        o->transform().SetRotation(o->transform().rotation() + a - 90.0f);
        o->transform().SetPosition(Vec3(pos.x, pos.y, 0));
        // Reaches the sprays on the generator object itself, not those on its children.
        for (auto& c : o->components())
            if (auto* spray = dynamic_cast<SplashSpray*>(c.get())) spray->SetColor(color);
    }
    CreateBlotPS(pos, color);
}

void SplashDirector::CreateBlotPS(Vec2 pos, Color color) {
    Object* o = eng::Instantiate(prefab_ps_blot);
    if (!o) return;
    o->transform().SetPosition(Vec3(pos.x, pos.y, 0));
    Tint::Set(*o, color);
    // No reference to the burst is kept, so this delayed destroy is what clears it away.
    world().Destroy(o, 1.0f);
}

// A splash under a moving block, or a sprite set off from its node, goes to loose_, where queries
// read its current position; the grid relies on the position given here. Sequence numbers only
// grow, so list order and number order agree, which FindReusable depends on.
void SplashDirector::RegisterSplash(Object& sprite) {
    const uint64_t seq = nextSeq_++;
    const Object* node = sprite.parent();
    const Vec3 p = sprite.transform().position();
    // Only nodes at the root stay put; the rest may ride on something that moves.
    const bool inGrid = (!node || !node->parent()) && NodePos(sprite) == p.xy();
    splashes.push_back(sprite.ref());
    // The position is stored because the grid entry is removed by it, when the object may no
    // longer exist to be asked.
    slots_.push_back({seq, inGrid, p});
    if (inGrid)
        grid_.Insert(seq, p, sprite.ref());
    else
        loose_.push_back({seq, sprite.ref()});
}

// Needs i below the list size. It works from the stored slot alone, so the object may already be
// gone. Later entries move down by one, so a caller walking the list must look at i again instead
// of advancing.
void SplashDirector::EraseAt(size_t i) {
    const Slot slot = slots_[i];
    if (slot.inGrid) {
        grid_.Remove(slot.seq, slot.gridPos);
    } else {
        auto it =
            std::find_if(loose_.begin(), loose_.end(), [&](const Loose& l) { return l.seq == slot.seq; });
        if (it != loose_.end()) loose_.erase(it);
    }
    splashes.erase(splashes.begin() + static_cast<std::ptrdiff_t>(i));
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
}

size_t SplashDirector::IndexOf(const Object* o) const {
    for (size_t i = 0; i < splashes.size(); ++i)
        if (splashes[i].get() == o) return i;
    return splashes.size();
}

void SplashDirector::RemoveSplash(Spash* splash) {
    if (!splash) return;
    // The lookup compares live pointers, so it comes before Destroy; a splash that is not in the
    // list is left alone.
    size_t i = IndexOf(&splash->gameObject());
    if (i == splashes.size()) return;
    world().Destroy(&splash->gameObject());
    EraseAt(i);
}

Object* SplashDirector::FindReusable(Vec2 pos) const {
    const SplashGrid::Entry* g = grid_.FirstWithin2D(pos, kReuseDistanceSqr);
    // The loose entries are in list order: the first hit among them is theirs.
    for (const Loose& l : loose_) {
        // The earlier registration wins. With a grid hit numbered 12, loose entries 5 and 9 are
        // still tested, but one numbered 15 ends the search and the grid hit is returned.
        if (g && l.seq > g->seq) break;
        Object* o = l.sprite.get();
        if (o && (NodePos(*o) - pos).SqrLength() < kReuseDistanceSqr) return o;
    }
    return g ? g->sprite.get() : nullptr;
}

// Finds the first hit in registration order by testing the whole list with the same distance rule,
// without grid or sequence numbers.
Object* SplashDirector::FindReusableByWalk(Vec2 pos) const {
    for (const auto& r : splashes) {
        Object* o = r.get();
        if (o && (NodePos(*o) - pos).SqrLength() < kReuseDistanceSqr) return o;
    }
    return nullptr;
}

int SplashDirector::_GetAmountOfCloseSplashes(Object& go_splash, float r) const {
    // The grid count is used only for radii up to one cell; a wider one walks the full list.
    if (r > SplashGrid::kCellSize) return CountCloseByWalk(go_splash, r);
    const Vec3 p = go_splash.transform().position();
    int n = grid_.CountWithin3D(p, r, &go_splash);
    for (const Loose& l : loose_) {
        const Object* o = l.sprite.get();
        // Loose splashes are measured where they are now, since their block may have carried them
        // along.
        if (o && o != &go_splash && (o->transform().position() - p).Length() < r) ++n;
    }
    return n;
}

int SplashDirector::CountCloseByWalk(Object& go_splash, float r) const {
    const Vec3 p = go_splash.transform().position();
    int n = 0;
    for (const auto& ref : splashes) {
        const Object* o = ref.get();
        if (o && o != &go_splash && (o->transform().position() - p).Length() < r) ++n;
    }
    return n;
}

eng::Routine SplashDirector::_ClearMinorSplashes() {
    for (;;) {
        size_t i = 0;
        while (i < splashes.size()) {
            // Spreads the work over time: 45 splashes with none removed pause at 0, 20 and 40.
            // Others may change the list during the pause, so the index is checked again before
            // use.
            if (i % 20 == 0) {
                co_await eng::wait(0.2f);
                if (i >= splashes.size()) break;
            }
            Object* e = splashes[i].get();
            if (!e) {
                // Destroyed by someone else: drop the entry.
                EraseAt(i);
                continue;
            }
            auto* r = e->GetComponent<eng::Renderer>();
            // An object without a renderer counts as not visible.
            const bool visible = r && r->isVisible();
            // Each removal takes effect at once and lowers the next count, so five unseen splashes
            // all within reach of one another shrink to two, each left with a single neighbour.
            if (!visible && _GetAmountOfCloseSplashes(*e, kCrowdRadius) >= 2) {
                Object* node = e->parent();
                // Destroying the node takes the droplets along with the sprite.
                world().Destroy(node ? node : e);
                EraseAt(i);
            } else {
                ++i;
            }
        }
        // With an empty list the inner loop never waits, so this pause is what lets the routine
        // yield.
        co_await eng::wait(1.0f);
    }
}

REGISTER_COMPONENT(SplashDirector, FIELD(prefab_splashe_1), FIELD(prefab_splashe_2), FIELD(prefab_splashe_3),
                   FIELD(prefab_splashe_particles), FIELD(prefab_ps_blot), FIELD(prefab_splashGenerator),
                   FIELD(prefab_lightBack), FIELD(prefab_pc))
