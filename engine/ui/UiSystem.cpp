/*
 * Flattens the active canvases into nodes_, a list running from back to front that serves both
 * drawing and hit tests. Collect rebuilds it for each draw and each query, with Visit walking
 * every canvas tree and handing inherited state down in a Frame. Draw reads the list forwards and
 * HitNode backwards, so the graphic painted last is hit first. A pointer's state lives in
 * pointers_ from its first event until OnFrameEnd drops it once it is up. A Node pointer is good
 * only until the next Collect.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/data/Assets.h"
#include "engine/input/InputState.h"
#include "engine/render/Mat4.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace eng {
namespace {

// Texts come and go (counters, timers): past this many cached line images, start the cache afresh.
constexpr size_t kMaxTextTextures = 512;

// Returns the first asset root that has a fonts folder, not that folder itself, and an empty
// string when none has. The error_code overload makes a failed lookup count as "no" instead of
// throwing.
std::string FontAssetsDir() {
    std::error_code ec;
    for (const auto& root : Assets::Roots())
        if (std::filesystem::is_directory(root / "fonts", ec)) return root.string();
    return "";
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    resolver_ = [this](const std::string& name) { return LoadSprite(name); };
}

// Defined here because the unique_ptr members need SpriteBatch and TextRenderer as complete types
// to delete them.
UiSystem::~UiSystem() = default;

// Adding a canvas twice has no effect, so it is never drawn twice. The list does not own its
// canvases: each must be removed before it is destroyed.
void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
}

std::vector<Canvas*> UiSystem::DrawOrder() const {
    std::vector<Canvas*> out;
    // Nested canvases are left out because Visit reaches them through their root.
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !c->IsDestroyed() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // The id settles ties, so the order does not depend on which canvas was enabled first.
        return a->gameObject().id() < b->gameObject().id();
    });
    return out;
}

// An empty resolver brings back the sprite library, so resolver_ can be called at any time.
void UiSystem::SetSpriteResolver(UiSpriteResolver resolver) {
    if (resolver) {
        resolver_ = std::move(resolver);
    } else {
        resolver_ = [this](const std::string& name) { return LoadSprite(name); };
    }
}

UiSprite UiSystem::LoadSprite(const std::string& name) {
    UiSprite s;
    auto sprite = SpriteLibrary::Get().Find(name);  // a missing one is logged there, once
    if (!sprite) return s;
    s.texture = sprite->texture();
    if (!s.texture) return s;
    s.uv = sprite->uv();
    s.pixelSize = {sprite->rect().width, sprite->rect().height};
    s.pivot = sprite->pivot();
    s.pixelsPerUnit = sprite->pixelsPerUnit();
    return s;
}

// Adds a parent's node before its children's, which is what puts nodes_ in back-to-front order.
// The frame is taken by value, so a change made by a group or button reaches its own subtree but
// not its siblings.
void UiSystem::Visit(Object& o, Frame f, bool isRoot) {
    if (!o.activeInHierarchy() || o.IsDestroyed()) return;
    // A disabled nested canvas hides its whole subtree. The root was already checked by DrawOrder.
    if (!isRoot)
        if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;

    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // A group that ignores its parents replaces the inherited values, any other combines with
        // them: alpha 0.5 under 0.5 gives 0.25, or 0.5 when ignoring.
        if (g->ignoreParentGroups) {
            f.alpha = g->alpha;
            f.interactable = g->interactable;
            f.blocksRaycasts = g->blocksRaycasts;
        } else {
            f.alpha *= g->alpha;
            f.interactable = f.interactable && g->interactable;
            f.blocksRaycasts = f.blocksRaycasts && g->blocksRaycasts;
        }
    }

    // An object without a RectTransform hands its parent's size and pivot on to its children
    // unchanged.
    Vec2 size = f.parentSize, pivot = f.parentPivot;
    if (isRoot) {
        pivot = {0.5f, 0.5f};
    } else if (auto* rt = o.GetComponent<RectTransform>()) {
        // Has to run before localToWorld() is read below.
        rt->Layout(f.parentSize, f.parentPivot);
        // The anchors' share of the parent plus sizeDelta: parent width 800, anchors 0.25 to 0.75
        // and sizeDelta 20 give 420.
        size = {f.parentSize.x * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x,
                f.parentSize.y * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y};
        pivot = rt->pivot;
    }

    Affine2 hit = f.toScreen * o.transform().localToWorld();
    Button* button = o.GetComponent<Button>();
    if (collectElements_ && !isRoot && o.GetComponent<RectTransform>()) {
        Element e;
        e.object = &o;
        // Own space has its origin at the pivot, so a 200 x 100 element with pivot (0, 0) has its
        // centre at (100, 50).
        e.centre = hit.Apply({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
        // Says only that the button is enabled and interactable; whether something covers it is
        // not looked at here.
        e.pressable = button && button->enabled() && button->interactable && f.interactable;
        elements_.push_back(e);
    }
    if (auto* b = button; b && b->enabled()) {
        b->ApplyLook(f.interactable);
        float s = b->LookScale();
        if (s != 1.0f) {
            Vec2 p = hit.Apply({0, 0});
            // Scales about the button's pivot on screen: with s 0.9 and p.x 100, the point 100
            // maps to 10 + 90 = 100. Only `visual` changes, not `hit`, so a button that shrinks
            // when pressed does not slip out from under a finger at its edge.
            f.visual = f.visual * Affine2::TRS(p * (1 - s), 0, {s, s});
        }
    }

    if (auto* g = o.GetComponent<Graphic>(); g && g->enabled()) {
        Node n;
        n.object = &o;
        n.graphic = g;
        n.hit = hit;
        n.draw = f.visual * hit;
        // For size 200 x 100 and a centred pivot this is (-100, -50, 200, 100).
        n.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        n.alpha = f.alpha;
        n.canvasScale = f.canvasScale;
        n.blocksRaycasts = f.blocksRaycasts;
        n.interactable = f.interactable;
        nodes_.push_back(n);
    }

    f.parentSize = size;
    f.parentPivot = pivot;
    for (Transform* child : o.transform().children()) Visit(child->gameObject(), f, false);
}

void UiSystem::Collect() {
    nodes_.clear();
    elements_.clear();
    for (Canvas* c : DrawOrder()) {
        // Comes first, because the lines below read the canvas's transform, size and scale.
        c->DriveTransform();
        Frame f;
        // worldToLocal() takes out the canvas's own place in the world, so Visit can multiply by
        // each object's localToWorld() directly.
        f.toScreen = c->CanvasToScreen() * c->transform().worldToLocal();
        f.parentSize = c->size();
        f.parentPivot = {0.5f, 0.5f};
        f.canvasScale = c->ScaleFactor();
        Visit(c->gameObject(), f, true);
    }
}

void UiSystem::Draw(GraphicsDevice& device, PixelSize size) {
    // Cleared before the early returns, so a skipped draw reports zeros.
    stats_ = {};
    if (size.width <= 0 || size.height <= 0) return;
    if (Screen::width() != size.width || Screen::height() != size.height)
        Screen::SetSize(size.width, size.height);
    // A batch is tied to the device it was made with, so another device gets a new one.
    if (!batch_ || batchDevice_ != &device) {
        batch_ = std::make_unique<SpriteBatch>(device);
        batchDevice_ = &device;
    }
    if (!batch_->Valid()) return;
    if (!text_) text_ = std::make_unique<TextRenderer>("", FontAssetsDir());

    Collect();
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    batch_->Begin(Mat4::Ortho(0, w, 0, h), Rect{0, 0, w, h});
    UiDrawContext ctx{*batch_, text_.get(), &resolver_, 1};
    for (const Node& n : nodes_) {
        // One context serves all nodes, but canvases can differ in scale, so it is set for each.
        ctx.canvasScale = n.canvasScale;
        n.graphic->Draw(ctx, UiPlacement{n.draw, n.local, n.alpha});
    }
    batch_->End();
    stats_.graphics = static_cast<int>(nodes_.size());
    stats_.drawCalls = batch_->LastStats().drawCalls;
    // Safe now: the batch has drawn, nothing holds the line images any more.
    text_->Trim(kMaxTextTextures);
}

// Collects afresh, so a hit follows the layout as it is now, not as last drawn. The result points
// into nodes_.
const UiSystem::Node* UiSystem::HitNode(Vec2 p) {
    Collect();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.graphic->raycastTarget || !n.blocksRaycasts) continue;
        if (n.graphic->color.a * n.alpha <= 0) continue;
        // Takes the point back into the graphic's own space, where `local` is an upright rectangle
        // even if the graphic is rotated.
        if (n.graphic->HitTest(n.hit.Inverse().Apply(p), n.local)) return &n;
    }
    return nullptr;
}

std::optional<Vec2> UiSystem::ElementCentre(std::string_view name) {
    // Named elements are only gathered for a press, never on an ordinary frame.
    collectElements_ = true;
    Collect();
    collectElements_ = false;
    // The first pressable match wins at once; otherwise the first match of any kind in tree order
    // is the fallback.
    const Element* found = nullptr;
    for (const Element& e : elements_) {
        if (e.object->name() != name) continue;
        if (e.pressable) return e.centre;
        if (!found) found = &e;
    }
    if (found) return found->centre;
    return std::nullopt;
}

Graphic* UiSystem::Raycast(Vec2 screenPos) {
    const Node* n = HitNode(screenPos);
    return n ? n->graphic : nullptr;
}

// Climbs from the hit graphic to the nearest enabled button, so touching a label or icon inside a
// button counts as touching the button. A button that is not interactable is still returned, so
// callers check that themselves. The climb ends at the root canvas, after looking for a button on
// it too.
Button* UiSystem::ButtonFor(const Node& n) const {
    for (Object* o = n.object; o; o = o->parent()) {
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return b;
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

void UiSystem::ProcessPointer(int id, Vec2 pos, PointerPhase phase) {
    Pointer& p = pointers_[id];
    // `pressed` is a Ref, so a button destroyed during the gesture reads as null and is skipped.
    auto release = [&] {
        if (Button* b = p.pressed.get()) b->SetPressed(false);
        p.pressed.reset();
    };
    // The button under the pointer now, and whether it may be pressed.
    auto buttonUnder = [&](bool& usable) -> Button* {
        usable = false;
        const Node* n = HitNode(pos);
        if (!n) return nullptr;
        Button* b = ButtonFor(*n);
        usable = b && b->interactable && n->interactable;
        return b;
    };
    switch (phase) {
        case PointerPhase::Began: {
            release();  // a lift we never heard of
            const Node* n = HitNode(pos);
            p.down = true;
            // Any raycast target claims the pointer, button or not. The claim is decided here
            // alone: sliding on or off the UI later does not change it.
            p.consumed = n != nullptr;
            if (n) {
                Button* b = ButtonFor(*n);
                if (b && b->interactable && n->interactable) {
                    p.pressed = b->ref<Button>();
                    b->SetPressed(true);
                }
            }
            break;
        }
        case PointerPhase::Moved: {
            // A pointer that is not down, such as a hovering mouse, presses nothing.
            if (!p.down) break;
            if (Button* b = p.pressed.get()) {
                bool usable;
                // Sliding off only lifts the look; p.pressed stays, so sliding back presses the
                // same button again. `usable` is read after buttonUnder has set it, as && runs
                // left to right.
                b->SetPressed(buttonUnder(usable) == b && usable);
            }
            break;
        }
        case PointerPhase::Ended: {
            // Kept in a local, and tested against the pointer's position, before release() clears
            // p.pressed.
            Button* b = p.pressed.get();
            bool over = false;
            if (b) {
                bool usable;
                over = buttonUnder(usable) == b && usable;
            }
            release();
            p.down = false;
            // Listeners may do anything (load a scene, destroy this button): run last.
            if (over) b->Press();
            break;
        }
        case PointerPhase::Canceled:
            // Drops the press without calling Press().
            release();
            p.down = false;
            break;
    }
}

Button* UiSystem::Focused() const {
    return focused_.get();
}

void UiSystem::Navigate(const InputState& input) {
    const bool up = input.KeyPressed(InputKey::Up), down = input.KeyPressed(InputKey::Down),
               left = input.KeyPressed(InputKey::Left), right = input.KeyPressed(InputKey::Right),
               confirm = input.KeyPressed(InputKey::Confirm);
    if (!(up || down || left || right || confirm)) return;
    if (!focused_ && !(up || down || confirm)) return;

    // The buttons a tap would reach now, with their centres.
    collectElements_ = true;
    Collect();
    collectElements_ = false;
    struct Target {
        Button* button;
        Vec2 centre;
    };
    std::vector<Target> targets;
    for (const Element& e : elements_) {
        if (!e.pressable) continue;
        auto* b = e.object->GetComponent<Button>();
        const Node* n = HitNode(e.centre);
        if (!b || !n || ButtonFor(*n) != b) continue;
        targets.push_back({b, e.centre});
    }
    Button* current = focused_.get();
    auto at =
        std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.button == current; });
    // This branch returns before Confirm is looked at, so a Confirm that brings up the focus does
    // not also press the button.
    if (at == targets.end()) {
        // No focus yet, or it went (another screen, a window closed): start from the middle of the screen.
        if (current) current->SetFocused(false);
        focused_.reset();
        if (targets.empty()) return;
        Vec2 middle{Screen::width() * 0.5f, Screen::height() * 0.5f};
        auto best = std::min_element(targets.begin(), targets.end(), [&](const Target& a, const Target& b) {
            return (a.centre - middle).SqrLength() < (b.centre - middle).SqrLength();
        });
        best->button->SetFocused(true);
        focused_ = best->button->ref<Button>();
        return;
    }
    if (confirm) {
        current->Press();
        return;
    }
    // One direction per call, up first, then down, left and right; y grows upwards.
    Vec2 dir = up ? Vec2{0, 1} : down ? Vec2{0, -1} : left ? Vec2{-1, 0} : Vec2{1, 0};
    const Target* next = nullptr;
    float bestScore = 0;
    for (const Target& t : targets) {
        if (t.button == current) continue;
        Vec2 d = t.centre - at->centre;
        // `along` is the distance in the pressed direction and `across` the distance to the side
        // of it. Buttons behind, level or no more than a pixel ahead are passed over.
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.0f) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over nearer buttons far to the side.
        float score = along + 2.0f * across;
        if (!next || score < bestScore) {
            next = &t;
            bestScore = score;
        }
    }
    // Nothing lies that way: the focus stays where it is.
    if (!next) return;
    current->SetFocused(false);
    next->button->SetFocused(true);
    focused_ = next->button->ref<Button>();
}

void UiSystem::Feed(const InputState& input) {
    // A finger or the mouse on the screen ends keyboard walking.
    if (Button* f = focused_.get(); f && !input.touches().empty()) {
        f->SetFocused(false);
        focused_.reset();
    }
    Navigate(input);
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                ProcessPointer(t.fingerId, t.position, PointerPhase::Began);
                break;
            case TouchPhase::Moved:
                ProcessPointer(t.fingerId, t.position, PointerPhase::Moved);
                break;
            case TouchPhase::Ended:
                ProcessPointer(t.fingerId, t.position, PointerPhase::Ended);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

bool UiSystem::IsPointerOverUI(int id) const {
    // Uses find, not [], so asking about an unknown pointer answers false without creating an
    // entry.
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.consumed;
}

std::vector<int> UiSystem::ConsumedTouches() const {
    std::vector<int> out;
    for (const auto& [id, p] : pointers_)
        if (p.consumed) out.push_back(id);
    return out;
}

void UiSystem::OnFrameEnd(World&) {
    // Lifted pointers stay until here so that IsPointerOverUI still answers true in the frame they
    // end. This also clears entries made by a Moved that had no Began.
    std::erase_if(pointers_, [](const auto& kv) { return !kv.second.down; });
}

}  // namespace eng
