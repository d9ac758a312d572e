#pragma once
// Builders for small UI trees in tests.
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

struct Layout {
    eng::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 pos{0, 0};
    eng::Vec2 size{100, 100};
};

// A canvas where one canvas unit is one pixel (ConstantPixelSize 1).
inline eng::Canvas* PixelCanvas(eng::World& w, int sortingOrder = 0) {
    auto* o = w.CreateObject("canvas");
    auto* c = o->AddComponent<eng::Canvas>();
    c->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    c->sortingOrder = sortingOrder;
    return c;
}

inline eng::RectTransform* Rect(eng::World& w, eng::Object* parent, const Layout& l,
                                const char* name = "ui") {
    auto* o = w.CreateObject(name, parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.pos;
    rt->sizeDelta = l.size;
    return rt;
}

// A plain coloured rectangle.
inline eng::Image* Box(eng::World& w, eng::Object* parent, const Layout& l, eng::Color c,
                       const char* name = "box") {
    auto* img = Rect(w, parent, l, name)->gameObject().AddComponent<eng::Image>();
    img->color = c;
    return img;
}

// A box at (x, y) (lower-left corner, pixels under a PixelCanvas) of size (sx, sy).
inline Layout At(float x, float y, float sx, float sy) {
    Layout l;
    l.anchorMin = l.anchorMax = {0, 0};
    l.pivot = {0, 0};
    l.pos = {x, y};
    l.size = {sx, sy};
    return l;
}

inline eng::UiSystem* Ui(eng::World& w) {
    return w.EnsureSystem<eng::UiSystem>(w);
}

}  // namespace uitest
