/*
 * Turns raw up, down and move calls into per-frame phases and edges. Each change is tried at once;
 * one that would hide an edge of the current frame goes into a queue, and BeginFrame retries the
 * queues after clearing the old edges. Mouse button, keys and focus share the Button logic, while
 * touches have a parallel version with one queue for all fingers. Sources must therefore write
 * after BeginFrame, or their edges are wiped before the game polls them.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace eng {

const char* TouchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
    }
    return "?";
}

const char* InputKeyName(InputKey k) {
    switch (k) {
        case InputKey::Back:
            return "back";
        case InputKey::Left:
            return "left";
        case InputKey::Right:
            return "right";
        case InputKey::Up:
            return "up";
        case InputKey::Down:
            return "down";
        case InputKey::Confirm:
            return "confirm";
    }
    return "?";
}

std::optional<InputKey> InputKeyFromName(std::string_view name) {
    // Needs the enumerators to run from 0 to kInputKeyCount - 1 without gaps. Matching is exact,
    // including case.
    for (int i = 0; i < kInputKeyCount; ++i)
        if (name == InputKeyName(static_cast<InputKey>(i))) return static_cast<InputKey>(i);
    return std::nullopt;
}

const Touch* InputState::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch* InputState::Find(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// True means the change is settled, even if it did nothing; false means the caller must keep it
// for a later frame.
bool InputState::TryChange(Button& b, bool down) {
    if (down == b.held) return true;
    // Undoing this frame's edge would hide it from the game: wait for the next frame.
    if (down ? b.released : b.pressed) return false;
    b.held = down;
    (down ? b.pressed : b.released) = true;
    return true;
}

void InputState::Change(Button& b, bool down) {
    // Once something waits, later changes must queue behind it. For down, up, down in one frame
    // the up is blocked; tried directly, the second down would find the key still held and vanish.
    // Queued, the up shows next frame and the down the frame after.
    if (!b.pending.empty() || !TryChange(b, down)) b.pending.push_back(down);
}

void InputState::Advance(Button& b) {
    // The edges are cleared first because TryChange refuses a change on account of them.
    b.pressed = b.released = false;
    size_t done = 0;
    while (done < b.pending.size() && TryChange(b, b.pending[done])) ++done;
    b.pending.erase(b.pending.begin(), b.pending.begin() + static_cast<std::ptrdiff_t>(done));
}

bool InputState::TryTouch(int fingerId, TouchOp op, Vec2 position) {
    Touch* t = Find(fingerId);
    bool down = t && t->phase != TouchPhase::Ended;
    switch (op) {
        case TouchOp::Down:
            if (t && !down) return false;  // lifted this frame: comes back next frame
            if (!t) {
                touches_.push_back({fingerId, position, TouchPhase::Began});
                return true;
            }
            [[fallthrough]];
        case TouchOp::Move:
            // Reports the change as settled, so a move or lift for a finger that is not down is
            // dropped and does not sit in the queue.
            if (!down) return true;
            if (!(t->position == position)) {
                t->position = position;
                // A finger that moves in its first frame stays Began, so the game still sees the
                // start of the touch.
                if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
            }
            return true;
        case TouchOp::Up:
            if (!down) return true;
            if (t->phase == TouchPhase::Began) return false;  // began this frame: lifts next frame
            t->phase = TouchPhase::Ended;
            return true;
    }
    return true;
}

void InputState::QueueOrApply(int fingerId, TouchOp op, Vec2 position) {
    // Only the same finger's waiting changes matter, so one blocked finger does not delay another.
    bool waiting = std::any_of(pendingTouches_.begin(), pendingTouches_.end(),
                               [&](const PendingTouch& p) { return p.fingerId == fingerId; });
    if (waiting || !TryTouch(fingerId, op, position)) pendingTouches_.push_back({fingerId, op, position});
}

void InputState::TouchDown(int fingerId, Vec2 position) {
    QueueOrApply(fingerId, TouchOp::Down, position);
}
void InputState::TouchMove(int fingerId, Vec2 position) {
    QueueOrApply(fingerId, TouchOp::Move, position);
}
void InputState::TouchUp(int fingerId) {
    QueueOrApply(fingerId, TouchOp::Up, {});
}

void InputState::BeginFrame() {
    hidden_ = false;
    // Both steps must precede the replay: a held-back Down needs the finger's Ended entry gone,
    // and a held-back Up needs its phase to be past Began.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    Advance(mouse_);
    for (Button& k : keys_) Advance(k);
    Advance(away_);
    // Replay held-back touch changes in order; a finger whose change is blocked again keeps the rest waiting.
    std::vector<PendingTouch> waiting;
    for (const PendingTouch& p : pendingTouches_) {
        bool blocked = std::any_of(waiting.begin(), waiting.end(),
                                   [&](const PendingTouch& w) { return w.fingerId == p.fingerId; });
        if (blocked || !TryTouch(p.fingerId, p.op, p.position)) waiting.push_back(p);
    }
    pendingTouches_ = std::move(waiting);
}

void InputState::ReleaseAll() {
    // The ids are copied first because TouchUp can append to pendingTouches_ during the loop.
    // Fingers with only queued changes count too: their lift queues behind a waiting Down.
    std::vector<int> ids;
    for (const Touch& t : touches_) ids.push_back(t.fingerId);
    for (const PendingTouch& p : pendingTouches_) ids.push_back(p.fingerId);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) TouchUp(id);
    SetMouseButton(false);
    for (int i = 0; i < kInputKeyCount; ++i) SetKey(static_cast<InputKey>(i), false);
}

// Focus reads as present again without a FocusGained edge, and the mouse position is kept.
void InputState::Clear() {
    touches_.clear();
    pendingTouches_.clear();
    mouse_ = {};
    for (Button& k : keys_) k = {};
    away_ = {};
    hidden_ = false;
}

}  // namespace eng
