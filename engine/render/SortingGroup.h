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
    // Editor fields; a change re-sorts the world at the next render.
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    int sortingLayerValue() { return layerCache_.Get(sortingLayerName_); }

    ~SortingGroup() override;
    void OnEnable() override;
    void OnDisable() override;

    // Bumped whenever a group turns on or off or changes its key, so renderers re-find their group and the
    // render list is sorted again only then.
    static uint64_t Generation();
    static int ActiveCount();
    // Groups with equal keys sort in the order they were enabled.
    uint64_t enableSeq() const { return seq_; }

private:
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    SortingLayers::Cache layerCache_;
    bool counted_ = false;
    uint64_t seq_ = 0;
};

}  // namespace eng
