#pragma once
// The GL half of the sprite batcher: uploads a BatchPlan's vertices into one streaming buffer and runs its
// commands in order, setting exactly the state each one names. No decisions are made here (BatchPlanner
// makes them).
#include <cstddef>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/Mat4.h"

namespace eng {

class GraphicsDevice;
class Shader;
class Texture;

class BatchSubmitter {
public:
    explicit BatchSubmitter(GraphicsDevice& device);
    ~BatchSubmitter();
    BatchSubmitter(const BatchSubmitter&) = delete;
    BatchSubmitter& operator=(const BatchSubmitter&) = delete;

    // False when the shaders could not be built (nothing will draw).
    bool Valid() const;

    // viewProjection maps world to clip space; pixelViewport is in target pixels, origin bottom-left.
    // Leaves colour writes on and the stencil test off. Returns the draw calls made.
    int Submit(const BatchPlan& plan, const Mat4& viewProjection, Rect pixelViewport);

    // A software driver builds the code for each mix of shader, blending and stencil at its first draw, a
    // hitch of several milliseconds in the frame where, say, the first mask appears. Each step draws one of
    // the mixes a plan can hold as a triangle without area (nothing changes on the target), so that its
    // code is built now; false once there is no step `step`. Leaves the state as Submit does.
    bool WarmUp(size_t step);

private:
    // Every submitter of a device draws with the same programs: the driver's code for each mix is then
    // built once for all of them.
    struct Programs {
        std::unique_ptr<Shader> sprite, mask;
    };
    static std::shared_ptr<Programs> ProgramsFor(const GraphicsDevice& device);
    // Fills the streaming buffers and sets the state every draw shares.
    void Upload(const void* vertices, size_t vertexBytes, const void* indices, size_t indexBytes);

    GraphicsDevice& device_;
    std::shared_ptr<Programs> programs_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::shared_ptr<Texture> pageLike_;  // the warm-up's stand-in for an atlas page
};

}  // namespace eng
