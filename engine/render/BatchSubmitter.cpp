#include "engine/render/BatchSubmitter.h"

#include <cstddef>
#include <cstdint>

#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"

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

}  // namespace

BatchSubmitter::BatchSubmitter(GraphicsDevice& device) : device_(device) {
    spriteShader_ = Shader::Compile(kVertex, kSpriteFragment);
    maskShader_ = Shader::Compile(kVertex, kMaskFragment);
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

int BatchSubmitter::Submit(const BatchPlan& plan, const Mat4& viewProjection, Rect pixelViewport) {
    if (!Valid() || plan.commands.empty()) return 0;
    GLint vx = static_cast<GLint>(pixelViewport.x), vy = static_cast<GLint>(pixelViewport.y);
    GLsizei vw = static_cast<GLsizei>(pixelViewport.width + 0.5f),
            vh = static_cast<GLsizei>(pixelViewport.height + 0.5f);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Orphan and refill: the driver hands out fresh storage instead of waiting for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.vertices.size() * sizeof(Vertex2D)),
                 plan.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.indices.size() * sizeof(uint32_t)),
                 plan.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (Shader* s : {spriteShader_.get(), maskShader_.get()}) {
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
        const Shader* want = c.maskShader ? maskShader_.get() : spriteShader_.get();
        if (want != current) {
            want->Use();
            current = want;
        }
        if (c.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, c.texture);
            boundTexture = c.texture;
        }
        if (c.stencilTest) {
            glEnable(GL_STENCIL_TEST);
            glStencilMask(c.stencilWrite ? 0xFF : 0x00);
            glStencilFunc(GlFunc(c.stencilFunc), c.stencilRef, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, c.stencilWrite ? GL_REPLACE : GL_KEEP);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        if (c.colorWrite) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            if (static_cast<int>(c.blend) != blend) {
                blend = static_cast<int>(c.blend);
                SetBlend(c.blend);
            }
        } else {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++drawCalls;
    }
    device_.CountDrawCall(drawCalls);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    return drawCalls;
}

}  // namespace eng
