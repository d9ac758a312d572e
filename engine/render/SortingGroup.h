#pragma once
// Makes this object and everything under it sort as one unit at the group's layer and order: inside the
// group, its renderers sort by their own layer and order; against the rest of the world, the group's key
// counts. A sprite mask inside a group limits only renderers of that group. Groups inside a group do not
// nest: the outermost one counts.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/SortingLayers.h"

namespace eng {

class SortingGroup : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int sortingLayerValue() { return layerCache_.Get(sortingLayerName); }

    ~SortingGroup() override;
    void OnEnable() override;
    void OnDisable() override;

    // Bumped whenever a group turns on or off, so renderers re-find their group only then.
    static uint64_t Generation();
    static int ActiveCount();
    // Groups with equal keys sort in the order they were enabled.
    uint64_t enableSeq() const { return seq_; }

private:
    SortingLayers::Cache layerCache_;
    bool counted_ = false;
    uint64_t seq_ = 0;
};

}  // namespace eng
