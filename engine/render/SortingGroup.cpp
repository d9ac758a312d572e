#include "engine/render/SortingGroup.h"

#include "engine/data/ComponentRegistry.h"

namespace eng {
namespace {
uint64_t gGeneration = 1;
int gActive = 0;
uint64_t gSeq = 0;
}  // namespace

SortingGroup::~SortingGroup() {
    if (counted_) --gActive;
    ++gGeneration;
}

void SortingGroup::OnEnable() {
    if (!counted_) ++gActive;
    counted_ = true;
    seq_ = ++gSeq;
    ++gGeneration;
}

void SortingGroup::OnDisable() {
    if (counted_) --gActive;
    counted_ = false;
    ++gGeneration;
}

uint64_t SortingGroup::Generation() {
    return gGeneration;
}
int SortingGroup::ActiveCount() {
    return gActive;
}

}  // namespace eng

REGISTER_COMPONENT(eng::SortingGroup, FIELD(sortingLayerName), FIELD(sortingOrder))
