#pragma once
// The 2D renderer: collects quads, meshes and sprite masks for one camera pass, sorts them by SortKey and
// draws them in as few draw calls as it can from one streaming vertex buffer.
//
// Batching: after sorting, an item joins the most recent earlier batch with the same state (texture, blend,
// stencil use) when its bounds overlap nothing drawn in between, so non-overlapping items may be reordered
// but overlapping ones never change order.
//
// Sprite masks (stencil): a mask is a sprite shape (texels with alpha above its cutoff) plus a sorting range
// [back, front]. A renderer marked VisibleInsideMask (VisibleOutsideMask) is drawn only inside (outside) the
// union of the masks whose range holds its SortKey. Renderers with the same set of masks form a group; a
// group gets a stencil value 1..255: its masks are drawn with that value (no colour) just before its first
// renderer, and its renderers test stencil == value (!= value). A group whose stencil pixels were overwritten
// by another group's masks redraws its masks when next needed. When the values run out, the stencil is
// cleared and they are handed out again. Two groups share a value when neither's renderers can touch the
// other's masks (their bounds do not overlap); with the reordering above, 40 blocks each clipping their own
// paint splashes then cost a handful of draw calls (all masks of a value in one, all splashes of a value in
// one), not two per block.
//
// Textures passed in must outlive End(). Coordinates are world units; the camera maps them to the viewport.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class GraphicsDevice;
class Shader;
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
    bool Valid() const { return spriteShader_ && maskShader_; }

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

    struct Stats {
        int drawCalls = 0;
        int items = 0;
        int masks = 0;
        int maskWrites = 0;  // draw calls that wrote the stencil
        int stencilClears = 0;
    };
    const Stats& LastStats() const { return stats_; }

private:
    struct Item;
    struct Command;
    struct Batch;
    void Submit(const DrawState& state, bool isMask, float cutoff, std::span<const Vertex2D> v,
                std::span<const uint32_t> idx);
    void BuildCommands(std::vector<Command>& out);
    void Flush(const std::vector<Command>& cmds);

    GraphicsDevice& device_;
    std::unique_ptr<Shader> spriteShader_, maskShader_;
    std::shared_ptr<Texture> white_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    Mat4 viewProjection_;
    Rect viewport_;
    bool inPass_ = false;

    std::vector<Item> items_;
    std::vector<StencilMask> masks_;
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    // Scratch kept between frames to avoid reallocating.
    std::vector<Vertex2D> outVertices_;
    std::vector<uint32_t> outIndices_;
    Stats stats_;
};

}  // namespace eng
