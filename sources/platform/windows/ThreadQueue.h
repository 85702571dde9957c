// The message queue of one thread: messages posted to it and its windows,
// messages other threads sent and wait for, the quit flag, and its timers. Its
// state belongs to the device clock's lock, so that waiting for a message is a
// wait on the clock and the virtual clock drives the timers. Other threads
// post, send and answer; only the owner thread takes messages out.
#pragma once

#include "platform/device/Clock.h"
#include "platform/windows/MessageFilter.h"
#include "platform/windows/SentMessage.h"
#include "platform/windows/TimerTable.h"
#include "platform/windows/message.h"

#include <deque>
#include <memory>
#include <optional>

namespace platform {

enum class QueueTake { Peek, Remove };

class ThreadQueue {
public:
    ThreadQueue(DWORD threadId, std::shared_ptr<Clock> clock);
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD threadId() const { return threadId_; }

    // From any thread; false once the thread has ended.
    bool Post(const MSG& message);
    // Ahead of the messages waiting, so that it is the next one taken.
    bool PostFirst(const MSG& message);
    bool Deliver(std::shared_ptr<SentMessage> sent);
    // A window of the thread may have become worth painting.
    void PaintChanged();
    // A window of the thread is gone: its posted messages and timers go with
    // it, and sends waiting for it are answered with 0.
    void Forget(HWND window);
    // The thread has ended: waiting senders are answered with 0 and the queue
    // takes nothing more.
    void Close();
    // A sender that gave up takes its message back if nobody took it yet.
    void Withdraw(const std::shared_ptr<SentMessage>& sent);

    // The rest is for the owner thread.
    void PostQuit(int exitCode);
    void SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
    bool KillTimer(HWND window, UINT_PTR id);
    bool HasTimer(HWND window, UINT_PTR id) const;

    std::shared_ptr<SentMessage> TakeSent();
    // A posted message, or WM_QUIT once none the filter takes is left.
    bool TakePosted(const MessageFilter& filter, QueueTake take, MSG& message);
    bool TakeTimer(const MessageFilter& filter, QueueTake take, MSG& message);
    // Read before looking for windows to paint and handed to Wait, so that a
    // change in between is not missed.
    uint64_t paintGeneration() const;
    // The window table (possibly in the device service) is asked for a window
    // to paint only when something may have changed since it last had none
    // for any window of the thread, so an idle message loop does not ask it
    // at every wake-up. Owner thread only.
    bool MayHavePaint(uint64_t paintGeneration) const
    {
        return !nothingToPaintAt_ || *nothingToPaintAt_ != paintGeneration;
    }
    void NothingToPaint(uint64_t paintGeneration) { nothingToPaintAt_ = paintGeneration; }
    // Blocks until something the filter may take has arrived: a sent message,
    // a posted one, the quit flag, a paint change since paintGeneration, or a
    // timer falling due. Throws ThreadTerminated on a terminated thread.
    void Wait(const MessageFilter& filter, uint64_t paintGeneration);

    // Sets the answer of a message taken with TakeSent (or of one this
    // thread sent to another process) and wakes its sender; the first answer
    // counts.
    void Answer(SentMessage& sent, LRESULT result);
    // Answers a message this thread sent to another process's window that
    // was gone before the message could go to its thread.
    void AnswerWindowGone(SentMessage& sent);
    // Sets the answer of a message this thread sent to another process, read
    // by this thread itself: its waiter is the caller, whom nothing need wake.
    void TakeOwnAnswer(SentMessage& sent, LRESULT result, bool windowGone);

    enum class Reply { Answered, Incoming, TimedOut, Arrived };
    // The sender's wait, on the sender's own queue: until sent is answered,
    // deadline passes or (when takeIncoming) a message is sent to this thread,
    // which it gets in incoming to run before waiting again; or, given the
    // descriptor its answer comes on, until that has something to read
    // (Arrived). Throws ThreadTerminated on a terminated thread.
    Reply AwaitReply(const SentMessage& sent, uint64_t deadline, bool takeIncoming,
                     std::shared_ptr<SentMessage>& incoming, int answerDescriptor = -1);

private:
    // Under the clock's lock.
    bool HasPosted(const MessageFilter& filter) const;
    bool QuitTaken(const MessageFilter& filter) const { return quit_ && filter.Takes(WM_QUIT); }
    enum class Waking { Waiters, Nobody };
    void Settle(SentMessage& sent, LRESULT result, bool windowGone, Waking waking = Waking::Waiters);
    // Outside the clock's lock: answers may travel to another process.
    void AnswerAll(const std::deque<std::shared_ptr<SentMessage>>& sent);

    const DWORD threadId_;
    const std::shared_ptr<Clock> clock_;
    bool closed_ = false;
    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    bool quit_ = false;
    int exitCode_ = 0;
    uint64_t paintGeneration_ = 0;
    std::optional<uint64_t> nothingToPaintAt_;
    TimerTable timers_;
};

} // namespace platform
