#pragma once
// The CPU half of the sprite batcher: takes one pass's draw items and sprite masks and turns them into a
// BatchPlan (ordered draw commands with their full GL state, and one vertex/index buffer). It touches no
// GL, so the stencil scheme and the batching can be tested on their own; BatchSubmitter executes a plan.
//
// Order: items are sorted by SortKey, submission order breaking ties.
//
// Batching: after sorting, an item joins the most recent earlier batch with the same state (texture, blend,
// stencil use) when its bounds overlap nothing drawn in between, so non-overlapping items may be reordered
// but overlapping ones never change order.
//
// Sprite masks (stencil): a mask is a sprite shape (texels with alpha above its cutoff) plus a sorting range
// [back, front]. An item marked VisibleInsideMask (VisibleOutsideMask) is drawn only inside (outside) the
// union of the masks whose range holds its SortKey. Items with the same set of masks form a group; a group
// gets a stencil value 1..255: its masks are drawn with that value (no colour) just before its first item,
// and its items test stencil == value (!= value). A group whose stencil pixels were overwritten by another
// group's masks redraws its masks when next needed. When the values run out, the stencil is cleared and
// they are handed out again. Two groups share a value when neither's items can touch the other's masks
// (their bounds do not overlap); with the reordering above, 40 blocks each clipping their own paint
// splashes then cost a handful of draw calls (all masks of a value in one, all splashes of a value in one),
// not two per block.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace eng {

enum class StencilFunc : uint8_t { Always, Equal, NotEqual };

// One step of a plan. A Draw is one glDrawElements over [firstIndex, firstIndex + indexCount) of the plan's
// index buffer with exactly this state; a ClearStencil sets the whole stencil to 0.
struct PlanCommand {
    enum class Kind : uint8_t { Draw, ClearStencil };
    Kind kind = Kind::Draw;
    bool maskShader = false;  // the alpha-cutoff shader of mask writes (the cutoff rides in vertex alpha)
    bool colorWrite = true;   // false for mask writes: they touch only the stencil
    unsigned texture = 0;     // GL texture name
    BlendMode blend = BlendMode::Alpha;  // meaningless without colorWrite
    bool stencilTest = false;
    StencilFunc stencilFunc = StencilFunc::Always;
    uint8_t stencilRef = 0;
    bool stencilWrite = false;  // replace with stencilRef where drawn; otherwise the stencil is kept
    uint32_t firstIndex = 0, indexCount = 0;

    bool IsMaskWrite() const { return kind == Kind::Draw && stencilWrite; }
    // Same GL state (ranges aside).
    bool SameState(const PlanCommand& o) const {
        return kind == o.kind && maskShader == o.maskShader && colorWrite == o.colorWrite &&
               texture == o.texture && (!colorWrite || blend == o.blend) && stencilTest == o.stencilTest &&
               stencilFunc == o.stencilFunc && stencilRef == o.stencilRef && stencilWrite == o.stencilWrite;
    }

    static PlanCommand Clear() {
        PlanCommand c;
        c.kind = Kind::ClearStencil;
        return c;
    }
    static PlanCommand Colour(unsigned texture, BlendMode blend) {
        PlanCommand c;
        c.texture = texture;
        c.blend = blend;
        return c;
    }
    static PlanCommand MaskWrite(unsigned texture, uint8_t ref) {
        PlanCommand c;
        c.maskShader = true;
        c.colorWrite = false;
        c.texture = texture;
        c.stencilTest = true;
        c.stencilRef = ref;
        c.stencilWrite = true;
        return c;
    }
    static PlanCommand Masked(unsigned texture, BlendMode blend, MaskInteraction m, uint8_t ref) {
        PlanCommand c = Colour(texture, blend);
        c.stencilTest = true;
        c.stencilFunc = m == MaskInteraction::VisibleInsideMask ? StencilFunc::Equal : StencilFunc::NotEqual;
        c.stencilRef = ref;
        return c;
    }
};

struct BatchPlan {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;  // into vertices
    std::vector<PlanCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    int DrawCalls() const;
    int MaskWrites() const;
    int StencilClears() const;
};

class BatchPlanner {
public:
    BatchPlanner();
    ~BatchPlanner();
    BatchPlanner(const BatchPlanner&) = delete;
    BatchPlanner& operator=(const BatchPlanner&) = delete;

    // Forgets every item and mask (keeps the storage).
    void Clear();

    // Indexed triangles; a mesh with an index outside its vertices is dropped (false).
    bool AddDraw(unsigned texture, BlendMode blend, MaskInteraction mask, SortKey sort,
                 std::span<const Vertex2D> vertices, std::span<const uint32_t> indices);
    // A mask shape: texels of `texture` with alpha above `alphaCutoff` are inside. Limits items whose key
    // is in [back, front].
    bool AddMask(unsigned texture, float alphaCutoff, SortKey back, SortKey front,
                 std::span<const Vertex2D> vertices, std::span<const uint32_t> indices);

    int ItemCount() const { return itemCount_; }
    int MaskCount() const { return static_cast<int>(maskItems_.size()); }

    // Sorts, allocates stencil values, merges into batches and lays out the vertices (out is replaced).
    void Plan(BatchPlan& out) const;

private:
    struct Item;
    struct Command;
    bool Add(Item it, float cutoff, std::span<const Vertex2D> v, std::span<const uint32_t> idx);
    void BuildCommands(std::vector<Command>& out) const;
    void Merge(const std::vector<Command>& cmds, BatchPlan& out) const;

    std::vector<Item> items_;
    std::vector<uint32_t> maskItems_;  // item index of each mask, in submission order
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    int itemCount_ = 0;
};

}  // namespace eng
