#pragma once
// Tints a level item and everything under it in the current theme's colours when it starts; the alpha
// designed in the editor survives. Portals take their own two theme colours on five named children.
#include "engine/anim/Gradient.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

enum class ColorItem : int { PS_BG = 0, GAME_ELEMENTS = 1, PORTAL = 2, UI_ITEMS = 3 };

template <>
struct eng::EnumNames<ColorItem> {
    static constexpr const char* names[] = {"PS_BG", "GAME_ELEMENTS", "PORTAL", "UI_ITEMS"};
};

class ColorGameItems : public eng::Component {
public:
    ColorItem gameItem = ColorItem::GAME_ELEMENTS;

    const eng::Color& fillColor() const { return fillColor_; }
    // The fill colour of the item on that object, white when it has no item tint.
    static eng::Color FillOf(const eng::Object& o);
    // Tints go and its whole subtree, depth first: particle effects (their start colour, or for PS_BG their
    // colour over lifetime), sprites and images.
    void RecursiveTint(eng::Object& go);

    void Start() override;

private:
    eng::Color fillColor_;
    eng::Gradient psBg_;
};
