#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 0.0, 1.0);
}
)";

const char* kSpriteFragment = R"(
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTex, vUV) * vColor; }
)";

// The cutoff rides in the vertex alpha, so masks with different cutoffs still share a draw call.
const char* kMaskFragment = R"(
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 outColor;
void main() {
    if (texture(uTex, vUV).a <= vColor.a) discard;
    outColor = vec4(1.0);
}
)";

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
    bool Overlaps(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
    bool Empty() const { return x0 > x1 || y0 > y1; }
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
    bool Overlaps(const Box& b) const {
        if (!all.Overlaps(b)) return false;
        for (const Box& x : boxes)
            if (x.Overlaps(b)) return true;
        return false;
    }
};

enum class Stencil : uint8_t { Off, Write, Equal, NotEqual, Clear };

}  // namespace

struct SpriteBatch::Item {
    unsigned texture = 0;
    BlendMode blend = BlendMode::Alpha;
    MaskInteraction mask = MaskInteraction::None;
    bool isMask = false;
    SortKey sort;
    uint32_t seq = 0;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    Box bounds;
};

struct SpriteBatch::Command {
    uint32_t item = 0;  // unused for Clear
    Stencil stencil = Stencil::Off;
    uint8_t ref = 0;
    Box bounds;
};

struct SpriteBatch::Batch {
    unsigned texture = 0;
    BlendMode blend = BlendMode::Alpha;
    Stencil stencil = Stencil::Off;
    uint8_t ref = 0;
    Region region;
    std::vector<uint32_t> commands;
};

SpriteBatch::SpriteBatch(GraphicsDevice& device) : device_(device) {
    spriteShader_ = Shader::Compile(kVertex, kSpriteFragment);
    maskShader_ = Shader::Compile(kVertex, kMaskFragment);
    white_ = Texture::White();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, r)));
    glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void SpriteBatch::Begin(const Mat4& viewProjection, Rect pixelViewport) {
    viewProjection_ = viewProjection;
    viewport_ = pixelViewport;
    items_.clear();
    masks_.clear();
    vertices_.clear();
    indices_.clear();
    inPass_ = true;
}

void SpriteBatch::Submit(const DrawState& state, bool isMask, float cutoff, std::span<const Vertex2D> v,
                         std::span<const uint32_t> idx) {
    if (v.empty() || idx.empty()) return;
    Item it;
    it.texture = state.texture ? state.texture->Handle() : white_->Handle();
    it.blend = state.blend;
    it.mask = state.mask;
    it.isMask = isMask;
    it.sort = state.sort;
    it.seq = static_cast<uint32_t>(items_.size());
    it.firstVertex = static_cast<uint32_t>(vertices_.size());
    it.vertexCount = static_cast<uint32_t>(v.size());
    it.firstIndex = static_cast<uint32_t>(indices_.size());
    it.indexCount = static_cast<uint32_t>(idx.size());
    for (const Vertex2D& p : v) {
        it.bounds.Add(p.x, p.y);
        vertices_.push_back(p);
        if (isMask) vertices_.back().a = static_cast<uint8_t>(std::clamp(cutoff, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    for (uint32_t i : idx) {
        if (i >= v.size()) {  // a bad index would read another item's vertices: drop the whole mesh
            vertices_.resize(it.firstVertex);
            indices_.resize(it.firstIndex);
            return;
        }
        indices_.push_back(i);
    }
    items_.push_back(it);
}

void SpriteBatch::DrawQuad(const DrawState& state, const Vec2 (&c)[4], Rect uv, Color tint) {
    float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
    const Vertex2D v[4] = {Vertex2D::Make(c[0], {u0, vBottom}, tint),
                           Vertex2D::Make(c[1], {u1, vBottom}, tint), Vertex2D::Make(c[2], {u1, vTop}, tint),
                           Vertex2D::Make(c[3], {u0, vTop}, tint)};
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    Submit(state, false, 0, v, idx);
}

void SpriteBatch::DrawSprite(const DrawState& state, const Affine2& xf, Rect local, Rect uv, Color tint) {
    Vec2 lo = local.min(), hi = local.max();
    const Vec2 c[4] = {xf.Apply(lo), xf.Apply({hi.x, lo.y}), xf.Apply(hi), xf.Apply({lo.x, hi.y})};
    DrawQuad(state, c, uv, tint);
}

void SpriteBatch::DrawMesh(const DrawState& state, std::span<const Vertex2D> vertices,
                           std::span<const uint32_t> indices) {
    Submit(state, false, 0, vertices, indices);
}

void SpriteBatch::DrawStrip(const DrawState& state, std::span<const Vertex2D> vertices) {
    if (vertices.size() < 3) return;
    std::vector<uint32_t> idx;
    idx.reserve((vertices.size() - 2) * 3);
    for (uint32_t i = 0; i + 2 < vertices.size(); ++i) {
        // Keep the winding consistent (not that 2D needs it, but a flipped camera should not care either
        // way).
        if (i % 2 == 0) {
            idx.insert(idx.end(), {i, i + 1, i + 2});
        } else {
            idx.insert(idx.end(), {i + 1, i, i + 2});
        }
    }
    Submit(state, false, 0, vertices, idx);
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
    DrawState st;
    st.texture = m.texture;
    size_t before = items_.size();
    Submit(st, true, m.alphaCutoff, v, idx);
    if (items_.size() != before) masks_.push_back(m);
}

// Turns the sorted items into an ordered list of stencil-aware commands (see the header for the scheme).
void SpriteBatch::BuildCommands(std::vector<Command>& out) {
    std::vector<uint32_t> maskItems, order;
    for (uint32_t i = 0; i < items_.size(); ++i) (items_[i].isMask ? maskItems : order).push_back(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.sort != y.sort) return x.sort < y.sort;
        return x.seq < y.seq;
    });

    // Mask set of every masked item; consecutive items with the same key share one look-up.
    struct Group {
        std::vector<uint16_t> masks;
        Box spriteBounds;
        Box maskBounds;
        int value = 0;  // stencil value in the current generation, 0 = none
        bool resident = false;
    };
    std::vector<Group> groups;
    std::map<std::vector<uint16_t>, int> groupOf;
    std::vector<int> itemGroup(items_.size(), -1);
    {
        bool haveKey = false;
        SortKey lastKey;
        int lastGroup = -1;
        std::vector<uint16_t> set;
        for (uint32_t i : order) {
            const Item& it = items_[i];
            if (it.mask == MaskInteraction::None) continue;
            if (!haveKey || it.sort != lastKey) {
                set.clear();
                for (uint16_t m = 0; m < masks_.size(); ++m)
                    if (masks_[m].back <= it.sort && it.sort <= masks_[m].front) set.push_back(m);
                if (set.empty()) {
                    lastGroup = -1;
                } else {
                    auto [pos, inserted] = groupOf.try_emplace(set, static_cast<int>(groups.size()));
                    if (inserted) {
                        groups.push_back(Group{set, {}, {}, 0, false});
                        for (uint16_t m : set) groups.back().maskBounds.Add(items_[maskItems[m]].bounds);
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
    auto maskBox = [&](uint16_t m) { return items_[maskItems[m]].bounds; };
    auto touches = [&](const Box& b, const Group& g) {
        for (uint16_t m : g.masks)
            if (b.Overlaps(maskBox(m))) return true;
        return false;
    };
    auto masksOverlap = [&](const Group& a, const Group& b) {
        for (uint16_t m : a.masks)
            if (touches(maskBox(m), b)) return true;
        return false;
    };

    std::vector<std::vector<int>> users(256);  // groups holding each stencil value in this generation
    int nextValue = 1;
    bool stencilDirty = true;  // the pass starts with an unknown stencil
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
            extent = it.bounds.Intersect(g.maskBounds);
            if (extent.Empty()) continue;
        }
        if (!g.resident) {
            if (stencilDirty) clearStencil();
            if (g.value == 0) {
                for (int v = 1; v < nextValue && g.value == 0; ++v) {
                    bool ok = true;
                    for (int qi : users[v]) {
                        const Group& q = groups[qi];
                        if (touches(g.spriteBounds, q) || touches(q.spriteBounds, g)) {
                            ok = false;
                            break;
                        }
                    }
                    if (ok) g.value = v;
                }
                if (g.value == 0) {
                    if (nextValue > 255) clearStencil();
                    g.value = nextValue++;
                }
                users[g.value].push_back(gi);
            }
            for (uint16_t m : g.masks)
                out.push_back(
                    Command{maskItems[m], Stencil::Write, static_cast<uint8_t>(g.value), maskBox(m)});
            g.resident = true;
            // Groups with another value under these masks lost pixels: they redraw before their next use.
            for (Group& other : groups)
                if (&other != &g && other.resident && other.value != g.value && masksOverlap(g, other))
                    other.resident = false;
        }
        out.push_back(
            Command{i, it.mask == MaskInteraction::VisibleInsideMask ? Stencil::Equal : Stencil::NotEqual,
                    static_cast<uint8_t>(g.value), extent});
    }
}

void SpriteBatch::End() {
    if (!inPass_) return;
    inPass_ = false;
    stats_ = {};
    stats_.masks = static_cast<int>(masks_.size());
    stats_.items = static_cast<int>(items_.size()) - stats_.masks;
    if (!Valid() || items_.empty()) return;

    std::vector<Command> cmds;
    cmds.reserve(items_.size() + 8);
    BuildCommands(cmds);
    Flush(cmds);
}

void SpriteBatch::Flush(const std::vector<Command>& cmds) {
    // Where each stencil value was written, per generation (a clear starts a new one).
    std::vector<std::vector<Box>> valueBoxes(256);
    {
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
    size_t gen = 0;
    // Whether command c must stay after batch b (their order can change a pixel).
    auto mustFollow = [&](const Batch& b, const Command& c) {
        if (b.stencil == Stencil::Clear || c.stencil == Stencil::Clear) return true;
        if (!b.region.Overlaps(c.bounds)) return false;
        bool bWrites = b.stencil == Stencil::Write, cWrites = c.stencil == Stencil::Write;
        if (!bWrites && !cWrites) return true;  // colour: painter's order
        if (bWrites && cWrites) return b.ref != c.ref;
        // One writes value v, the other tests value w.
        Stencil test = bWrites ? c.stencil : b.stencil;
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
        for (const Box& wb : b.region.boxes)
            if (wb.Overlaps(c.bounds) && holdsW(wb)) return true;
        return false;
    };

    // Merge into batches: a command joins the latest earlier batch with its state when it may move there.
    constexpr int kLookBack = 64;
    std::vector<Batch> batches;
    for (uint32_t ci = 0; ci < cmds.size(); ++ci) {
        const Command& c = cmds[ci];
        const Item* it = c.stencil == Stencil::Clear ? nullptr : &items_[c.item];
        bool merged = false;
        if (it) {
            int stop = std::max(0, static_cast<int>(batches.size()) - kLookBack);
            for (int b = static_cast<int>(batches.size()) - 1; b >= stop; --b) {
                Batch& bt = batches[b];
                bool sameState = bt.stencil == c.stencil && bt.ref == c.ref && bt.texture == it->texture &&
                                 (c.stencil == Stencil::Write || bt.blend == it->blend);
                if (sameState) {
                    bt.commands.push_back(ci);
                    bt.region.Add(c.bounds);
                    merged = true;
                    break;
                }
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

    // Lay the vertices out batch by batch, so each batch is one contiguous index range.
    outVertices_.clear();
    outIndices_.clear();
    std::vector<std::pair<uint32_t, uint32_t>> ranges(batches.size());
    for (size_t b = 0; b < batches.size(); ++b) {
        ranges[b].first = static_cast<uint32_t>(outIndices_.size());
        if (batches[b].stencil != Stencil::Clear) {
            for (uint32_t ci : batches[b].commands) {
                const Item& it = items_[cmds[ci].item];
                uint32_t base = static_cast<uint32_t>(outVertices_.size());
                outVertices_.insert(outVertices_.end(), vertices_.begin() + it.firstVertex,
                                    vertices_.begin() + it.firstVertex + it.vertexCount);
                for (uint32_t k = 0; k < it.indexCount; ++k)
                    outIndices_.push_back(base + indices_[it.firstIndex + k]);
            }
        }
        ranges[b].second = static_cast<uint32_t>(outIndices_.size()) - ranges[b].first;
    }

    GLint vx = static_cast<GLint>(viewport_.x), vy = static_cast<GLint>(viewport_.y);
    GLsizei vw = static_cast<GLsizei>(viewport_.width + 0.5f),
            vh = static_cast<GLsizei>(viewport_.height + 0.5f);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan and refill: the driver hands out fresh storage instead of waiting for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(outVertices_.size() * sizeof(Vertex2D)),
                 outVertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(outIndices_.size() * sizeof(uint32_t)),
                 outIndices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (Shader* s : {spriteShader_.get(), maskShader_.get()}) {
        s->Use();
        s->SetMat4("uViewProj", viewProjection_.data());
        s->SetInt("uTex", 0);
    }

    const Shader* current = nullptr;
    unsigned boundTexture = 0;
    int blend = -1;
    for (size_t b = 0; b < batches.size(); ++b) {
        const Batch& bt = batches[b];
        if (bt.stencil == Stencil::Clear) {
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            ++stats_.stencilClears;
            continue;
        }
        const Shader* want = bt.stencil == Stencil::Write ? maskShader_.get() : spriteShader_.get();
        if (want != current) {
            want->Use();
            current = want;
        }
        if (bt.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, bt.texture);
            boundTexture = bt.texture;
        }
        switch (bt.stencil) {
            case Stencil::Off:
                glDisable(GL_STENCIL_TEST);
                break;
            case Stencil::Write:
                glEnable(GL_STENCIL_TEST);
                glStencilMask(0xFF);
                glStencilFunc(GL_ALWAYS, bt.ref, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                break;
            case Stencil::Equal:
            case Stencil::NotEqual:
                glEnable(GL_STENCIL_TEST);
                glStencilMask(0x00);
                glStencilFunc(bt.stencil == Stencil::Equal ? GL_EQUAL : GL_NOTEQUAL, bt.ref, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                break;
            case Stencil::Clear:
                break;
        }
        if (bt.stencil == Stencil::Write) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        } else {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            if (static_cast<int>(bt.blend) != blend) {
                blend = static_cast<int>(bt.blend);
                switch (bt.blend) {
                    case BlendMode::Alpha:
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                            GL_ONE_MINUS_SRC_ALPHA);
                        break;
                    case BlendMode::Premultiplied:
                        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                        break;
                    case BlendMode::Additive:
                        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                        break;
                    case BlendMode::Multiply:
                        glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
                        break;
                }
            }
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ranges[b].second), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(ranges[b].first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        if (bt.stencil == Stencil::Write) ++stats_.maskWrites;
    }
    device_.CountDrawCall(stats_.drawCalls);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace eng
