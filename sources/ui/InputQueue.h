// The stylus as every control reads it. The window procedures queue the
// pointer's down and up events and store its moves as the current point;
// once per processing pass Process turns the queue into one gesture report
// (press, drag, release), so that all controls see the same gesture, point
// and movement in the same pass. Every press is followed by at least one drag
// and a release, and after a release one idle pass comes before the next
// press.
//
// One queue for the program, used by the user-interface thread only.
#pragma once

#include "platform/base/types.h"

#include <deque>

enum class PointerKind { Down = 1, Move = 2, Up = 3 };

// Points are in the main window's client coordinates.
struct PointerEvent {
    PointerKind kind = PointerKind::Down;
    int x = 0;
    int y = 0;
};

// The report of the current pass.
enum class Gesture {
    None = 0,
    Press = 1,
    // Reported on every pass while the pointer stays down.
    Drag = 2,
    Release = 3,
};

enum class PointerState { Idle = 0, PressPending = 1, Down = 2, ReleasePending = 3 };

class InputQueue {
public:
    static InputQueue& Instance();

    void Push(const PointerEvent& event);
    // WM_LBUTTONDOWN and WM_LBUTTONUP queue their point; WM_MOUSEMOVE only
    // moves the current point. False, and nothing done, for other messages.
    bool PushMessage(UINT message, LPARAM lParam);
    // Stores the point the pointer moved to, without queueing it.
    void SetCurrentPoint(int x, int y);
    // One step, once per processing pass, before the controls run.
    void Process();
    // A press, drag or pending release is in progress.
    bool IsPointerDown() const;
    // Drops the gesture in progress and everything queued; the point and the
    // movement are cleared by the next pass.
    void Reset();

    Gesture gesture() const { return gesture_; }
    PointerState state() const { return state_; }
    // (-1, -1) while idle.
    POINT currentPoint() const { return current_; }
    // Where the press was, then where the pointer was at the previous pass.
    POINT lastPoint() const { return last_; }
    // The movement since the previous pass; 0 on a press and while idle.
    SIZE delta() const { return delta_; }
    size_t queuedCount() const { return queue_.size(); }

private:
    void ReadQueue();

    std::deque<PointerEvent> queue_;
    Gesture gesture_ = Gesture::None;
    PointerState state_ = PointerState::Idle;
    POINT current_{-1, -1};
    POINT last_{-1, -1};
    SIZE delta_{};
};
