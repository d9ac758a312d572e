#pragma once
// Draws the world once per frame (frame step 8): every enabled camera by depth, each showing the renderers
// whose world bounds it sees, in sorting order, through one SpriteBatch pass; then the overlay passes (UI,
// debug GUI) in their order; then a requested screenshot; then the frame is presented. Visibility changes
// (OnBecameVisible / OnBecameInvisible) are reported after drawing, to every component of the renderer's
// object. Without a graphics device it draws nothing but still culls and reports visibility, against a
// screen of ScreenSize().
//
// Sorting: a renderer's key is (layer value, order); a sorting group is one unit at its key, its members
// sort by their own keys inside it. Equal keys: plain renderers before groups, then the order in which they
// were enabled.
//
// The sorted list is kept between frames and made again only when a renderer is enabled or disabled, a key
// changes (the renderers' and groups' setters report it), a renderer starts or stops having bounds, or a
// moved renderer lands in another sorting group. Bounds are made again only for renderers whose transform
// or bounds fields changed (or that ask for it every frame).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTypes.h"

namespace eng {

class Camera;
class Renderer;
class SpriteBatch;
class SpriteMask;

struct RenderStats {
    int cameras = 0;
    int renderers = 0;         // enabled renderers with something to draw (masks included)
    int drawn = 0;             // renderer submissions over all cameras
    int culled = 0;            // renderer/camera pairs left out
    int masks = 0;             // mask submissions over all cameras
    int batchDrawCalls = 0;    // draw calls of the camera passes
    int drawCalls = 0;         // the frame's draw calls, overlays included
    bool listRebuilt = false;  // the sorted list was made again (something was added, removed or re-keyed)
};

class RenderSystem : public WorldSystem {
public:
    static constexpr PixelSize kDefaultScreen{540, 960};

    explicit RenderSystem(GraphicsDevice* device = nullptr);
    ~RenderSystem() override;
    // The world's render system (made if needed) drawing with `device` (null: none). The device must outlive
    // the world, or be taken away again with Install(world, nullptr) before it goes.
    static RenderSystem* Install(World& world, GraphicsDevice* device);

    void SetDevice(GraphicsDevice* device);
    GraphicsDevice* device() const { return device_; }
    // The device's drawable size, or the size set here when there is no device.
    PixelSize ScreenSize() const;
    void SetScreenSize(PixelSize s) { screen_ = s; }

    int order() const override { return 100; }
    void OnRender(World& world) override;
    // The next frame drawn once into the hidden buffer, which the next frame clears, and waited for: behind a
    // card, the driver then uploads, lays out and builds what the scene draws before anyone sees a frame.
    // Nobody is told what became visible, and a screenshot asked for waits for the real frame.
    void Rehearse(World& world);

    // Passes drawn after the cameras, lower order first (ties: the order added). Each draws itself.
    using OverlayPass = std::function<void(GraphicsDevice&, PixelSize)>;
    int AddOverlayPass(int order, OverlayPass pass);
    void RemoveOverlayPass(int id);

    // The next rendered frame is written to `path` as PNG (nothing without a device; logged).
    void RequestScreenshot(std::string path);
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    // Requested screenshots that could not be written (no device, or the file failed).
    int screenshotFailures() const { return screenshotFailures_; }

    const RenderStats& lastStats() const { return stats_; }
    // Between frames (the time a paced frame has left): builds the driver's code for one more mix of
    // drawing state ahead of its first use (SpriteBatch::WarmUp), so that the frame a new mix first turns
    // up in does not stall on it. False once all are built, or without a device or a drawn frame.
    bool WarmUpNext();
    // Before the first scene is drawn, one step at a time: makes the batch (its programs), then uploads the
    // sprite library's atlas pages one by one. False when nothing is left, or without a device.
    bool PrepareNext();
    // The batch the camera passes use, for overlay passes that want to draw sprites too (null without a
    // device until the first rendered frame).
    // The main camera (first enabled camera tagged "MainCamera").
    Camera* MainCamera() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // Called by renderers and cameras as they turn on and off.
    void Register(Renderer& r);
    void Unregister(Renderer& r, bool reportInvisible);
    void RegisterCamera(Camera& c);
    void UnregisterCamera(Camera& c);
    // A renderer's key changed: sort again before the next drawing.
    void MarkListDirty() { listDirty_ = true; }

private:
    // The frame's drawing, up to the swap (both for OnRender and Rehearse).
    void Draw(World& world);
    struct Item;
    struct MaskItem;
    void Compact();
    void Refresh(double gameTime);
    void Rebuild();
    void Add(Renderer* r);
    void SortAndRank();
    void RangeMasks();
    void DrawCamera(Camera& cam, bool first);
    void ReportVisibility();

    GraphicsDevice* device_ = nullptr;
    std::unique_ptr<SpriteBatch> batch_;
    size_t warmStep_ = 0;
    PixelSize screen_ = kDefaultScreen;
    std::vector<Renderer*> renderers_;  // in the order enabled; null holes until compacted
    bool holes_ = false;
    bool listDirty_ = true;
    uint64_t groupGeneration_ = 0;  // sorting groups' generation when the list was made
    uint32_t layerGeneration_ = 0;  // and the sorting layers' table
    uint64_t nextSeq_ = 1;
    std::vector<Camera*> cameras_;
    // Last frame's drawing order (null holes for renderers gone since): this frame starts from it, so when
    // no key changed there is nothing to sort.
    std::vector<Renderer*> sorted_;
    std::vector<Renderer*> unsorted_;
    std::vector<Item> items_;
    std::vector<MaskItem> maskItems_;
    std::vector<Camera*> cameraOrder_;
    std::vector<std::pair<std::weak_ptr<Component>, bool>> changes_;
    std::vector<std::weak_ptr<Object>> pendingInvisible_;
    struct Overlay {
        int id, order;
        OverlayPass pass;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    std::string screenshotPath_;
    int screenshotFailures_ = 0;
    RenderStats stats_;
};

}  // namespace eng
