/*
 * Turns the draw items and masks gathered by AddDraw and AddMask into a short list of draws that
 * gives the same picture as drawing them one by one in sorted order. Plan works in two passes:
 * BuildCommands sorts the items, hands out stencil values and inserts mask writes and clears, then
 * Merge folds commands with equal state together where the reordering can't change a pixel. Both
 * passes reason with bounding boxes only, so a needless overlap costs a draw call, not
 * correctness. Meshes stay in shared arrays with indices relative to their own vertices until
 * Merge copies them out.
 */
#include "engine/render/BatchPlanner.h"

#include <algorithm>
#include <limits>
#include <map>

namespace eng {
namespace {

// Starts inverted (min above max), so the first Add sets all four sides and an untouched box
// counts as empty.
struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void Add(const Box& b) {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
    // Inclusive on every side: boxes that merely share an edge count as overlapping, which errs
    // towards keeping the order.
    bool Overlaps(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
    bool Empty() const { return x0 > x1 || y0 > y1; }
    // Disjoint boxes give an inverted result that Empty() reports: x ranges 0..1 and 3..4 give x0
    // = 3, x1 = 1.
    Box Intersect(const Box& b) const {
        Box r;
        r.x0 = std::max(x0, b.x0);
        r.y0 = std::max(y0, b.y0);
        r.x1 = std::min(x1, b.x1);
        r.y1 = std::min(y1, b.y1);
        return r;
    }
    static Box Everything() {
        Box b;
        b.x0 = b.y0 = std::numeric_limits<float>::lowest();
        b.x1 = b.y1 = std::numeric_limits<float>::max();
        return b;
    }
};

// A batch's footprint: a few boxes, so that far-apart clusters (splashes on different blocks) stay apart.
struct Region {
    static constexpr size_t kMaxBoxes = 16;
    Box all;
    std::vector<Box> boxes;
    // Each added box ends up inside one of the stored boxes, so the region may cover too much but
    // never too little. It grows the first box that overlaps; stored boxes may come to overlap one
    // another, which is harmless.
    void Add(const Box& b) {
        all.Add(b);
        for (Box& x : boxes)
            if (x.Overlaps(b)) {
                x.Add(b);
                return;
            }
        if (boxes.size() < kMaxBoxes) {
            boxes.push_back(b);
            return;
        }
        // Full: grow the box that grows least.
        size_t best = 0;
        float bestArea = std::numeric_limits<float>::max();
        for (size_t i = 0; i < boxes.size(); ++i) {
            Box u = boxes[i];
            u.Add(b);
            float area = (u.x1 - u.x0) * (u.y1 - u.y0);
            if (area < bestArea) bestArea = area, best = i;
        }
        boxes[best].Add(b);
    }
    // The overall box is a quick rejection; the small boxes then decide. With clusters at x 0..1
    // and 10..11, a box at 5..6 passes the first test but hits neither cluster, so it doesn't
    // overlap.
    bool Overlaps(const Box& b) const {
        if (!all.Overlaps(b)) return false;
        for (const Box& x : boxes)
            if (x.Overlaps(b)) return true;
        return false;
    }
};

enum class Stencil : uint8_t { Off, Write, Equal, NotEqual, Clear };

// Commands that will be drawn as one call. `commands` holds positions in the command list, not
// item indices, because one mask item can be written by several commands.
struct Batch {
    unsigned texture = 0;
    BlendMode blend = BlendMode::Alpha;
    Stencil stencil = Stencil::Off;
    uint8_t ref = 0;
    Region region;
    std::vector<uint32_t> commands;
};

// Leaves the index range at zero; Merge fills it in once the batch's indices are laid out.
PlanCommand StateOf(const Batch& b) {
    switch (b.stencil) {
        case Stencil::Clear:
            return PlanCommand::Clear();
        case Stencil::Write:
            return PlanCommand::MaskWrite(b.texture, b.ref);
        case Stencil::Equal:
            return PlanCommand::Masked(b.texture, b.blend, MaskInteraction::VisibleInsideMask, b.ref);
        case Stencil::NotEqual:
            return PlanCommand::Masked(b.texture, b.blend, MaskInteraction::VisibleOutsideMask, b.ref);
        case Stencil::Off:
            break;
    }
    return PlanCommand::Colour(b.texture, b.blend);
}

}  // namespace

// One submitted mesh, either a drawable or a mask. The ranges point into the planner's shared
// vertex and index arrays, and the stored indices count from the item's own first vertex.
struct BatchPlanner::Item {
    unsigned texture = 0;
    BlendMode blend = BlendMode::Alpha;
    MaskInteraction mask = MaskInteraction::None;
    bool isMask = false;
    SortKey sort, back, front;  // back/front: a mask's range
    uint32_t seq = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    Box bounds;
};

// One step in painter's order. `bounds` is the area where the step can matter, which may be
// smaller than the item's own bounds, and it is what Merge uses to decide what may be reordered.
struct BatchPlanner::Command {
    uint32_t item = 0;  // unused for Clear
    Stencil stencil = Stencil::Off;
    uint8_t ref = 0;
    Box bounds;
};

// Mask writes count too, since each is a real draw.
int BatchPlan::DrawCalls() const {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(), [](const PlanCommand& c) {
        return c.kind == PlanCommand::Kind::Draw;
    }));
}

// Counts merged draws, not masks: ten masks written in one batch count once.
int BatchPlan::MaskWrites() const {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [](const PlanCommand& c) { return c.IsMaskWrite(); }));
}

int BatchPlan::StencilClears() const {
    return static_cast<int>(std::count_if(commands.begin(), commands.end(), [](const PlanCommand& c) {
        return c.kind == PlanCommand::Kind::ClearStencil;
    }));
}

BatchPlanner::BatchPlanner() = default;
// Defined here because the vector of Item needs the complete type to destroy its elements, and the
// header only declares it.
BatchPlanner::~BatchPlanner() = default;

void BatchPlanner::Clear() {
    items_.clear();
    maskItems_.clear();
    vertices_.clear();
    indices_.clear();
    itemCount_ = 0;
}

// All checks come before the first change to the arrays, so a rejected mesh leaves no trace. The
// cutoff is clamped and rounded to a byte: 0.5 becomes 0.5 * 255 + 0.5 = 128. Only masks use it; a
// drawable keeps its own vertex alpha.
bool BatchPlanner::Add(Item it, float cutoff, std::span<const Vertex2D> v, std::span<const uint32_t> idx) {
    if (v.empty() || idx.empty()) return false;
    for (uint32_t i : idx)
        if (i >= v.size()) return false;  // a bad index would read another item's vertices: drop the mesh
    it.seq = static_cast<uint32_t>(items_.size());
    it.firstVertex = static_cast<uint32_t>(vertices_.size());
    it.vertexCount = static_cast<uint32_t>(v.size());
    it.firstIndex = static_cast<uint32_t>(indices_.size());
    it.indexCount = static_cast<uint32_t>(idx.size());
    // The mask shader reads the cutoff from the vertex alpha, so masks with different cutoffs still share
    // a draw call.
    uint8_t cutoffAlpha = static_cast<uint8_t>(std::clamp(cutoff, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (const Vertex2D& p : v) {
        it.bounds.Add(p.x, p.y);
        vertices_.push_back(p);
        if (it.isMask) vertices_.back().a = cutoffAlpha;
    }
    indices_.insert(indices_.end(), idx.begin(), idx.end());
    // Runs before the item is pushed, so the current size is the index the item is about to get.
    if (it.isMask)
        maskItems_.push_back(static_cast<uint32_t>(items_.size()));
    else
        ++itemCount_;
    items_.push_back(it);
    return true;
}

bool BatchPlanner::AddDraw(unsigned texture, BlendMode blend, MaskInteraction mask, SortKey sort,
                           std::span<const Vertex2D> vertices, std::span<const uint32_t> indices) {
    Item it;
    it.texture = texture;
    it.blend = blend;
    it.mask = mask;
    it.sort = sort;
    return Add(it, 0, vertices, indices);
}

bool BatchPlanner::AddMask(unsigned texture, float alphaCutoff, SortKey back, SortKey front,
                           std::span<const Vertex2D> vertices, std::span<const uint32_t> indices) {
    Item it;
    it.texture = texture;
    it.isMask = true;
    it.back = back;
    it.front = front;
    return Add(it, alphaCutoff, vertices, indices);
}

// Turns the sorted items into an ordered list of stencil-aware commands (see the header for the scheme).
void BatchPlanner::BuildCommands(std::vector<Command>& out) const {
    // Masks are left out: they have no place of their own in the order and are drawn only when a
    // group needs them.
    std::vector<uint32_t> order;
    order.reserve(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i)
        if (!items_[i].isMask) order.push_back(i);
    // std::sort isn't stable, so the submission number breaks ties explicitly.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.sort != y.sort) return x.sort < y.sort;
        return x.seq < y.seq;
    });
    // Takes a mask number (a position in maskItems_), which is also what the groups store, not an
    // item index.
    auto mask = [&](uint32_t m) -> const Item& { return items_[maskItems_[m]]; };

    // Mask set of every masked item; consecutive items with the same key share one look-up.
    struct Group {
        std::vector<uint32_t> masks;
        // Covers every sprite of the group, including those drawn later, because this whole pass
        // ends before any stencil value is chosen. Sharing a value relies on that.
        Box spriteBounds;
        Box maskBounds;
        int value = 0;  // stencil value in the current generation, 0 = none
        bool resident = false;
    };
    std::vector<Group> groups;
    // Mask numbers are collected in ascending order, so equal sets compare equal as keys even when
    // they come from different sort keys.
    std::map<std::vector<uint32_t>, int> groupOf;
    std::vector<int> itemGroup(items_.size(), -1);
    {
        bool haveKey = false;
        SortKey lastKey;
        int lastGroup = -1;
        std::vector<uint32_t> set;
        for (uint32_t i : order) {
            const Item& it = items_[i];
            if (it.mask == MaskInteraction::None) continue;
            // Sorting puts equal keys next to each other, so remembering the last key is enough.
            // The set depends only on the key, so inside and outside items share a group.
            if (!haveKey || it.sort != lastKey) {
                set.clear();
                for (uint32_t m = 0; m < maskItems_.size(); ++m)
                    if (mask(m).back <= it.sort && it.sort <= mask(m).front) set.push_back(m);
                if (set.empty()) {
                    lastGroup = -1;
                } else {
                    auto [pos, inserted] = groupOf.try_emplace(set, static_cast<int>(groups.size()));
                    if (inserted) {
                        groups.push_back(Group{set, {}, {}, 0, false});
                        for (uint32_t m : set) groups.back().maskBounds.Add(mask(m).bounds);
                    }
                    lastGroup = pos->second;
                }
                lastKey = it.sort;
                haveKey = true;
            }
            itemGroup[i] = lastGroup;
            if (lastGroup >= 0) groups[lastGroup].spriteBounds.Add(it.bounds);
        }
    }
    auto maskBox = [&](uint32_t m) { return mask(m).bounds; };
    // Tests each mask's box rather than their union, so a group with far-apart masks doesn't block
    // the space between them.
    auto touches = [&](const Box& b, const Group& g) {
        for (uint32_t m : g.masks)
            if (b.Overlaps(maskBox(m))) return true;
        return false;
    };
    auto masksOverlap = [&](const Group& a, const Group& b) {
        for (uint32_t m : a.masks)
            if (touches(maskBox(m), b)) return true;
        return false;
    };

    std::vector<std::vector<int>> users(256);  // groups holding each stencil value in this generation
    int nextValue = 1;
    bool stencilDirty = true;  // the pass starts with an unknown stencil
    // Starts a new generation: every group loses its value and its pixels, so a group used again
    // later gets a new value and redraws its masks.
    auto clearStencil = [&] {
        out.push_back(Command{0, Stencil::Clear, 0, Box::Everything()});
        for (Group& g : groups) g.value = 0, g.resident = false;
        for (auto& u : users) u.clear();
        nextValue = 1;
        stencilDirty = false;
    };

    for (uint32_t i : order) {
        const Item& it = items_[i];
        if (it.mask == MaskInteraction::None) {
            out.push_back(Command{i, Stencil::Off, 0, it.bounds});
            continue;
        }
        int gi = itemGroup[i];
        if (gi < 0) {  // no mask covers it: outside every mask, inside none
            if (it.mask == MaskInteraction::VisibleOutsideMask)
                out.push_back(Command{i, Stencil::Off, 0, it.bounds});
            continue;
        }
        Group& g = groups[gi];
        // Inside a mask, a sprite can only change pixels under its masks: that is its real extent.
        Box extent = it.bounds;
        if (it.mask == MaskInteraction::VisibleInsideMask) {
            // A sprite spanning x 0..100 under masks spanning 40..60 gets an extent of 40..60,
            // leaving more room for reordering.
            extent = it.bounds.Intersect(g.maskBounds);
            // Nothing would show, so it leaves before any masks are written for it.
            if (extent.Empty()) continue;
        }
        if (!g.resident) {
            // Cleared on first need, so a pass whose items need no stencil contains no clear.
            if (stencilDirty) clearStencil();
            // A group can have a value without being resident, after other masks overwrote its
            // pixels. It then keeps its value and only redraws its masks.
            if (g.value == 0) {
                for (int v = 1; v < nextValue && g.value == 0; ++v) {
                    bool ok = true;
                    for (int qi : users[v]) {
                        const Group& q = groups[qi];
                        // Checked both ways, as either group's sprites would take the other's mask
                        // pixels for their own. If A's sprites reach B's masks and both use value
                        // 1, A's inside sprites would also show there.
                        if (touches(g.spriteBounds, q) || touches(q.spriteBounds, g)) {
                            ok = false;
                            break;
                        }
                    }
                    if (ok) g.value = v;
                }
                if (g.value == 0) {
                    // With 1 to 255 all taken and none shareable, nextValue is 256, which doesn't
                    // fit the 8-bit reference. The clear resets it, so this group gets 1.
                    if (nextValue > 255) clearStencil();
                    g.value = nextValue++;
                }
                users[g.value].push_back(gi);
            }
            // Must come before the group's sprite command below, which tests the pixels written
            // here.
            for (uint32_t m : g.masks)
                out.push_back(
                    Command{maskItems_[m], Stencil::Write, static_cast<uint8_t>(g.value), maskBox(m)});
            g.resident = true;
            // Groups with another value under these masks lost pixels: they redraw before their next use.
            for (Group& other : groups)
                if (&other != &g && other.resident && other.value != g.value && masksOverlap(g, other))
                    other.resident = false;
        }
        // Outside items test for "not this value", so pixels holding another group's value still
        // count as outside.
        out.push_back(
            Command{i, it.mask == MaskInteraction::VisibleInsideMask ? Stencil::Equal : Stencil::NotEqual,
                    static_cast<uint8_t>(g.value), extent});
    }
}

void BatchPlanner::Plan(BatchPlan& out) const {
    // Done before the early return, so planning with no items gives an empty plan rather than the
    // previous one.
    out.Clear();
    if (items_.empty()) return;
    std::vector<Command> cmds;
    cmds.reserve(items_.size() + 8);
    BuildCommands(cmds);
    Merge(cmds, out);
}

// Merges the ordered commands into batches and lays out the vertices batch by batch.
void BatchPlanner::Merge(const std::vector<Command>& cmds, BatchPlan& out) const {
    // Where each stencil value was written, per generation (a clear starts a new one).
    std::vector<std::vector<Box>> valueBoxes(256);
    {
        // Gathered up front for the whole list, with 256 slots per generation: value 3 after the
        // first clear lands in slot 1 * 256 + 3 = 259. Generation 0 is whatever precedes the first
        // clear.
        size_t gen = 0;
        for (const Command& c : cmds) {
            if (c.stencil == Stencil::Clear) {
                ++gen;
                valueBoxes.resize((gen + 1) * 256);
            } else if (c.stencil == Stencil::Write) {
                valueBoxes[gen * 256 + c.ref].push_back(c.bounds);
            }
        }
    }
    // Counts again from the start as the batching loop passes each clear; mustFollow reads it by
    // reference. Since no command moves across a clear, the batch and the command compared always
    // belong to this generation.
    size_t gen = 0;
    // Whether command c must stay after batch b (their order can change a pixel).
    auto mustFollow = [&](const Batch& b, const Command& c) {
        if (b.stencil == Stencil::Clear || c.stencil == Stencil::Clear) return true;
        if (!b.region.Overlaps(c.bounds)) return false;
        bool bWrites = b.stencil == Stencil::Write, cWrites = c.stencil == Stencil::Write;
        if (!bWrites && !cWrites) return true;  // colour: painter's order
        // Writes of one value give the same stencil in either order; with different values the
        // last one wins, so the order must stay.
        if (bWrites && cWrites) return b.ref != c.ref;
        // One writes value v, the other tests value w.
        Stencil test = bWrites ? c.stencil : b.stencil;
        // A plain colour draw neither reads nor changes the stencil, so a mask write may pass it
        // even where they overlap.
        if (test == Stencil::Off) return false;
        if (b.ref == c.ref) return true;
        // Writing v only changes what a test of w sees on pixels that held w.
        const std::vector<Box>& wBoxes = valueBoxes[gen * 256 + (bWrites ? c.ref : b.ref)];
        auto holdsW = [&](const Box& x) {
            for (const Box& w : wBoxes)
                if (w.Overlaps(x)) return true;
            return false;
        };
        if (cWrites) return holdsW(c.bounds);
        // The batch is the writer here, so one of its boxes has to reach both the command and an
        // area that held the tested value.
        for (const Box& wb : b.region.boxes)
            if (wb.Overlaps(c.bounds) && holdsW(wb)) return true;
        return false;
    };

    // A command joins the latest earlier batch with its state when it may move there.
    constexpr int kLookBack = 64;
    std::vector<Batch> batches;
    for (uint32_t ci = 0; ci < cmds.size(); ++ci) {
        const Command& c = cmds[ci];
        // A clear has no item; its index is a placeholder 0, which must not be read as the first
        // item.
        const Item* it = c.stencil == Stencil::Clear ? nullptr : &items_[c.item];
        bool merged = false;
        if (it) {
            // Caps the search at 64 batches per command, so long lists don't cost quadratic time.
            int stop = std::max(0, static_cast<int>(batches.size()) - kLookBack);
            for (int b = static_cast<int>(batches.size()) - 1; b >= stop; --b) {
                Batch& bt = batches[b];
                // Blend is ignored for mask writes, as they write no colour.
                bool sameState = bt.stencil == c.stencil && bt.ref == c.ref && bt.texture == it->texture &&
                                 (c.stencil == Stencil::Write || bt.blend == it->blend);
                // Tested before mustFollow because overlap with its own batch does no harm:
                // commands are appended in order and drawn in that order within the call. With
                // textures 1, 2, 1 and no overlap between the last two, the third joins the first,
                // giving two draws instead of three.
                if (sameState) {
                    bt.commands.push_back(ci);
                    bt.region.Add(c.bounds);
                    merged = true;
                    break;
                }
                // Joining anything earlier would mean jumping over this batch, so the search ends
                // and the command opens a new batch.
                if (mustFollow(bt, c)) break;
            }
        } else {
            ++gen;
        }
        if (!merged) {
            Batch bt;
            bt.stencil = c.stencil;
            bt.ref = c.ref;
            if (it) bt.texture = it->texture, bt.blend = it->blend;
            bt.region.Add(c.bounds);
            bt.commands.push_back(ci);
            batches.push_back(std::move(bt));
        }
    }

    // Each batch is one contiguous index range.
    out.commands.reserve(batches.size());
    for (const Batch& bt : batches) {
        PlanCommand pc = StateOf(bt);
        pc.firstIndex = static_cast<uint32_t>(out.indices.size());
        // A clear keeps an empty index range but still takes its place among the commands.
        if (bt.stencil != Stencil::Clear) {
            for (uint32_t ci : bt.commands) {
                const Item& it = items_[cmds[ci].item];
                // Shifts the mesh's own indices to where its vertices now start: with 8 vertices
                // already out, index 2 becomes 10. A mask written more than once is copied each
                // time.
                uint32_t base = static_cast<uint32_t>(out.vertices.size());
                out.vertices.insert(out.vertices.end(), vertices_.begin() + it.firstVertex,
                                    vertices_.begin() + it.firstVertex + it.vertexCount);
                for (uint32_t k = 0; k < it.indexCount; ++k)
                    out.indices.push_back(base + indices_[it.firstIndex + k]);
            }
        }
        pc.indexCount = static_cast<uint32_t>(out.indices.size()) - pc.firstIndex;
        out.commands.push_back(pc);
    }
}

}  // namespace eng
