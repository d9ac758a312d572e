/*
 * Counts the enabled groups and moves a shared generation number on when a group's state or key
 * changes, so readers can compare one number instead of visiting groups.
 */
#include "engine/render/SortingGroup.h"

#include "engine/data/ComponentRegistry.h"

namespace eng {
namespace {
uint64_t gGeneration = 1;
int gActive = 0;
uint64_t gSeq = 0;
}  // namespace

SortingGroup::~SortingGroup() {
    // counted_ says whether gActive includes this group, so destroying it after OnDisable does not
    // subtract twice.
    if (counted_) --gActive;
    ++gGeneration;
}

void SortingGroup::OnEnable() {
    if (!counted_) ++gActive;
    counted_ = true;
    // Enabling again takes a new number, which puts the group last among equal keys.
    seq_ = ++gSeq;
    ++gGeneration;
}

void SortingGroup::OnDisable() {
    if (counted_) --gActive;
    counted_ = false;
    ++gGeneration;
}

void SortingGroup::SetSortingLayerName(std::string name) {
    if (name == sortingLayerName_) return;
    sortingLayerName_ = std::move(name);
    ++gGeneration;
}

void SortingGroup::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    ++gGeneration;
}

uint64_t SortingGroup::Generation() {
    return gGeneration;
}
int SortingGroup::ActiveCount() {
    return gActive;
}

}  // namespace eng

REGISTER_COMPONENT(eng::SortingGroup, PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
