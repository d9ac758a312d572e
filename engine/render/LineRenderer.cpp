/*
 * Turns a list of points into a ribbon mesh and hands it to the sprite batch. UpdateBounds builds
 * the mesh and takes the bounds from it, and Submit draws that same mesh, so UpdateBounds has to
 * come first.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

// An index out of range is ignored here, and GetPosition answers it with a default Vec3.
void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3{};
}

void LineRenderer::UpdateBounds() {
    // Lines are few and their points are public: rebuild every frame (into kept buffers).
    points_.clear();
    // Length is measured in xy between the given points, before the transform; a loop's closing
    // stretch is not counted.
    float length = 0;
    for (size_t i = 1; i < positions.size(); ++i)
        length += Vec2::Distance(positions[i - 1].xy(), positions[i].xy());
    const Affine2& xf = transform().localToWorld();
    float at = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) at += Vec2::Distance(positions[i - 1].xy(), positions[i].xy());
        // Blends by distance, not by index: x = 0, 3, 4 gives t = 0, 0.75, 1. If all points
        // coincide, the index decides instead: three points give 0, 0.5, 1.
        float t =
            length > 0 ? at / length : (positions.size() > 1 ? float(i) / float(positions.size() - 1) : 0);
        Vec2 p = useWorldSpace ? positions[i].xy() : xf.Apply(positions[i].xy());
        points_.push_back(
            {p, Lerp(startWidth, endWidth, t) * widthMultiplier, Color::Lerp(startColor, endColor, t)});
    }
    ribbon_.Build(points_, loop);
    // Without bounds the render system keeps the line out of its draw list.
    hasBounds_ = !ribbon_.empty();
    if (hasBounds_) bounds_ = ribbon_.bounds();
}

void LineRenderer::Submit(SpriteBatch& batch, SortKey key) {
    if (ribbon_.empty()) return;
    DrawState st;
    st.sort = key;
    batch.DrawMesh(st, ribbon_.vertices(), ribbon_.indices());
}

}  // namespace eng

REGISTER_COMPONENT(eng::LineRenderer, FIELD(positions), FIELD(useWorldSpace), FIELD(startWidth),
                   FIELD(endWidth), FIELD(widthMultiplier), FIELD(startColor), FIELD(endColor), FIELD(loop),
                   PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
