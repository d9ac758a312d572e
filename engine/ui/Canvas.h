#pragma once
// A screen-space overlay canvas: the root of a UI tree, drawn over the world. Its rectangle is the whole
// screen in canvas units; with ScaleWithScreenSize one unit is one pixel of the reference resolution, so a
// layout made for 1080x1920 looks the same at 540x960.
//
// Canvases draw in sortingOrder (higher on top; ties by creation). Inside a canvas, parents draw before
// children and siblings in order. A canvas inside another canvas is part of its parent's tree (drawn in
// hierarchy order, its sortingOrder unused); disabling either Canvas component hides its tree.
//
// The root canvas object's Transform is driven: its position is the screen centre and its scale the scale
// factor, so world positions of UI objects under it are screen pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// How ScaleWithScreenSize meets a screen of another shape: MatchWidthOrHeight blends the two ratios;
// Expand keeps the whole reference area on screen (the smaller ratio), so a portrait layout stays whole in a
// landscape or 4:3 window; Shrink fills the screen with it (the larger ratio).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // MatchWidthOrHeight only. 0: scale by width, 1: by height, in between: a logarithmic blend of both.
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1;  // ConstantPixelSize only

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas rectangle in canvas units.
    Vec2 size() const;
    // Canvas space (origin at the canvas centre, canvas units) to screen pixels.
    Affine2 CanvasToScreen() const;
    // No Canvas above it in the hierarchy.
    bool isRootCanvas() const;
    // Sets the driven Transform of a root canvas (called by the UI system before layout).
    void DriveTransform();
};

}  // namespace eng
