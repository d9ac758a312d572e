/*
 * Holds the renderer's link to the render system: enabling registers it, disabling or destroying
 * it takes it out, and a changed sort key makes the system sort again. The sorting group lookup is
 * cached against two global counters, so frames without hierarchy or group changes skip the walk
 * up the parents.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingGroup.h"

namespace eng {

// Destruction passes false, so no invisibility is reported for an object that is going away.
Renderer::~Renderer() {
    if (system_) system_->Unregister(*this, false);
}

void Renderer::OnEnable() {
    world().EnsureSystem<RenderSystem>()->Register(*this);
}

void Renderer::OnDisable() {
    if (system_) system_->Unregister(*this, true);
}

void Renderer::SetSortingLayerName(std::string name) {
    if (name == sortingLayerName_) return;
    sortingLayerName_ = std::move(name);
    MarkOrderDirty();
}

void Renderer::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    MarkOrderDirty();
}

void Renderer::MarkOrderDirty() {
    if (system_) system_->MarkListDirty();
}

SortingGroup* Renderer::sortingGroup() {
    if (SortingGroup::ActiveCount() == 0) return nullptr;
    // A move keeps the group: only another parent somewhere, or a group added, removed or turned on or
    // off, can change it.
    uint64_t gen = SortingGroup::Generation(), ver = Transform::HierarchyGeneration();
    if (gen != groupGeneration_ || ver != groupVersion_) {
        groupGeneration_ = gen;
        groupVersion_ = ver;
        group_ = nullptr;
        // The walk runs on to the root and each hit overwrites the last, which leaves the
        // outermost group.
        for (Transform* t = &transform(); t; t = t->parent())
            if (auto* g = t->gameObject().GetComponent<SortingGroup>(); g && g->isActiveAndEnabled())
                group_ = g;
    }
    return group_;
}

// All four corners are needed because rotation can make any of them the extreme: a unit square
// turned 45 degrees gets a box about 1.414 wide.
Rect BoundsOf(const Affine2& xf, Rect local) {
    Vec2 lo = local.min(), hi = local.max();
    Vec2 p[4] = {xf.Apply(lo), xf.Apply({hi.x, lo.y}), xf.Apply(hi), xf.Apply({lo.x, hi.y})};
    Vec2 a = p[0], b = p[0];
    for (const Vec2& q : p) {
        a = {std::min(a.x, q.x), std::min(a.y, q.y)};
        b = {std::max(b.x, q.x), std::max(b.y, q.y)};
    }
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace eng
