/*
 * Holds one thread's incoming work under the device clock's lock and blocks that thread until
 * there is some. Post, PostFirst, Deliver, PaintChanged and PostQuit change the state under the
 * lock and then notify with the queue's own address, the key that Wait and AwaitReply wait under.
 * The take methods never wait for work, and Wait hands nothing back, so its caller has to look
 * again afterwards. Every answer to a sent message ends in Settle, which keeps the first one,
 * wakes the waiter and then runs the reply.
 */
#include "platform/windows/ThreadQueue.h"

#include "platform/kernel/ThreadObject.h"

#include <algorithm>

namespace platform {

namespace {

// A terminated thread leaves its message waits as it leaves every other wait.
void ThrowIfTerminated()
{
    if (const ThreadObject* self = ThreadObject::Current())
        self->ThrowIfTerminated();
}

bool TerminationRequested()
{
    const ThreadObject* self = ThreadObject::Current();
    return self && self->TerminationRequested();
}

} // namespace

ThreadQueue::ThreadQueue(DWORD threadId, std::shared_ptr<Clock> clock)
    : threadId_(threadId), clock_(std::move(clock))
{
}

bool ThreadQueue::Post(const MSG& message)
{
    {
        std::lock_guard held(clock_->lock());
        if (closed_)
            return false;
        posted_.push_back(message);
    }
    clock_->Notify(this);
    return true;
}

bool ThreadQueue::PostFirst(const MSG& message)
{
    {
        std::lock_guard held(clock_->lock());
        if (closed_)
            return false;
        // Of two messages posted this way the later one is taken first.
        posted_.push_front(message);
    }
    clock_->Notify(this);
    return true;
}

bool ThreadQueue::Deliver(std::shared_ptr<SentMessage> sent)
{
    {
        std::lock_guard held(clock_->lock());
        if (closed_)
            return false;
        sent_.push_back(std::move(sent));
    }
    clock_->Notify(this);
    return true;
}

void ThreadQueue::PaintChanged()
{
    {
        std::lock_guard held(clock_->lock());
        // A count rather than a flag, so nothing has to reset it: if the owner read 7 before
        // looking for windows to paint and a change makes it 8, Wait called with 7 sees the
        // difference and does not sleep through it.
        ++paintGeneration_;
    }
    clock_->Notify(this);
}

void ThreadQueue::Forget(HWND window)
{
    std::deque<std::shared_ptr<SentMessage>> orphans;
    {
        std::lock_guard held(clock_->lock());
        std::erase_if(posted_, [&](const MSG& message) { return message.hwnd == window; });
        timers_.KillAll(window);
        // Stable, so the sends that stay keep their order of arrival: with sends for A, B, A, C
        // and A forgotten, B, C stay in front and the two for A are the orphans. They are copied
        // out before the erase and answered after the block, as Settle takes the lock itself.
        const auto orphaned =
            std::ranges::stable_partition(sent_, [&](const auto& sent) { return sent->window != window; });
        orphans.assign(orphaned.begin(), orphaned.end());
        sent_.erase(orphaned.begin(), orphaned.end());
    }
    AnswerAll(orphans);
}

void ThreadQueue::Close()
{
    std::deque<std::shared_ptr<SentMessage>> waiting;
    {
        std::lock_guard held(clock_->lock());
        // Set under the same lock as the swap, so a send either is in waiting and gets its 0, or
        // is refused by Deliver.
        closed_ = true;
        posted_.clear();
        waiting.swap(sent_);
    }
    AnswerAll(waiting);
}

void ThreadQueue::Withdraw(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard held(clock_->lock());
    // Finds the very record by its pointer; if the receiver has already taken it, nothing is
    // erased.
    std::erase(sent_, sent);
}

void ThreadQueue::PostQuit(int exitCode)
{
    {
        std::lock_guard held(clock_->lock());
        // A flag and not a queued message: a second call before WM_QUIT is taken only replaces the
        // exit code.
        quit_ = true;
        exitCode_ = exitCode;
    }
    clock_->Notify(this);
}

void ThreadQueue::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    std::lock_guard held(clock_->lock());
    timers_.Set(window, id, elapse, procedure, clock_->Ticks());
}

bool ThreadQueue::KillTimer(HWND window, UINT_PTR id)
{
    std::lock_guard held(clock_->lock());
    return timers_.Kill(window, id);
}

bool ThreadQueue::HasTimer(HWND window, UINT_PTR id) const
{
    std::lock_guard held(clock_->lock());
    return timers_.Has(window, id);
}

std::shared_ptr<SentMessage> ThreadQueue::TakeSent()
{
    std::lock_guard held(clock_->lock());
    if (sent_.empty())
        return nullptr;
    auto sent = std::move(sent_.front());
    sent_.pop_front();
    return sent;
}

bool ThreadQueue::TakePosted(const MessageFilter& filter, QueueTake take, MSG& message)
{
    std::lock_guard held(clock_->lock());
    const auto it =
        std::ranges::find_if(posted_, [&](const MSG& m) { return filter.Takes(m.hwnd, m.message); });
    if (it != posted_.end()) {
        message = *it;
        if (take == QueueTake::Remove)
            posted_.erase(it);
        return true;
    }
    // Reached only when no posted message passes the filter. The range must take WM_QUIT (0x0012)
    // too: a filter of 0x0200 to 0x020D leaves the flag standing for a later call, while the
    // filter's window plays no part.
    if (!QuitTaken(filter))
        return false;
    // The time keeps the low 32 bits of the clock's ticks, so 0x100000005 is given as 5.
    message = MSG{.hwnd = 0,
                  .message = WM_QUIT,
                  .wParam = WPARAM(exitCode_),
                  .lParam = 0,
                  .time = DWORD(clock_->Ticks()),
                  .pt = {}};
    if (take == QueueTake::Remove)
        quit_ = false;
    return true;
}

bool ThreadQueue::TakeTimer(const MessageFilter& filter, QueueTake take, MSG& message)
{
    std::lock_guard held(clock_->lock());
    const uint64_t now = clock_->Ticks();
    const auto timer =
        timers_.TakeDue(filter, now, take == QueueTake::Remove ? TimerTake::Remove : TimerTake::Peek);
    if (!timer)
        return false;
    message = MSG{.hwnd = timer->window,
                  .message = WM_TIMER,
                  .wParam = timer->id,
                  .lParam = LPARAM(timer->procedure),
                  .time = DWORD(now),
                  .pt = {}};
    return true;
}

uint64_t ThreadQueue::paintGeneration() const
{
    std::lock_guard held(clock_->lock());
    return paintGeneration_;
}

void ThreadQueue::Wait(const MessageFilter& filter, uint64_t paintGeneration)
{
    std::unique_lock held(clock_->lock());
    ThrowIfTerminated();
    // SetTimer does not notify, so the due time read here is enough only because the owner thread,
    // which sets the timers, is the one blocked. A sent message ends the wait whatever the filter
    // says.
    clock_->WaitUntil(
        held, timers_.NextDue(filter),
        [&] {
            return !sent_.empty() || HasPosted(filter) || QuitTaken(filter) ||
                   paintGeneration_ != paintGeneration || TerminationRequested();
        },
        this);
    // A termination request also ends the wait, and here it becomes the exception; the lock is
    // released as the stack unwinds.
    ThrowIfTerminated();
}

void ThreadQueue::Answer(SentMessage& sent, LRESULT result)
{
    Settle(sent, result, false);
}

void ThreadQueue::AnswerWindowGone(SentMessage& sent)
{
    Settle(sent, 0, true);
}

void ThreadQueue::TakeOwnAnswer(SentMessage& sent, LRESULT result, bool windowGone)
{
    Settle(sent, result, windowGone, Waking::Nobody);
}

void ThreadQueue::Settle(SentMessage& sent, LRESULT result, bool windowGone, Waking waking)
{
    std::function<void(LRESULT)> reply;
    {
        std::lock_guard held(clock_->lock());
        // A late or second answer changes nothing and wakes nobody.
        if (sent.answered)
            return;
        sent.result = result;
        sent.windowGone = windowGone;
        sent.answered = true;
        // Moved out under the lock, so that it runs once and without the lock held.
        reply = std::move(sent.reply);
    }
    // Only the sender waits on its answer: waking every waiter of the process
    // would cost each a wake-up per send; one that took its answer itself
    // waits for nothing.
    if (sent.waiter && waking == Waking::Waiters)
        clock_->Notify(sent.waiter);
    if (reply)
        reply(result);
}

ThreadQueue::Reply ThreadQueue::AwaitReply(const SentMessage& sent, uint64_t deadline, bool takeIncoming,
                                           std::shared_ptr<SentMessage>& incoming, int answerDescriptor)
{
    std::unique_lock held(clock_->lock());
    ThrowIfTerminated();
    const auto ready = [&] {
        return sent.answered || (takeIncoming && !sent_.empty()) || TerminationRequested();
    };
    // The answer wakes this queue's waiter (SentMessage::waiter), or comes on
    // the descriptor.
    bool arrived = false;
    clock_->WaitUntil(held, deadline, ready, this, answerDescriptor, &arrived);
    ThrowIfTerminated();
    // The order decides when several things hold at once: an answer that is there when the
    // deadline passes still counts as Answered, and it comes before a message waiting to be run.
    if (sent.answered)
        return Reply::Answered;
    if (arrived)
        return Reply::Arrived;
    if (takeIncoming && !sent_.empty()) {
        // Taken out of the queue here, so the caller must run and answer it; TakeSent will not
        // give it again.
        incoming = std::move(sent_.front());
        sent_.pop_front();
        return Reply::Incoming;
    }
    return Reply::TimedOut;
}

bool ThreadQueue::HasPosted(const MessageFilter& filter) const
{
    return std::ranges::any_of(posted_, [&](const MSG& m) { return filter.Takes(m.hwnd, m.message); });
}

void ThreadQueue::AnswerAll(const std::deque<std::shared_ptr<SentMessage>>& sent)
{
    for (const auto& message : sent)
        Answer(*message, 0);
}

} // namespace platform
