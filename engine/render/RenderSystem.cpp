/*
 * Keeps the scene's renderers in a sorted draw list and draws it once per camera. Draw first
 * refreshes bounds, then rebuilds the list only if something affecting order or membership
 * changed, finds each mask's range, and goes through the cameras by depth and the overlay passes.
 * Ranks assigned while sorting are the keys the sprite batch sees. OnRender adds the screenshot,
 * presents the frame and reports visibility changes. Without a device the sorting, culling and
 * visibility reports still run; only the drawing is left out.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteMask.h"

namespace eng {
namespace {

// (layer, order) as one ordered number.
int64_t Pack(int layer, int order) {
    // The order is shifted to 0..4294967295, so it can never reach into the layer's part. (0, -1)
    // gives 2147483647, (0, 0) gives 2147483648 and (1, -5) gives 6442450939, so a higher layer
    // wins whatever the order.
    return int64_t(layer) * 4294967296LL + (int64_t(order) + 2147483648LL);
}
int64_t Pack(SortKey k) {
    return Pack(k.layer, k.order);
}

}  // namespace

struct RenderSystem::Item {
    int64_t unit;   // the key against the world: its own, or its group's
    uint64_t tie;   // 0 for plain renderers, the group's sequence for group members
    int64_t inner;  // the key inside its group
    // Registration number, unique in this system; it settles what the other keys leave equal.
    uint64_t seq;
    Renderer* renderer;
    // Filled in by SortAndRank.
    int rank;
};

struct RenderSystem::MaskItem {
    SpriteMask* mask;
    // The mask's scope: the members of this group, or the whole list when null.
    SortingGroup* group;
    int back = 0, front = -1;  // the ranks it limits; empty when front < back
    // What back and front were found for (made again when the mask's custom range changes).
    bool ranged = false, custom = false;
    int64_t customBack = 0, customFront = 0;
};

RenderSystem::RenderSystem(GraphicsDevice* device) : device_(device) {}

// Renderers and cameras may outlive the system, so their back pointers are cleared here.
RenderSystem::~RenderSystem() {
    for (Renderer* r : renderers_)
        if (r) {
            r->system_ = nullptr;
            r->sortedSlot_ = -1;
        }
    for (Camera* c : cameras_) c->system_ = nullptr;
    if (device_) SpriteLibrary::Get().ReleaseTextures();
}

// Calling it again for the same world only changes the device.
RenderSystem* RenderSystem::Install(World& world, GraphicsDevice* device) {
    RenderSystem* rs = world.EnsureSystem<RenderSystem>();
    rs->SetDevice(device);
    return rs;
}

void RenderSystem::SetDevice(GraphicsDevice* device) {
    if (device == device_) return;
    // The batch was built on the old device, so it goes before the switch. Draw or PrepareNext
    // makes a new one, and warm-up starts again from step 0.
    batch_.reset();
    warmStep_ = 0;
    if (device_) SpriteLibrary::Get().ReleaseTextures();
    device_ = device;
}

PixelSize RenderSystem::ScreenSize() const {
    return device_ ? device_->DrawableSize() : screen_;
}

// The renderer joins at the end, with its bounds marked dirty so that the next Refresh computes
// them before it is sorted. Registering twice does nothing.
void RenderSystem::Register(Renderer& r) {
    if (r.system_ == this) return;
    r.system_ = this;
    r.slot_ = static_cast<int>(renderers_.size());
    r.seq_ = nextSeq_++;
    r.boundsDirty_ = true;
    renderers_.push_back(&r);
    listDirty_ = true;
}

// Leaves null holes instead of erasing, so the other renderers' slots stay valid; Compact closes
// them at the next Draw.
void RenderSystem::Unregister(Renderer& r, bool reportInvisible) {
    if (r.system_ != this) return;
    renderers_[static_cast<size_t>(r.slot_)] = nullptr;
    // Rebuild walks sorted_ as well, so the pointer must vanish there too.
    if (r.sortedSlot_ >= 0) sorted_[static_cast<size_t>(r.sortedSlot_)] = nullptr;
    r.sortedSlot_ = -1;
    holes_ = true;
    // items_ still names this renderer until the rebuild that this forces.
    listDirty_ = true;
    r.system_ = nullptr;
    r.slot_ = -1;
    if (r.visible_) {
        r.visible_ = false;
        // The object's other components hear it at the next render (not from inside a disable).
        if (reportInvisible && !r.gameObject().IsDestroyed())
            pendingInvisible_.push_back(r.gameObject().weak_from_this());
    }
}

void RenderSystem::RegisterCamera(Camera& c) {
    if (c.system_ == this) return;
    c.system_ = this;
    cameras_.push_back(&c);
}

void RenderSystem::UnregisterCamera(Camera& c) {
    if (c.system_ != this) return;
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
    c.system_ = nullptr;
}

// The first registered camera that has the tag and is active and enabled; null if there is none.
Camera* RenderSystem::MainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
    return nullptr;
}

int RenderSystem::AddOverlayPass(int order, OverlayPass pass) {
    int id = nextOverlay_++;
    // Goes after passes of equal order, so those run in the order they were added: a new 10 among
    // 0, 10, 20 lands just before 20.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const Overlay& x) { return o < x.order; });
    overlays_.insert(at, Overlay{id, order, std::move(pass)});
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
        overlays_.end());
}

// Does one piece of preparation per call, so a caller can spread the work: first the batch, then
// sprite pages as long as BuildNextPage reports true.
bool RenderSystem::PrepareNext() {
    if (!device_) return false;
    if (!batch_) {
        batch_ = std::make_unique<SpriteBatch>(*device_);
        return true;
    }
    return SpriteLibrary::Get().BuildNextPage();
}

bool RenderSystem::WarmUpNext() {
    // There is nothing to warm up until PrepareNext or Draw has made the batch.
    if (!device_ || !batch_) return false;
    device_->BindTarget();
    return batch_->WarmUp(warmStep_++);
}

void RenderSystem::RequestScreenshot(std::string path) {
    // Only noted here; the next OnRender writes it. A second request before then replaces the
    // first.
    screenshotPath_ = std::move(path);
}

// Closes the gaps in place, keeping the order and renumbering the slots that Unregister uses as
// indices.
void RenderSystem::Compact() {
    if (!holes_) return;
    holes_ = false;
    size_t n = 0;
    for (Renderer* r : renderers_)
        if (r) {
            r->slot_ = static_cast<int>(n);
            renderers_[n++] = r;
        }
    renderers_.resize(n);
}

// Brings bounds up to date and decides whether the list must be rebuilt. Renderers that track
// their bounds are recomputed only when moved or marked dirty; the others are recomputed on each
// call.
void RenderSystem::Refresh(double gameTime) {
    // The generation numbers were stored by the last Rebuild; a difference means that groups or
    // layers have changed since.
    if (SortingGroup::Generation() != groupGeneration_ || SortingLayers::Generation() != layerGeneration_)
        listDirty_ = true;
    const bool groups = SortingGroup::ActiveCount() > 0;
    for (Renderer* r : renderers_) {
        if (!r) continue;
        if (r->needsAdvance_) r->Advance(gameTime);
        const uint64_t v = r->transform().version();
        const bool moved = v != r->boundsVersion_;
        if (moved || r->boundsDirty_ || !r->tracksBounds_) {
            const bool had = r->hasBounds_;
            r->UpdateBounds();
            r->boundsDirty_ = false;
            r->boundsVersion_ = v;
            // Gaining or losing bounds moves a renderer between the sorted items and the unsorted
            // rest.
            if (had != r->hasBounds_) listDirty_ = true;
        }
        // A move may be a new parent, under another group (or none).
        if (moved && groups && !listDirty_ && r->hasBounds_ && r->sortingGroup() != r->listGroup_)
            listDirty_ = true;
        // Reset before the cameras run; DrawCamera sets it for what a camera can see.
        r->seenThisFrame_ = false;
    }
}

void RenderSystem::Rebuild() {
    groupGeneration_ = SortingGroup::Generation();
    layerGeneration_ = SortingLayers::Generation();
    items_.clear();
    maskItems_.clear();
    unsorted_.clear();
    // Renderers already listed go in first, in their old order, which keeps the sort cheap. Then
    // come the new ones, known by a negative sortedSlot_, so none is added twice.
    for (Renderer* r : sorted_)
        if (r) Add(r);
    for (Renderer* r : renderers_)
        if (r && r->sortedSlot_ < 0) Add(r);
    SortAndRank();
    listDirty_ = false;
}

void RenderSystem::Add(Renderer* r) {
    r->listGroup_ = nullptr;
    if (!r->hasBounds_) {
        // Not drawn, but it still gets a place in sorted_, so it counts as known at the next
        // rebuild.
        unsorted_.push_back(r);
        return;
    }
    SortingGroup* g = r->sortingGroup();
    r->listGroup_ = g;
    if (r->kind_ == Renderer::Kind::Mask) {
        // Masks are not drawn in turn like the others; they limit a range of ranks, found by
        // RangeMasks.
        maskItems_.push_back(MaskItem{static_cast<SpriteMask*>(r), g});
        unsorted_.push_back(r);
        return;
    }
    // In a group, the group's key places the item in the world and its own key only orders it
    // among the members. A renderer on order 50 inside a group on order 1 thus stays below an
    // ungrouped one on order 2 of the group's layer.
    int64_t own = Pack(r->sortingLayerValue(), r->sortingOrder());
    if (g)
        items_.push_back(
            Item{Pack(g->sortingLayerValue(), g->sortingOrder()), g->enableSeq(), own, r->seq_, r, 0});
    else
        items_.push_back(Item{own, 0, 0, r->seq_, r, 0});
}

void RenderSystem::SortAndRank() {
    auto less = [](const Item& a, const Item& b) {
        if (a.unit != b.unit) return a.unit < b.unit;
        // Two groups with the same key are kept apart here, so their members never interleave.
        if (a.tie != b.tie) return a.tie < b.tie;
        if (a.inner != b.inner) return a.inner < b.inner;
        return a.seq < b.seq;
    };
    // Last frame's order comes first and is mostly still sorted; what was added since follows it. Sorting
    // only from the first item out of place and merging gives the same order (the keys are all distinct).
    const auto tail = std::is_sorted_until(items_.begin(), items_.end(), less);
    // With keys 3, 5, 9, 4 the tail starts at 4: only that part is sorted, then merged in.
    if (tail != items_.end()) {
        std::sort(tail, items_.end(), less);
        std::inplace_merge(items_.begin(), tail, items_.end(), less);
    }
    sorted_.clear();
    for (const Item& it : items_) sorted_.push_back(it.renderer);
    // Masks and renderers without bounds follow the sorted ones, so that they have slots too.
    sorted_.insert(sorted_.end(), unsorted_.begin(), unsorted_.end());
    for (size_t i = 0; i < sorted_.size(); ++i) sorted_[i]->sortedSlot_ = static_cast<int>(i);
    // Equal keys share a rank, so the batch sees them as one key (one mask look-up for a run of splashes).
    int rank = -1;
    // Keys 5, 5, 8 get ranks 0, 0, 1. seq is left out of the comparison, since it differs for
    // every item.
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (i == 0 || it.unit != items_[i - 1].unit || it.tie != items_[i - 1].tie ||
            it.inner != items_[i - 1].inner)
            ++rank;
        items_[i].rank = rank;
    }
}

// Each mask's range, as ranks of the renderers in its scope: found again after a rebuild of the list, or when
// the mask's custom range (plain fields) changed.
void RenderSystem::RangeMasks() {
    for (MaskItem& m : maskItems_) {
        const bool custom = m.mask->isCustomRangeActive;
        const int64_t back = custom ? Pack(m.mask->backKey()) : 0,
                      front = custom ? Pack(m.mask->frontKey()) : 0;
        // A rebuild makes new MaskItems with ranged unset, so this shortcut holds only while the
        // list and the custom keys stay the same.
        if (m.ranged && custom == m.custom && back == m.customBack && front == m.customFront) continue;
        m.ranged = true;
        m.custom = custom;
        m.customBack = back;
        m.customFront = front;
        auto first = items_.begin(), last = items_.end();
        bool inGroup = m.group != nullptr;
        if (inGroup) {
            int64_t unit = Pack(m.group->sortingLayerValue(), m.group->sortingOrder());
            uint64_t tie = m.group->enableSeq();
            // Members of a group share unit and tie and so lie side by side; two binary searches
            // find both ends of the run.
            first = std::lower_bound(items_.begin(), items_.end(), std::pair{unit, tie},
                                     [](const Item& a, std::pair<int64_t, uint64_t> k) {
                                         return a.unit != k.first ? a.unit < k.first : a.tie < k.second;
                                     });
            last = std::upper_bound(first, items_.end(), std::pair{unit, tie},
                                    [](std::pair<int64_t, uint64_t> k, const Item& a) {
                                        return k.first != a.unit ? k.first < a.unit : k.second < a.tie;
                                    });
        }
        if (custom) {
            // Inside a group every member has the same unit, so the custom range is compared with
            // inner there and with unit in the world.
            auto key = [inGroup](const Item& a) { return inGroup ? a.inner : a.unit; };
            // Both ends are included: back 10 and front 20 keep items keyed 10 and 20. A front
            // below back finds nothing.
            first = std::lower_bound(first, last, back, [&](const Item& a, int64_t v) { return key(a) < v; });
            last = std::upper_bound(first, last, front, [&](int64_t v, const Item& a) { return v < key(a); });
        }
        if (first < last) {
            // last is one past the end, so the frontmost item is the one before it.
            m.back = first->rank;
            m.front = (last - 1)->rank;
        } else {
            m.back = 0;
            m.front = -1;
        }
    }
}

// Draws one camera's view. Culling and the seen marks do not depend on the device, so visibility
// is known in headless runs too.
void RenderSystem::DrawCamera(Camera& cam, bool first) {
    CameraMath cm = cam.Math();
    Rect view = VisibleWorldBox(cm.ViewProjection());
    bool draw = device_ && batch_ && batch_->Valid();
    // The first camera needs no clear of its own, because BeginFrame has just cleared the whole
    // target.
    if (draw && !first) {
        // Later cameras clear only their own rectangle; the batch wants a clean stencil either way.
        Rect px = cm.PixelRect();
        // glClear ignores the viewport, so the scissor box is what confines it to this camera's
        // rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
                  static_cast<int>(px.height));
        GLbitfield bits = GL_STENCIL_BUFFER_BIT;
        // With any other clear flag the colours drawn by earlier cameras stay underneath.
        if (cam.clearFlags == CameraClearFlags::SolidColor) {
            const Color& c = cam.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClearStencil(0);
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    if (draw) batch_->Begin(cm);
    for (const Item& it : items_) {
        Renderer* r = it.renderer;
        if (!Overlaps(r->bounds_, view)) {
            // Counted per camera: something outside two views adds 2.
            ++stats_.culled;
            continue;
        }
        r->seenThisFrame_ = true;
        ++stats_.drawn;
        // The rank already combines layer, order and group, so the key's layer is a constant 0.
        if (draw) r->Submit(*batch_, SortKey{0, it.rank});
    }
    for (const MaskItem& m : maskItems_) {
        if (!Overlaps(m.mask->bounds_, view)) continue;
        // Marked before the range test, so a mask that limits nothing still counts as visible.
        m.mask->seenThisFrame_ = true;
        if (m.front < m.back) continue;  // limits nothing
        ++stats_.masks;
        if (draw) m.mask->SubmitMask(*batch_, SortKey{0, m.back}, SortKey{0, m.front});
    }
    if (draw) {
        batch_->End();
        stats_.batchDrawCalls += batch_->LastStats().drawCalls;
    }
}

// Collects all changes before calling anyone, because a callback may register or remove renderers
// while the list is being walked.
void RenderSystem::ReportVisibility() {
    changes_.clear();
    for (Renderer* r : renderers_)
        if (r && r->seenThisFrame_ != r->visible_) {
            r->visible_ = r->seenThisFrame_;
            // Held weakly: an earlier callback may destroy this component before its turn.
            changes_.emplace_back(r->weak_from_this(), r->visible_);
        }
    auto tell = [](Object& o, bool visible) {
        if (o.IsDestroyed() || !o.activeInHierarchy() || !o.MayTake(kCbVisibility)) return;
        // By index: a callback may add components.
        for (size_t i = 0; i < o.components().size(); ++i) {
            if (!(o.components()[i]->callbacks() & kCbVisibility)) continue;  // would do nothing
            // A shared reference keeps the component alive while its own callback runs.
            std::shared_ptr<Component> c = o.components()[i];
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (visible)
                CallComponent(*c, "OnBecameVisible", [&] { c->OnBecameVisible(); });
            else
                CallComponent(*c, "OnBecameInvisible", [&] { c->OnBecameInvisible(); });
        }
    };
    for (auto& [weak, visible] : changes_)
        if (auto c = weak.lock(); c && !c->IsDestroyed()) tell(c->gameObject(), visible);
    changes_.clear();
    // Walked by index because a callback may disable a renderer and so append here; such an entry
    // is handled in the same pass.
    for (size_t i = 0; i < pendingInvisible_.size(); ++i)
        if (auto o = pendingInvisible_[i].lock()) tell(*o, false);
    pendingInvisible_.clear();
}

// The steps depend on each other: Compact renumbers slots, Refresh may mark the list dirty,
// Rebuild assigns ranks, and RangeMasks reads those ranks before any camera draws.
void RenderSystem::Draw(World& world) {
    Compact();
    stats_ = {};
    Refresh(world.time().time);
    if (listDirty_) {
        Rebuild();
        stats_.listRebuilt = true;
    }
    RangeMasks();
    stats_.renderers = static_cast<int>(items_.size() + maskItems_.size());

    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    // A lower depth is drawn first; cameras of equal depth keep the order in which they were
    // registered.
    std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cameraOrder_.size());

    if (device_) {
        if (!batch_) batch_ = std::make_unique<SpriteBatch>(*device_);
        Color clear = Color::Black();
        // The first camera's background clears the whole target; with no camera, or another clear
        // flag, it is black.
        if (!cameraOrder_.empty() && cameraOrder_[0]->clearFlags == CameraClearFlags::SolidColor)
            clear = cameraOrder_[0]->backgroundColor;
        device_->BeginFrame(clear);
    }
    for (size_t i = 0; i < cameraOrder_.size(); ++i) DrawCamera(*cameraOrder_[i], i == 0);

    if (device_) {
        PixelSize size = device_->DrawableSize();
        // Overlay passes start with a zero stencil, whatever the cameras left in it.
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        // A copy: a pass may add or remove passes.
        std::vector<OverlayPass> passes;
        passes.reserve(overlays_.size());
        for (const Overlay& o : overlays_) passes.push_back(o.pass);
        for (auto& p : passes) {
            p(*device_, size);
            // A pass may have bound another framebuffer or changed the viewport, so both are
            // restored for the next one.
            device_->BindTarget();
        }
    }
}

// Draws a complete frame without presenting it, saving a screenshot or reporting visibility. The
// seen marks it leaves are reset by the next Refresh.
void RenderSystem::Rehearse(World& world) {
    if (!device_) return;
    Draw(world);
    // A software driver rasterises (and builds its code) only when the work is flushed.
    glFinish();
    GraphicsDevice::ClearErrors();
}

void RenderSystem::OnRender(World& world) {
    Draw(world);
    if (device_) {
        // Has to come before EndFrame: after a swap the back buffer's contents are no longer
        // defined.
        if (!screenshotPath_.empty()) {
            if (!device_->SavePNG(screenshotPath_)) {
                Log::Error("screenshot: could not write " + screenshotPath_);
                ++screenshotFailures_;
            }
            // Cleared on failure too, so each request gets one attempt and the failure count
            // records the miss.
            screenshotPath_.clear();
        }
        // Read after Draw, so draw calls counted by overlay passes are included.
        stats_.drawCalls = device_->DrawCallsThisFrame();
        device_->EndFrame();
    } else if (!screenshotPath_.empty()) {
        Log::Error("screenshot: no graphics device; " + screenshotPath_ + " not written");
        ++screenshotFailures_;
        screenshotPath_.clear();
    }
    // Comes last, so callbacks that change the scene cannot disturb the frame just drawn.
    ReportVisibility();
}

}  // namespace eng
