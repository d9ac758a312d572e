/*
 * Works out UI rectangles from their anchors and keeps them in step with the Transform. Sizes are
 * found by climbing to the nearest rectangle or root canvas; positions come from Layout, which
 * either writes the Transform or reads a changed one back. A child depends on its parents, so the
 * corner and screen queries first run LayoutChain from the top down. Those const queries can
 * therefore change Transforms and anchoredPosition.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace eng {

REGISTER_COMPONENT(RectTransform, FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot), FIELD(anchoredPosition),
                   FIELD(sizeDelta))

namespace {

// A root canvas on this very object: its rectangle is the canvas's, not a layout result.
Canvas* RootCanvasOn(const Object& o) {
    // A nested canvas gives null here and is laid out like an ordinary rectangle.
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

void RectTransform::Awake() {
    // Built from data or by code: a position given to the Transform (and none to anchoredPosition) wins at
    // the first layout; anything done to the Transform after this point is noticed by comparison.
    Vec3 p = transform().localPosition();
    written_ = {p.x, p.y};
    hasWritten_ = true;
    preferTransform_ = (p.x != 0 || p.y != 0) && anchoredPosition == Vec2{};
}

void RectTransform::ParentFrame(Vec2& size, Vec2& pivotOut) const {
    pivotOut = {0.5f, 0.5f};
    for (Object* p = gameObject().parent(); p; p = p->parent()) {
        // The canvas is tested before the RectTransform, so an object with both hands its children
        // the canvas size and a centred pivot, whatever its own anchors say.
        if (Canvas* c = RootCanvasOn(*p)) {
            size = c->size();
            return;
        }
        if (auto* rt = p->GetComponent<RectTransform>()) {
            size = rt->size();
            pivotOut = rt->pivot;
            return;
        }
        // An object without a rectangle passes its parent's through.
    }
    // No rectangle or root canvas above: the whole screen serves as the parent.
    size = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec2 RectTransform::size() const {
    if (Canvas* c = RootCanvasOn(gameObject())) return c->size();
    Vec2 ps, pp;
    ParentFrame(ps, pp);
    // Under a parent 1080 wide, anchors 0 and 1 with a sizeDelta of -40 give 1040. With equal
    // anchors the first term vanishes and sizeDelta is the size itself.
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    Vec2 pv = RootCanvasOn(gameObject()) ? Vec2{0.5f, 0.5f} : pivot;
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference(Vec2 ps, Vec2 pp) const {
    // In the parent's space (origin at its pivot): the anchor box's corner plus pivot times its size.
    Vec2 lo{(anchorMin.x - pp.x) * ps.x, (anchorMin.y - pp.y) * ps.y};
    Vec2 box{(anchorMax.x - anchorMin.x) * ps.x, (anchorMax.y - anchorMin.y) * ps.y};
    // Example in x: a parent 1000 wide with pivot 0.5 and anchors 0.5 to 1 gives lo = 0 and box =
    // 500, so a pivot of 0.5 lands at 250.
    return {lo.x + pivot.x * box.x, lo.y + pivot.y * box.y};
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // The opposite edge must be read before any field changes, since it depends on both. With
    // edges at -50 and 50, a centred pivot and v = -30, the size becomes 80 and the position 10,
    // which leaves the upper edge at 50.
    Vec2 max = offsetMax();
    Vec2 newDelta = max - v;
    anchoredPosition = v + Vec2{newDelta.x * pivot.x, newDelta.y * pivot.y};
    sizeDelta = newDelta;
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    Vec2 newDelta = v - min;
    anchoredPosition = min + Vec2{newDelta.x * pivot.x, newDelta.y * pivot.y};
    sizeDelta = newDelta;
}

void RectTransform::Layout(Vec2 ps, Vec2 pp) const {
    if (RootCanvasOn(gameObject())) return;  // the canvas drives this Transform
    Transform& t = transform();
    Vec3 lp = t.localPosition();
    Vec2 cur{lp.x, lp.y};
    Vec2 ref = AnchorReference(ps, pp);
    // A position other than the one the last layout left means something else moved the Transform,
    // and that move wins over anchoredPosition. With ref.x = 5 and the Transform moved to x = 30,
    // anchoredPosition.x becomes 25.
    bool moved = hasWritten_ && !(cur == written_);
    auto* self = const_cast<RectTransform*>(this);
    if (moved || preferTransform_) {
        self->anchoredPosition = cur - ref;
    } else {
        Vec2 want = ref + anchoredPosition;
        // Depth is not part of the layout and is passed through unchanged.
        if (!(want == cur)) t.SetLocalPosition(Vec3(want, lp.z));
        cur = want;
    }
    preferTransform_ = false;
    // Recorded on both paths; otherwise the next layout would take this one's own write for an
    // outside move.
    written_ = cur;
    hasWritten_ = true;
}

void RectTransform::LayoutChain() const {
    // Collected from the object upwards and laid out in reverse, because a rectangle's world
    // position needs its ancestors settled first. The climb ends at the root canvas, whose
    // Transform is driven before its children are laid out.
    std::vector<const RectTransform*> chain;
    for (Object* o = &gameObject(); o; o = o->parent()) {
        if (RootCanvasOn(*o)) {
            o->GetComponent<Canvas>()->DriveTransform();
            break;
        }
        if (auto* rt = o->GetComponent<RectTransform>()) chain.push_back(rt);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Vec2 ps, pp;
        (*it)->ParentFrame(ps, pp);
        (*it)->Layout(ps, pp);
    }
}

Canvas* RectTransform::canvas() const {
    // The climb goes on past the first hit, so with nested canvases the outermost one is returned.
    Canvas* found = nullptr;
    for (Object* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

Affine2 RectTransform::LocalToScreen() const {
    LayoutChain();
    const Affine2& world = transform().localToWorld();
    Canvas* c = canvas();
    if (!c) return world;
    // Read from right to left: own space to world, world to the canvas's own space, then to
    // pixels. Passing through the canvas's space cancels the pose of whatever the canvas sits
    // under. Without a canvas, the world matrix is returned as it is.
    return c->CanvasToScreen() * c->transform().worldToLocal() * world;
}

void RectTransform::GetWorldCorners(Vec2 (&out)[4]) const {
    // Has to come before the matrix is read, or the corners could show positions from before the
    // latest change.
    LayoutChain();
    Rect r = rect();
    const Affine2& m = transform().localToWorld();
    out[0] = m.Apply(r.min());
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply(r.max());
    out[3] = m.Apply({r.x + r.width, r.y});
}

void RectTransform::GetScreenCorners(Vec2 (&out)[4]) const {
    Affine2 m = LocalToScreen();
    Rect r = rect();
    out[0] = m.Apply(r.min());
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply(r.max());
    out[3] = m.Apply({r.x + r.width, r.y});
}

Rect RectTransform::screenRect() const {
    Vec2 c[4];
    GetScreenCorners(c);
    // All four corners are compared because under rotation any of them can be the extreme one.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform* RectTransform::AddTo(Object& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition,
                                    Vec2 sizeDelta) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = sizeDelta;
    return rt;
}

}  // namespace eng
