/*
 * Turns an object's recent positions into a ribbon mesh. Advance sets the clock, drops expired
 * samples and adds new ones; UpdateBounds ages the samples against that clock and builds the mesh;
 * Submit draws the mesh as last built. A frame therefore needs them in that order.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/SpriteBatch.h"

namespace eng {

void TrailRenderer::Clear() {
    points_.clear();
    ribbon_.Build({}, false);
    hasBounds_ = false;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Samples kept from before a disable would join the old place to the new one.
    Clear();
}

void TrailRenderer::Advance(double gameTime) {
    now_ = gameTime;
    // Samples are stored in order of birth, so the expired ones are at the front: with time 5 and
    // the clock at 12, those born at 7 or earlier go.
    size_t expired = 0;
    while (expired < points_.size() && now_ - points_[expired].born >= time) ++expired;
    if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    // Expiry comes first, so a trail that has stopped emitting still fades out.
    if (!emitting) return;
    Vec2 here = transform().position().xy();
    if (points_.empty() || Vec2::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now_});
}

void TrailRenderer::UpdateBounds() {
    ribbonPoints_.clear();
    // A time of 0 would otherwise divide by zero below.
    float life = time > 0 ? time : 1e-6f;
    auto add = [&](Vec2 p, double born) {
        float t = Clamp01(static_cast<float>((now_ - born) / life));
        ribbonPoints_.push_back(
            {p, Lerp(startWidth, endWidth, t) * widthMultiplier, Color::Lerp(startColor, endColor, t)});
    };
    for (const Sample& s : points_) add(s.position, s.born);
    // The head rides on the object between samples.
    if (emitting && !points_.empty()) {
        Vec2 here = transform().position().xy();
        if (Vec2::Distance(points_.back().position, here) > 1e-6f) add(here, now_);
    }
    ribbon_.Build(ribbonPoints_, false);
    hasBounds_ = !ribbon_.empty();
    if (hasBounds_) bounds_ = ribbon_.bounds();
}

void TrailRenderer::Submit(SpriteBatch& batch, SortKey key) {
    if (ribbon_.empty()) return;
    DrawState st;
    st.sort = key;
    batch.DrawMesh(st, ribbon_.vertices(), ribbon_.indices());
}

}  // namespace eng

REGISTER_COMPONENT(eng::TrailRenderer, FIELD(time), FIELD(startWidth), FIELD(endWidth),
                   FIELD(widthMultiplier), FIELD(startColor), FIELD(endColor), FIELD(minVertexDistance),
                   FIELD(emitting), PROPERTY("sortingLayerName", sortingLayerName, SetSortingLayerName),
                   PROPERTY("sortingOrder", sortingOrder, SetSortingOrder))
