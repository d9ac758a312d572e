#include "engine/render/BatchSubmitter.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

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

GLenum GlFunc(StencilFunc f) {
    switch (f) {
        case StencilFunc::Equal:
            return GL_EQUAL;
        case StencilFunc::NotEqual:
            return GL_NOTEQUAL;
        case StencilFunc::Always:
            break;
    }
    return GL_ALWAYS;
}

void SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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

// The mixes of state the planner's commands set, the likeliest to turn up first at the front: a mask write,
// then each blend mode plain, inside a mask and outside one.
struct WarmMix {
    bool mask;
    BlendMode blend;
    bool stencilTest;
    StencilFunc func;
};
constexpr WarmMix kWarmMixes[] = {
    {true, BlendMode::Alpha, true, StencilFunc::Always},
    {false, BlendMode::Alpha, false, StencilFunc::Always},
    {false, BlendMode::Alpha, true, StencilFunc::Equal},
    {false, BlendMode::Alpha, true, StencilFunc::NotEqual},
    {false, BlendMode::Premultiplied, false, StencilFunc::Always},
    {false, BlendMode::Additive, false, StencilFunc::Always},
    {false, BlendMode::Multiply, false, StencilFunc::Always},
    {false, BlendMode::Premultiplied, true, StencilFunc::Equal},
    {false, BlendMode::Premultiplied, true, StencilFunc::NotEqual},
    {false, BlendMode::Additive, true, StencilFunc::Equal},
    {false, BlendMode::Additive, true, StencilFunc::NotEqual},
    {false, BlendMode::Multiply, true, StencilFunc::Equal},
    {false, BlendMode::Multiply, true, StencilFunc::NotEqual},
};

// The stencil test and colour writes of one draw (a mask write only writes the stencil).
void SetStencilAndColor(bool test, bool write, StencilFunc func, int ref, bool color) {
    if (test) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(write ? 0xFF : 0x00);
        glStencilFunc(GlFunc(func), ref, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, write ? GL_REPLACE : GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    const GLboolean c = color ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
}

// Leaves what Submit leaves.
void ResetState() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace

std::shared_ptr<BatchSubmitter::Programs> BatchSubmitter::ProgramsFor(const GraphicsDevice& device) {
    // By the device's id, not its address: a new device may be made where an old one was.
    static std::map<uint64_t, std::weak_ptr<Programs>> shared;
    std::erase_if(shared, [](const auto& e) { return e.second.expired(); });
    if (auto p = shared[device.Id()].lock()) return p;
    auto p = std::make_shared<Programs>();
    p->sprite = Shader::Compile(kVertex, kSpriteFragment);
    p->mask = Shader::Compile(kVertex, kMaskFragment);
    shared[device.Id()] = p;
    return p;
}

bool BatchSubmitter::Valid() const {
    return programs_ && programs_->sprite && programs_->mask;
}

bool BatchSubmitter::WarmUp(size_t step) {
    // Every mix twice: over a texture like the atlas pages, then over the white one (untextured draws). A
    // software driver builds the texture's kind into the code too: its format, sampling and whether its
    // sides are powers of two (the pages' are not, the white texture's are).
    constexpr size_t kMixes = std::size(kWarmMixes);
    if (step >= 2 * kMixes) return false;
    if (!Valid()) return true;
    const WarmMix& m = kWarmMixes[step % kMixes];
    if (step < kMixes && !pageLike_) {
        const std::vector<uint8_t> px(3 * 3 * 4, 255);
        pageLike_ = Texture::FromPixels(3, 3, px.data());
    }
    const std::shared_ptr<Texture> texture = step < kMixes ? pageLike_ : Texture::White();
    // A triangle over a few pixels of a corner (one that covers no pixel is dropped before the driver
    // builds the mix's code), in a colour the mix leaves the pixels as they are with: clear, or white for a
    // multiply. A mask write writes the stencil's cleared value, 0.
    const Color keep = m.blend == BlendMode::Multiply ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0);
    Vertex2D v[3] = {};
    const Vec2 corner[3] = {{-1, -1}, {-0.98f, -1}, {-1, -0.98f}};
    for (int i = 0; i < 3; ++i) v[i] = Vertex2D::Make(corner[i], {0, 0}, keep);
    const uint32_t idx[3] = {0, 1, 2};
    Upload(v, sizeof(v), idx, sizeof(idx));
    glBindTexture(GL_TEXTURE_2D, texture->Handle());
    Shader& sh = m.mask ? *programs_->mask : *programs_->sprite;
    sh.Use();
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    sh.SetMat4("uViewProj", kIdentity);
    sh.SetInt("uTex", 0);
    SetBlend(m.blend);
    SetStencilAndColor(m.stencilTest, m.mask, m.func, 0, !m.mask);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    ResetState();
    return true;
}

BatchSubmitter::BatchSubmitter(GraphicsDevice& device) : device_(device) {
    programs_ = ProgramsFor(device);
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

BatchSubmitter::~BatchSubmitter() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

void BatchSubmitter::Upload(const void* vertices, size_t vertexBytes, const void* indices,
                            size_t indexBytes) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan and refill: the driver hands out fresh storage instead of waiting for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
}

int BatchSubmitter::Submit(const BatchPlan& plan, const Mat4& viewProjection, Rect pixelViewport) {
    if (!Valid() || plan.commands.empty()) return 0;
    GLint vx = static_cast<GLint>(pixelViewport.x), vy = static_cast<GLint>(pixelViewport.y);
    GLsizei vw = static_cast<GLsizei>(pixelViewport.width + 0.5f),
            vh = static_cast<GLsizei>(pixelViewport.height + 0.5f);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    Upload(plan.vertices.data(), plan.vertices.size() * sizeof(Vertex2D), plan.indices.data(),
           plan.indices.size() * sizeof(uint32_t));
    for (Shader* s : {programs_->sprite.get(), programs_->mask.get()}) {
        s->Use();
        s->SetMat4("uViewProj", viewProjection.data());
        s->SetInt("uTex", 0);
    }

    // Track what is set, so runs of commands only change what differs.
    const Shader* current = nullptr;
    unsigned boundTexture = 0;
    int blend = -1;
    int drawCalls = 0;
    for (const PlanCommand& c : plan.commands) {
        if (c.kind == PlanCommand::Kind::ClearStencil) {
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            continue;
        }
        const Shader* want = c.maskShader ? programs_->mask.get() : programs_->sprite.get();
        if (want != current) {
            want->Use();
            current = want;
        }
        if (c.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, c.texture);
            boundTexture = c.texture;
        }
        SetStencilAndColor(c.stencilTest, c.stencilWrite, c.stencilFunc, c.stencilRef, c.colorWrite);
        if (c.colorWrite && static_cast<int>(c.blend) != blend) {
            blend = static_cast<int>(c.blend);
            SetBlend(c.blend);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++drawCalls;
    }
    device_.CountDrawCall(drawCalls);

    ResetState();
    return drawCalls;
}

}  // namespace eng
