/*
 * Turns sprites, quads, strips, meshes and masks into vertices and indices, queues them in the
 * planner and draws them together at the end of the pass. Begin stores the camera and empties the
 * planner, the draw and mask calls fill it, and End has it write a plan that the submitter draws.
 * Nothing goes to the submitter to be drawn before End, so the order of calls is only the
 * planner's input and not yet the drawing order.
 */
#include "engine/render/SpriteBatch.h"

#include <vector>

#include "engine/render/BatchSubmitter.h"
#include "engine/render/Texture.h"

namespace eng {

SpriteBatch::SpriteBatch(GraphicsDevice& device)
    : submitter_(std::make_unique<BatchSubmitter>(device)), white_(Texture::White()) {}

SpriteBatch::~SpriteBatch() = default;

bool SpriteBatch::Valid() const {
    return submitter_->Valid();
}

bool SpriteBatch::WarmUp(size_t step) {
    return submitter_->WarmUp(step);
}

void SpriteBatch::Begin(const Mat4& viewProjection, Rect pixelViewport) {
    viewProjection_ = viewProjection;
    viewport_ = pixelViewport;
    planner_.Clear();
    inPass_ = true;
}

// An untextured draw takes the white texture's handle, so it follows the same path as a textured
// one.
unsigned SpriteBatch::Handle(const Texture* t) const {
    return t ? t->Handle() : white_->Handle();
}

void SpriteBatch::DrawQuad(const DrawState& state, const Vec2 (&c)[4], Rect uv, Color tint) {
    // Texture v grows downwards while the corners start at the bottom, so the bottom corners take
    // the larger v. With uv {0, 0, 1, 1}, c[0] gets (0, 1) and c[3] gets (0, 0).
    float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    const Vertex2D v[4] = {Vertex2D::Make(c[0], {u0, vBottom}, tint),
                           Vertex2D::Make(c[1], {u1, vBottom}, tint), Vertex2D::Make(c[2], {u1, vTop}, tint),
                           Vertex2D::Make(c[3], {u0, vTop}, tint)};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    planner_.AddDraw(Handle(state.texture), state.blend, state.mask, state.sort, v, idx);
}

void SpriteBatch::DrawSprite(const DrawState& state, const Affine2& xf, Rect local, Rect uv, Color tint) {
    Vec2 lo = local.min(), hi = local.max();
    // All four corners are transformed, since a rotated or sheared rectangle can't be rebuilt from
    // two of them.
    const Vec2 c[4] = {xf.Apply(lo), xf.Apply({hi.x, lo.y}), xf.Apply(hi), xf.Apply({lo.x, hi.y})};
    DrawQuad(state, c, uv, tint);
}

void SpriteBatch::DrawMesh(const DrawState& state, std::span<const Vertex2D> vertices,
                           std::span<const uint32_t> indices) {
    planner_.AddDraw(Handle(state.texture), state.blend, state.mask, state.sort, vertices, indices);
}

void SpriteBatch::DrawStrip(const DrawState& state, std::span<const Vertex2D> vertices) {
    // The size is unsigned, so without this check the subtraction below would wrap for fewer than
    // two vertices.
    if (vertices.size() < 3) return;
    std::vector<uint32_t> idx;
    idx.reserve((vertices.size() - 2) * 3);
    // Each vertex after the second closes a triangle with the two before it: five vertices give
    // (0,1,2), (2,1,3), (2,3,4).
    for (uint32_t i = 0; i + 2 < vertices.size(); ++i) {
        // Keep the winding consistent (not that 2D needs it, but a flipped camera should not care either
        // way).
        if (i % 2 == 0) {
            idx.insert(idx.end(), {i, i + 1, i + 2});
        } else {
            idx.insert(idx.end(), {i + 1, i, i + 2});
        }
    }
    planner_.AddDraw(Handle(state.texture), state.blend, state.mask, state.sort, vertices, idx);
}

void SpriteBatch::AddMask(const StencilMask& m) {
    Vec2 lo = m.local.min(), hi = m.local.max();
    Vec2 c[4] = {m.transform.Apply(lo), m.transform.Apply({hi.x, lo.y}), m.transform.Apply(hi),
                 m.transform.Apply({lo.x, hi.y})};
    float u0 = m.uv.x, u1 = m.uv.x + m.uv.width, vTop = m.uv.y, vBottom = m.uv.y + m.uv.height;
    Color w = Color::White();
    const Vertex2D v[4] = {Vertex2D::Make(c[0], {u0, vBottom}, w), Vertex2D::Make(c[1], {u1, vBottom}, w),
                           Vertex2D::Make(c[2], {u1, vTop}, w), Vertex2D::Make(c[3], {u0, vTop}, w)};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    planner_.AddMask(Handle(m.texture), m.alphaCutoff, m.back, m.front, v, idx);
}

void SpriteBatch::End() {
    // Without a matching Begin, the last pass's stats and plan stay as they were.
    if (!inPass_) return;
    inPass_ = false;
    stats_ = {};
    stats_.masks = planner_.MaskCount();
    stats_.items = planner_.ItemCount();
    // Cleared before the validity check, so that LastPlan is empty, not stale, when the shaders
    // failed to build; the stats then still count the queued items and masks.
    plan_.Clear();
    if (!Valid()) return;
    planner_.Plan(plan_);
    stats_.drawCalls = submitter_->Submit(plan_, viewProjection_, viewport_);
    stats_.maskWrites = plan_.MaskWrites();
    stats_.stencilClears = plan_.StencilClears();
}

}  // namespace eng
