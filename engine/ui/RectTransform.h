#pragma once
// The layout rectangle of a UI object, next to its Transform. Anchors are fractions of the parent's
// rectangle (the parent's RectTransform, or the canvas); the pivot is the fraction of this rectangle that
// sits at the object's position:
//   anchor box  = parent rect between anchorMin and anchorMax
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box's point at `pivot` + anchoredPosition
// The Transform's local position is kept equal to the pivot point (relative to the parent's pivot), so
// Transform positions, rotation and scale work on UI objects as on any other. Code may move a UI object
// either way: set anchoredPosition, or set the Transform's position (the next layout reads it back into
// anchoredPosition). In scene files give UI objects anchoredPosition, not "position".
//
// Units are canvas units (see Canvas); world positions under a root canvas are screen pixels.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void Awake() override;

    // The rectangle in its own space, relative to the pivot (x, y: lower-left corner), in canvas units.
    // Gives `o` a rectangle (pivot at its centre), for UI built in code.
    static RectTransform* AddTo(Object& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition,
                                Vec2 sizeDelta);

    Rect rect() const;
    Vec2 size() const;
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Edges relative to the anchors: offsetMin = lower-left corner minus the anchor box's, offsetMax likewise
    // for the upper-right. Setting them keeps the other edges where they are.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The four corners in world space (screen pixels under a root canvas), in the order bottom-left,
    // top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 (&out)[4]) const;
    // The same corners in screen pixels whatever the canvas sits under, and their bounding box.
    void GetScreenCorners(Vec2 (&out)[4]) const;
    Rect screenRect() const;
    // Own space (relative to the pivot) to screen pixels, after bringing the layout up to date.
    Affine2 LocalToScreen() const;

    // The root canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

    // Layout: keeps the Transform's local position and anchoredPosition in step, given the parent's size and
    // pivot. The UI system calls it top-down every frame; the queries above call it along their chain.
    void Layout(Vec2 parentSize, Vec2 parentPivot) const;
    // The parent's size and pivot as this object's layout sees them.
    void ParentFrame(Vec2& size, Vec2& pivot) const;

private:
    Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const;
    void LayoutChain() const;
    mutable Vec2 written_{};  // the Transform's local position as the last layout left it
    mutable bool hasWritten_ = false;
    mutable bool preferTransform_ = false;  // the first layout reads the Transform (set at Awake)
};

}  // namespace eng
