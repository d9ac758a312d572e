#pragma once
// The GL half of the sprite batcher: uploads a BatchPlan's vertices into one streaming buffer and runs its
// commands in order, setting exactly the state each one names. No decisions are made here (BatchPlanner
// makes them).
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/Mat4.h"

namespace eng {

class GraphicsDevice;
class Shader;

class BatchSubmitter {
public:
    explicit BatchSubmitter(GraphicsDevice& device);
    ~BatchSubmitter();
    BatchSubmitter(const BatchSubmitter&) = delete;
    BatchSubmitter& operator=(const BatchSubmitter&) = delete;

    // False when the shaders could not be built (nothing will draw).
    bool Valid() const { return spriteShader_ && maskShader_; }

    // viewProjection maps world to clip space; pixelViewport is in target pixels, origin bottom-left.
    // Leaves colour writes on and the stencil test off. Returns the draw calls made.
    int Submit(const BatchPlan& plan, const Mat4& viewProjection, Rect pixelViewport);

private:
    GraphicsDevice& device_;
    std::unique_ptr<Shader> spriteShader_, maskShader_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace eng
