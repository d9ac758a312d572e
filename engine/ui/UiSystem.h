#pragma once
// Draws the UI and routes pointers to it.
//
// Drawing: every enabled root Canvas in sortingOrder (ties by creation), each tree parents first and
// siblings in order, through one SpriteBatch in screen pixels (origin bottom-left). The render system calls
// Draw as an overlay pass after the world; without one, the program calls it once a frame.
//
// Pointers (touches and the mouse, in screen pixels): the input system feeds each change through
// ProcessPointer. A pointer that goes down on a raycast target (the top-most under it) belongs to the UI for
// its whole gesture: IsPointerOverUI(id) reads true until the frame after it lifts, so the game's touch
// handling skips it. If that target is (inside) a Button, the button shows its pressed look while the
// pointer stays over it, and Press() runs when the pointer lifts over it. Graphics that are invisible (alpha
// 0, also through a CanvasGroup) or under a group that does not block raycasts let pointers through.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/ui/UiDrawContext.h"

namespace eng {

class Button;
class InputState;
class Canvas;
class Graphic;
class SpriteBatch;
class TextRenderer;

enum class PointerPhase { Began, Moved, Ended, Canceled };

class UiSystem : public WorldSystem {
public:
    static constexpr int kMousePointerId = -1;

    explicit UiSystem(World& world);
    ~UiSystem() override;
    int order() const override { return 100; }
    void OnFrameEnd(World&) override;

    // Draws every canvas into the bound target of `size` pixels; also updates Screen's size to it.
    void Draw(GraphicsDevice& device, PixelSize size);

    // One pointer change. Moved may be fed every frame (also when the pointer stands still).
    void ProcessPointer(int id, Vec2 screenPos, PointerPhase phase);
    // Feeds every touch of a polled frame (the mouse arrives as a touch too); hook it to the input system's
    // onPolled.
    void Feed(const InputState& input);
    // The pointer's current gesture began on the UI (true through the frame in which it ends).
    bool IsPointerOverUI(int id) const;
    // The pointers IsPointerOverUI answers true for.
    std::vector<int> ConsumedTouches() const;
    // The top-most raycast target under a screen point, or null.
    Graphic* Raycast(Vec2 screenPos);
    // The screen centre of the first laid-out element (RectTransform under an active canvas) with this object
    // name, preferring one whose Button may be pressed; nullopt when none is active.
    std::optional<Vec2> ElementCentre(std::string_view name);

    // Keyboard and game-controller walking of the buttons: Up, Down or Confirm shows a focus on the button
    // nearest the screen's centre; the arrows then move it to the nearest button that way (only buttons a
    // tap would reach, so a modal window keeps the focus inside it); Confirm presses it. A touch or click
    // takes the focus away. Left and Right alone never start it, so steering in a level shows no focus.
    void Navigate(const InputState& input);
    // The button with the focus, or null.
    Button* Focused() const;

    // Sprites by name for Image (default: the sprite library, so the UI shares the world's atlas pages).
    void SetSpriteResolver(UiSpriteResolver resolver);
    UiSprite ResolveSprite(const std::string& name) { return resolver_(name); }

    struct Stats {
        int graphics = 0;   // drawn last frame
        int drawCalls = 0;  // of the UI pass
    };
    const Stats& LastStats() const { return stats_; }

    // Called by Canvas when it is enabled or disabled.
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // The root canvases that draw, bottom first.
    std::vector<Canvas*> DrawOrder() const;

private:
    struct Node {
        Object* object = nullptr;
        Graphic* graphic = nullptr;
        Affine2 hit;   // own space to screen, as laid out
        Affine2 draw;  // the same with pressed-look scaling
        Rect local;
        float alpha = 1;
        float canvasScale = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    struct Element {
        Object* object = nullptr;
        Vec2 centre;  // screen pixels
        bool pressable = false;
    };
    struct Frame {
        Affine2 toScreen;  // world to screen for this canvas
        Affine2 visual;
        Vec2 parentSize, parentPivot;
        float alpha = 1;
        float canvasScale = 1;
        bool blocksRaycasts = true;
        bool interactable = true;
    };
    struct Pointer {
        bool down = false;
        bool consumed = false;
        Ref<Button> pressed;
    };
    void Collect();
    void Visit(Object& o, Frame f, bool isRoot);
    const Node* HitNode(Vec2 screenPos);
    Button* ButtonFor(const Node& n) const;
    UiSprite LoadSprite(const std::string& name);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<Node> nodes_;
    std::vector<Element> elements_;
    bool collectElements_ = false;
    std::map<int, Pointer> pointers_;
    Ref<Button> focused_;
    std::unique_ptr<SpriteBatch> batch_;
    GraphicsDevice* batchDevice_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    UiSpriteResolver resolver_;
    Stats stats_;
};

}  // namespace eng
