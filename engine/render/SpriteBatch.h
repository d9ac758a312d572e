#pragma once
// The 2D renderer: collects quads, meshes and sprite masks for one camera pass, sorts them by SortKey and
// draws them in as few draw calls as it can from one streaming vertex buffer.
//
// BatchPlanner decides the order, the stencil use and the batches (see BatchPlanner.h for the scheme);
// BatchSubmitter draws the plan.
//
// Textures passed in must outlive End(). Coordinates are world units; the camera maps them to the viewport.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class BatchSubmitter;
class GraphicsDevice;
class Texture;

struct DrawState {
    const Texture* texture = nullptr;  // null: plain white (untextured)
    BlendMode blend = BlendMode::Alpha;
    MaskInteraction mask = MaskInteraction::None;
    SortKey sort;
};

struct StencilMask {
    const Texture* texture = nullptr;  // null: the whole rectangle masks
    Rect uv{0, 0, 1, 1};               // origin at the image's top-left
    Affine2 transform;
    Rect local{-0.5f, -0.5f, 1, 1};  // the sprite's rectangle in its own space (size and pivot applied)
    float alphaCutoff = 0.2f;        // texels with alpha above this are inside the mask
    SortKey back{-32768, -32768};    // renderers with back <= key <= front are limited by this mask
    SortKey front{32767, 32767};
};

class SpriteBatch {
public:
    explicit SpriteBatch(GraphicsDevice& device);
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // False when the shaders could not be built (nothing will draw).
    bool Valid() const;

    // Starts a pass: viewProjection maps world to clip space; pixelViewport is in target pixels, origin
    // bottom-left.
    void Begin(const Mat4& viewProjection, Rect pixelViewport);
    void Begin(const CameraMath& camera) { Begin(camera.ViewProjection(), camera.PixelRect()); }

    // A sprite: `local` is its rectangle in its own space (size and pivot already applied), mapped by
    // `transform`.
    void DrawSprite(const DrawState& state, const Affine2& transform, Rect local, Rect uv, Color tint);
    // A quad by its world corners: bottom-left, bottom-right, top-right, top-left.
    void DrawQuad(const DrawState& state, const Vec2 (&corners)[4], Rect uv, Color tint);
    // Indexed triangles with per-vertex colour (lines, trails, particles).
    void DrawMesh(const DrawState& state, std::span<const Vertex2D> vertices,
                  std::span<const uint32_t> indices);
    // A triangle strip (lines and trails built as a ribbon).
    void DrawStrip(const DrawState& state, std::span<const Vertex2D> vertices);
    void AddMask(const StencilMask& mask);

    // Sorts, batches and draws everything submitted since Begin.
    void End();
    // Builds the driver's code for one more mix of state ahead of its first use (BatchSubmitter::WarmUp);
    // false when all are built. Not inside a pass.
    bool WarmUp(size_t step);

    struct Stats {
        int drawCalls = 0;
        int items = 0;
        int masks = 0;
        int maskWrites = 0;  // draw calls that wrote the stencil
        int stencilClears = 0;
    };
    const Stats& LastStats() const { return stats_; }

    // The plan End() drew last.
    const BatchPlan& LastPlan() const { return plan_; }

private:
    unsigned Handle(const Texture* t) const;  // null: the white texture

    std::unique_ptr<BatchSubmitter> submitter_;
    std::shared_ptr<Texture> white_;
    Mat4 viewProjection_;
    Rect viewport_;
    bool inPass_ = false;
    BatchPlanner planner_;
    BatchPlan plan_;  // kept between frames to avoid reallocating
    Stats stats_;
};

}  // namespace eng
