#pragma once
// A UI text: one or more lines in the default font, aligned in its rectangle (left / centre / right by
// top / middle / bottom), wrapped at spaces to the rectangle's width, with an optional outline. Sizes are
// canvas units; glyphs are rendered at the canvas's pixel scale so they stay sharp at any resolution.
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels should not swallow touches meant for the game

    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color outlineColor = Color(0, 0, 0, 0.5f);
    float outlineWidth = 0;  // canvas units; 0 = no outline
    bool wrap = true;        // break lines at spaces to fit the width
    float lineSpacing = 1;

    void Draw(UiDrawContext& ctx, const UiPlacement& at) override;

    // The lines as the last draw laid them out (for tests and layout code).
    const std::vector<std::string>& lines() const { return layout_.lines; }

private:
    struct Layout {
        std::string text;
        int pixelSize = 0;
        int wrapPixels = -1;
        std::vector<std::string> lines;
        std::vector<int> widths;
    };
    void Relayout(TextRenderer& tr, int pixelSize, int wrapPixels);
    Layout layout_;
};

}  // namespace eng
