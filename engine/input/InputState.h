#pragma once
// The input of one frame, as the game polls it: touches, the mouse, and the few keys the game reads.
//
// Sources (the SDL translator, an input script) write into it after BeginFrame(); the game reads it for the
// rest of the frame. Edges (a touch's Began / Ended phase, a button's down / up) last exactly one frame. A
// change that would undo a change made earlier in the same frame (a touch lifted in the frame it began, a key
// released in the frame it went down) is held back to the next frame, so no tap is ever lost between polls.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended };
const char* TouchPhaseName(TouchPhase p);

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
    constexpr bool operator==(const Touch&) const = default;
};

// Left/Right steer in a level; Up/Down/Confirm (with Left/Right) walk the menus.
enum class InputKey { Back, Left, Right, Up, Down, Confirm };
constexpr int kInputKeyCount = 6;
// "back", "left", "right", "up", "down", "confirm"
const char* InputKeyName(InputKey k);
std::optional<InputKey> InputKeyFromName(std::string_view name);

class InputState {
public:
    // ---- read by the game ----
    // In the order the fingers went down; a lifted finger stays one frame with phase Ended.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* FindTouch(int fingerId) const;

    Vec2 mousePosition() const { return mousePosition_; }          // screen pixels, origin bottom-left
    bool MouseHeld() const { return !hidden_ && mouse_.held; }     // primary button
    bool MouseDown() const { return !hidden_ && mouse_.pressed; }  // went down this frame
    bool MouseUp() const { return !hidden_ && mouse_.released; }   // went up this frame

    bool KeyHeld(InputKey k) const { return !hidden_ && keys_[Index(k)].held; }
    bool KeyPressed(InputKey k) const { return !hidden_ && keys_[Index(k)].pressed; }
    bool KeyReleased(InputKey k) const { return !hidden_ && keys_[Index(k)].released; }
    // For the rest of this frame the keys and the mouse button read as up (something on top of the game,
    // such as a full-screen ad, has them); their real state goes on underneath.
    void HideButtonsThisFrame() { hidden_ = true; }

    // The window's focus: lost while the player is away (another window in front, minimised, the app in
    // the background). The edges last one frame, like a key's.
    bool HasFocus() const { return !away_.held; }
    bool FocusLost() const { return away_.pressed; }
    bool FocusGained() const { return away_.released; }

    // ---- written by input sources ----
    // Starts a new frame: drops Ended touches, turns Began / Moved into Stationary, clears button edges, then
    // applies the changes held back from the previous frame.
    void BeginFrame();
    // Puts a finger down (Began), or moves it if it is already down.
    void TouchDown(int fingerId, Vec2 position);
    // Moves a finger that is down (Moved when the position changes); ignored for a finger that is not down.
    void TouchMove(int fingerId, Vec2 position);
    // Lifts a finger (Ended, at its last position); ignored for a finger that is not down.
    void TouchUp(int fingerId);
    void SetMousePosition(Vec2 position) { mousePosition_ = position; }
    void SetMouseButton(bool down) { Change(mouse_, down); }
    void SetKey(InputKey k, bool down) { Change(keys_[Index(k)], down); }
    void SetFocus(bool focused) { Change(away_, !focused); }
    // Lifts every finger and releases every button through the normal phases (e.g. when focus is lost).
    void ReleaseAll();
    // Forgets everything at once: no touches, nothing held, nothing pending.
    void Clear();

private:
    struct Button {
        bool held = false, pressed = false, released = false;
        std::vector<bool> pending;  // held-back changes, oldest first
    };
    enum class TouchOp { Down, Move, Up };
    struct PendingTouch {
        int fingerId;
        TouchOp op;
        Vec2 position;
    };

    static size_t Index(InputKey k) { return static_cast<size_t>(k); }
    static void Change(Button& b, bool down);
    static bool TryChange(Button& b, bool down);
    static void Advance(Button& b);
    void QueueOrApply(int fingerId, TouchOp op, Vec2 position);
    bool TryTouch(int fingerId, TouchOp op, Vec2 position);
    Touch* Find(int fingerId);

    std::vector<Touch> touches_;
    std::vector<PendingTouch> pendingTouches_;
    Vec2 mousePosition_;
    Button mouse_;
    std::array<Button, kInputKeyCount> keys_;
    Button away_;  // held while the window has no focus
    bool hidden_ = false;
};

}  // namespace eng
