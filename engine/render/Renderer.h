#pragma once
// The base of everything the world draws (sprites, masks, lines, trails, texts): its sorting, its world
// bounds for culling and whether a camera sees it. Enabled renderers on active objects are known to the
// world's RenderSystem, which culls, sorts and draws them and reports visibility changes (OnBecameVisible /
// OnBecameInvisible to every component of the object). The system keeps its sorted list from frame to frame:
// what the sort depends on is set through setters, which tell it.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SortingLayers.h"

namespace eng {

class RenderSystem;
class SortingGroup;
class SpriteBatch;

class Renderer : public Component {
public:
    ~Renderer() override;

    // Editor fields (registered by each renderer class as properties).
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // Seen by some camera in the last rendered frame.
    bool isVisible() const { return visible_; }
    int sortingLayerValue() { return layerCache_.Get(sortingLayerName_); }
    // World-space box around what it draws, as of the last UpdateBounds; empty when it draws nothing.
    bool hasBounds() const { return hasBounds_; }
    Rect bounds() const { return bounds_; }
    // The outermost active sorting group on this object or its parents (null: none).
    SortingGroup* sortingGroup();

    void OnEnable() override;
    void OnDisable() override;

    // Called by the RenderSystem each frame, before culling: bring bounds_ up to date (cheaply when nothing
    // changed). Public so tests and tools can ask for fresh bounds.
    virtual void UpdateBounds() = 0;

protected:
    enum class Kind : uint8_t { Drawable, Mask };
    explicit Renderer(Kind kind = Kind::Drawable) : kind_(kind) {}
    // Draws into the camera pass with the sort key the system chose (drawables only).
    virtual void Submit(SpriteBatch& batch, SortKey key) = 0;
    // Once per frame before UpdateBounds, only when needsAdvance_ is set (trails sample the path here).
    virtual void Advance(double /*gameTime*/) {}

    // Something the bounds are made of, other than the transform, changed: they are made again at the next
    // render. Only meaningful with tracksBounds_.
    void MarkBoundsDirty() { boundsDirty_ = true; }

    Rect bounds_{};
    bool hasBounds_ = false;
    bool needsAdvance_ = false;
    // The bounds depend only on the transform and on changes reported by MarkBoundsDirty, so UpdateBounds is
    // skipped while neither changed; otherwise it runs every frame.
    bool tracksBounds_ = false;

private:
    friend class RenderSystem;
    void MarkOrderDirty();

    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    Kind kind_;
    bool boundsDirty_ = true;
    uint64_t boundsVersion_ = 0;  // the transform version the bounds were made at
    RenderSystem* system_ = nullptr;
    int slot_ = -1;
    int sortedSlot_ = -1;  // place in the system's last sorted list, -1 when not in it
    uint64_t seq_ = 0;
    bool visible_ = false;
    bool seenThisFrame_ = false;
    SortingLayers::Cache layerCache_;
    SortingGroup* group_ = nullptr;
    SortingGroup* listGroup_ = nullptr;  // the group it was sorted with
    uint64_t groupGeneration_ = 0, groupVersion_ = 0;
};

// The box around four points (a transformed rectangle).
Rect BoundsOf(const Affine2& xf, Rect local);
inline bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace eng
