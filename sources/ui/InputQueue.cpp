/*
 * Turns queued stylus events into at most one gesture step per Process call. PushMessage queues
 * downs and ups and overwrites the current point on moves; Process first lets ReadQueue set a
 * pending state, then advances that state and publishes gesture, point and movement. ReadQueue
 * decides by the gesture of the previous pass, so it has to run before Process changes it.
 */
#include "ui/InputQueue.h"

#include "platform/kernel/ProcessState.h"
#include "platform/windows/message.h"

#include <cstdint>

namespace {

platform::ProcessState::Holder g_queueReset([] { InputQueue::Instance().Reset(); });

} // namespace

InputQueue& InputQueue::Instance()
{
    static InputQueue queue;
    return queue;
}

void InputQueue::Push(const PointerEvent& event)
{
    queue_.push_back(event);
}

bool InputQueue::PushMessage(UINT message, LPARAM lParam)
{
    // The halves of the position word are signed: a captured pointer left of
    // or above the window gives negative coordinates.
    const int x = int16_t(LOWORD(DWORD_PTR(lParam)));
    const int y = int16_t(HIWORD(DWORD_PTR(lParam)));
    switch (message) {
    case WM_LBUTTONDOWN:
        Push({.kind = PointerKind::Down, .x = x, .y = y});
        return true;
    case WM_LBUTTONUP:
        Push({.kind = PointerKind::Up, .x = x, .y = y});
        return true;
    case WM_MOUSEMOVE:
        SetCurrentPoint(x, y);
        return true;
    default:
        return false;
    }
}

void InputQueue::SetCurrentPoint(int x, int y)
{
    current_ = {x, y};
}

void InputQueue::ReadQueue()
{
    if (queue_.empty())
        return;
    const PointerEvent& front = queue_.front();
    switch (gesture_) {
    case Gesture::None:
        // An up or a move without a down before it is dropped.
        if (front.kind == PointerKind::Down) {
            state_ = PointerState::PressPending;
            current_ = {front.x, front.y};
        }
        queue_.pop_front();
        break;
    case Gesture::Drag:
        // A second down ends this gesture and stays queued to start the next.
        state_ = PointerState::ReleasePending;
        current_ = {front.x, front.y};
        if (front.kind == PointerKind::Up)
            queue_.pop_front();
        break;
    // Nothing is read after these two reports, so a down and an up queued together still give a
    // press, a drag, a release and an idle pass, one after the other.
    case Gesture::Press:
    case Gesture::Release:
        break;
    }
}

void InputQueue::Process()
{
    ReadQueue();
    switch (state_) {
    case PointerState::Idle:
        delta_ = {0, 0};
        current_ = {-1, -1};
        gesture_ = Gesture::None;
        break;
    case PointerState::PressPending:
        last_ = current_;
        delta_ = {0, 0};
        state_ = PointerState::Down;
        gesture_ = Gesture::Press;
        break;
    case PointerState::Down:
        delta_ = {current_.x - last_.x, current_.y - last_.y};
        last_ = current_;
        gesture_ = Gesture::Drag;
        break;
    case PointerState::ReleasePending:
        // The up can lie away from the last drag point, so the release carries its own movement:
        // from (10, 40) to (10, 52) gives (0, 12).
        delta_ = {current_.x - last_.x, current_.y - last_.y};
        state_ = PointerState::Idle;
        gesture_ = Gesture::Release;
        break;
    }
}

bool InputQueue::IsPointerDown() const
{
    // On the release pass the state is already Idle, so the gesture has to be tested too.
    return gesture_ != Gesture::None || state_ != PointerState::Idle;
}

void InputQueue::Reset()
{
    gesture_ = Gesture::None;
    state_ = PointerState::Idle;
    queue_.clear();
}
