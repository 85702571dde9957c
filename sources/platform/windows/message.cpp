/*
 * Delivers messages between windows, threads and processes, and runs the procedures that answer
 * them. A send goes through Transmit: on the window's own thread it is a plain call, otherwise it
 * waits in a Recipient, a thread's queue or the route to another process, until the answer comes.
 * A waiting thread can meanwhile run what others send to it. Posts go into queues, from which
 * Retrieve takes them for GetMessageW and PeekMessageW; DispatchMessageW then hands them to
 * CallProcedure, which picks the procedure to run.
 */
#include "platform/windows/message.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/windows/ScreenTurn.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <cstring>
#include <optional>

namespace platform::windowing {

WindowTable& Table()
{
    return Device::Current().windows();
}

ProcessWindows& Local()
{
    return Device::Current().processWindows();
}

namespace {

// The window's own procedure, the one this process keeps for it.
LRESULT RunOwn(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Delivery delivery)
{
    ProcessWindows& local = Local();
    const auto procedure = local.Procedure(window);
    // Without an entry in this process, a window that exists still gets the default handling; one
    // that is gone answers 0.
    if (!procedure)
        return local.table().Exists(window) ? DefWindowProcW(window, message, wParam, lParam) : 0;
    // Recorded before the procedure runs, so messages it causes in turn come later in the record.
    local.Record(SpiedMessage{
        .window = window, .message = message, .wParam = wParam, .lParam = lParam, .delivery = delivery});
    // The entry may exist and hold a null procedure, which also means default handling.
    return *procedure ? (*procedure)(window, message, wParam, lParam)
                      : DefWindowProcW(window, message, wParam, lParam);
}

// A procedure of the window that runs on the calling thread. Only an address
// this process set on the window is called: another process names it, and
// must not make this one jump anywhere else.
LRESULT RunHosted(HWND window, uint64_t address, UINT message, WPARAM wParam, LPARAM lParam,
                  Delivery delivery)
{
    // Address 0 stands for the window's own procedure.
    if (address == 0)
        return RunOwn(window, message, wParam, lParam, delivery);
    ProcessWindows& local = Local();
    // An address that is not installed on this window gets the default handling and is not
    // recorded here.
    if (!local.procedureTokens().IsInstalled(window, address))
        return DefWindowProcW(window, message, wParam, lParam);
    local.Record(SpiedMessage{
        .window = window, .message = message, .wParam = wParam, .lParam = lParam, .delivery = delivery});
    return reinterpret_cast<WNDPROC>(address)(window, message, wParam, lParam);
}

} // namespace

LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Delivery delivery)
{
    ProcessWindows& local = Local();
    // Only a window another process has subclassed needs the table's word on
    // which procedure runs; every other message stays in this process.
    if (local.IsHosted(window)) {
        // The last procedure in the list is the one that runs. If the window is gone or its list
        // is empty, the call falls through to its own procedure.
        const auto record = local.table().Get(window);
        if (record && !record->procedures.empty())
            return CallHosted(record->procedures.back(), window, message, wParam, lParam, delivery);
    }
    return RunOwn(window, message, wParam, lParam, delivery);
}

} // namespace platform::windowing

namespace {

using namespace platform;
using namespace platform::windowing;

// How many messages from other threads the calling thread is handling.
thread_local int t_sentDepth = 0;
// The last message Retrieve gave this thread, peeked ones included; GetMessagePos and
// GetMessageTime read it.
thread_local MSG t_lastMessage{};

// Counts the calling thread as inside a sent message for as long as the object lives, also when
// the procedure throws. Handling a second message within the first makes the depth 2, and
// InSendMessage stays true until the outer one ends. A copy would count down twice, so copying is
// deleted.
class SentScope {
public:
    SentScope() { ++t_sentDepth; }
    ~SentScope() { --t_sentDepth; }
    SentScope(const SentScope&) = delete;
    SentScope& operator=(const SentScope&) = delete;
};

// Answers the message even when its procedure leaves by unwinding, so that
// its sender is never left waiting.
class Answer {
public:
    // Holds references only: the queue and the message must outlive this object.
    Answer(ThreadQueue& queue, SentMessage& sent) : queue_(queue), sent_(sent) {}
    ~Answer() { queue_.Answer(sent_, result); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // Stays 0 when the window is gone or the procedure throws.
    LRESULT result = 0;

private:
    ThreadQueue& queue_;
    SentMessage& sent_;
};

// Runs a message taken from the queue and answers it. The Answer is made first and so destroyed
// last: the sender is released after the sent depth has gone down again, and also on the early
// return for a window that has gone.
void RunSent(ThreadQueue& queue, const std::shared_ptr<SentMessage>& sent)
{
    Answer answer(queue, *sent);
    if (!Table().Exists(sent->window))
        return;
    const SentScope scope;
    // The procedure gets the pointer the cargo gives, because lParam itself may point into another
    // process's memory.
    const LPARAM lParam = sent->cargo.Pointer(sent->lParam);
    // A message that names a procedure goes to that one only; the others run whatever
    // CallProcedure finds for the window.
    answer.result = sent->procedure
                        ? RunHosted(sent->window, sent->procedure->address, sent->message, sent->wParam,
                                    lParam, Delivery::Sent)
                        : CallProcedure(sent->window, sent->message, sent->wParam, lParam, Delivery::Sent);
}

// A send within one thread. WM_COPYDATA is captured here too, so its receiver works on a copy as
// it would across threads; the copy lasts until the procedure returns.
LRESULT SendHere(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return CallProcedure(window, message, wParam, lParam, Delivery::Sent);
    MessageCargo copy = MessageCargo::Capture(message, lParam);
    return CallProcedure(window, message, wParam, copy.Pointer(lParam), Delivery::Sent);
}

std::shared_ptr<SentMessage> NewSent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    // Captured on the sending thread before the message leaves, while the sender's lParam is still
    // valid.
    sent->cargo = MessageCargo::Capture(message, lParam);
    return sent;
}

// Answered also covers a message that nobody will answer; its result is then 0.
enum class SendOutcome { Answered, NoWindow, TimedOut, TooLarge };

// The last error of a send that was not answered.
DWORD FailureOf(SendOutcome outcome)
{
    switch (outcome) {
    case SendOutcome::TimedOut:
        return ERROR_TIMEOUT;
    // The platform could not make the receiver's copy of what it carries.
    case SendOutcome::TooLarge:
        return ERROR_NOT_ENOUGH_MEMORY;
    // Callers ask only after a failure, so this case is here just to complete the switch.
    case SendOutcome::Answered:
    case SendOutcome::NoWindow:
        break;
    }
    return ERROR_INVALID_WINDOW_HANDLE;
}

// Where a message sent to a window of another thread waits for its turn: the
// queue of a thread of this process, or the route to the window's process.
// A window of no thread (the root) has neither.
class Recipient {
public:
    // The device service finds the window's thread.
    explicit Recipient(MessageRoute* route) : route_(route) {}
    // Chooses the way by the window's thread: a thread of this process is reached through its
    // queue, any other through the route. Thread id 0 leaves both unset, and Deliver then settles
    // the message at once.
    Recipient(ProcessWindows& local, const WindowThread& thread)
    {
        if (thread.threadId == 0)
            return;
        if (thread.processId == local.processId())
            queue_ = local.QueueOf(thread.threadId);
        else
            route_ = local.route();
    }

    // Nothing while the message is on its way; Answered when nobody will
    // answer, which answers it with 0 at once; otherwise why it cannot go.
    std::optional<SendOutcome> Deliver(const std::shared_ptr<SentMessage>& sent,
                                       const std::shared_ptr<ThreadQueue>& replyTo)
    {
        // A queue that refuses the message counts as having answered it; Transmit has already set
        // the result to 0.
        if (queue_)
            return queue_->Deliver(sent) ? std::nullopt : std::optional(SendOutcome::Answered);
        if (!route_)
            return SendOutcome::Answered;
        switch (route_->Send(sent, replyTo)) {
        case MessageRoute::Sending::OnItsWay:
            return std::nullopt;
        case MessageRoute::Sending::TooLarge:
            return SendOutcome::TooLarge;
        case MessageRoute::Sending::Unreachable:
            break;
        }
        return SendOutcome::NoWindow;
    }

    // The descriptor its answer comes on, when it is another process's.
    int AnswerDescriptor(const SentMessage& sent) const
    {
        // -1 when the answer comes within this process and there is no descriptor to watch.
        return !queue_ && route_ ? route_->AnswerDescriptor(sent) : -1;
    }
    void TakeAnswer(const std::shared_ptr<SentMessage>& sent)
    {
        if (!queue_ && route_)
            route_->TakeAnswer(sent);
    }

    // Takes back a message whose sender stops waiting, on a timeout or an exception. The message
    // points to the sender's queue as its waiter, so it must not stay with the receiver as if
    // someone still waited.
    void Withdraw(const std::shared_ptr<SentMessage>& sent)
    {
        if (queue_)
            queue_->Withdraw(sent);
        else if (route_)
            route_->Abandon(sent);
    }

private:
    // At most one of these is set; with neither, the message has nowhere to go.
    std::shared_ptr<ThreadQueue> queue_;
    MessageRoute* route_ = nullptr;
};

// Whether a thread that waits for an answer runs messages sent to it meanwhile. With Block, two
// threads sending to each other both wait until their timeouts.
enum class SendBlocking { AnswerSends, Block };

// A send to the window's thread, or with procedure, a call of that procedure
// of the window on the procedure's thread.
SendOutcome Transmit(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout,
                     SendBlocking blocking, LRESULT& result, const HostedProcedure* procedure = nullptr)
{
    ProcessWindows& local = Local();
    // Another process's window goes to the device service as it is, which
    // finds its thread: asking for the window's facts first would cost a
    // round trip more.
    const auto thread = procedure ? std::optional<WindowThread>() : local.table().ThreadAtHand(window);
    const bool elsewhere = !thread && !procedure && local.route();
    // A call of a given procedure needs the window to exist. A plain send fails here only when the
    // table has no thread for the window at hand and there is no route to ask.
    if (procedure ? !local.table().Exists(window) : !thread && !elsewhere)
        return SendOutcome::NoWindow;
    result = 0;
    // On the window's own thread the procedure is simply called, and the timeout plays no part.
    if (thread && local.IsCurrentThread(*thread)) {
        result = SendHere(window, message, wParam, lParam);
        return SendOutcome::Answered;
    }
    // The receiver may send back while this thread waits: it needs a queue
    // before the message leaves.
    ThreadQueue& mine = local.CurrentQueue();
    Recipient target =
        elsewhere ? Recipient(local.route()) : Recipient(local, procedure ? procedure->host : *thread);
    const auto sent = NewSent(window, message, wParam, lParam);
    sent->waiter = &mine;
    // The receiver then runs this procedure and not the one it would choose for the window.
    if (procedure)
        sent->procedure = *procedure;
    // A value means there is nothing to wait for: the message could not go, or it counts as
    // answered with 0.
    if (const auto settled = target.Deliver(sent, local.QueueOf(mine.threadId())))
        return *settled;

    Clock& clock = Device::Current().clock();
    // A fixed point in time, so that messages handled while waiting do not lengthen the wait: at
    // tick 5000 a timeout of 200 gives 5200 for every round. INFINITE is kept out of the addition.
    const uint64_t deadline = timeout == INFINITE ? Clock::kNoDeadline : clock.Ticks() + timeout;
    int answerDescriptor = target.AnswerDescriptor(*sent);
    try {
        for (;;) {
            std::shared_ptr<SentMessage> incoming;
            switch (mine.AwaitReply(*sent, deadline, blocking == SendBlocking::AnswerSends, incoming,
                                    answerDescriptor)) {
            // The answer of another process has come in on the descriptor. It is taken once, and
            // the next round waits without the descriptor.
            case ThreadQueue::Reply::Arrived:
                target.TakeAnswer(sent);
                answerDescriptor = -1;
                break;
            case ThreadQueue::Reply::Answered:
                // The window went before it could answer, so the result means nothing.
                if (sent->windowGone)
                    return SendOutcome::NoWindow;
                result = sent->result;
                return SendOutcome::Answered;
            case ThreadQueue::Reply::Incoming:
                // The procedure run here may send in turn, which starts another Transmit inside
                // this one; this wait goes on afterwards.
                RunSent(mine, incoming);
                break;
            case ThreadQueue::Reply::TimedOut:
                target.Withdraw(sent);
                return SendOutcome::TimedOut;
            }
        }
    } catch (...) {
        // A procedure run for an incoming message may throw. The message is withdrawn before the
        // exception leaves this function.
        target.Withdraw(sent);
        throw;
    }
}

// Answered once the notification has run or is on its way: it waits for
// nothing more.
SendOutcome Notify(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProcessWindows& local = Local();
    const auto record = local.table().Facts(window);
    if (!record)
        return SendOutcome::NoWindow;
    // On the window's own thread a notification runs at once, before this function returns.
    if (local.IsCurrentThread(*record)) {
        CallProcedure(window, message, wParam, lParam, Delivery::Sent);
        return SendOutcome::Answered;
    }
    auto sent = NewSent(window, message, wParam, lParam);
    // Marks that no one waits for the answer; for the same reason no queue is given for a reply
    // below.
    sent->notify = true;
    // Deliver gives nothing while the message is on its way, which here already counts as done.
    return Recipient(local, WindowThread{record->processId, record->threadId})
        .Deliver(sent, nullptr)
        .value_or(SendOutcome::Answered);
}

// A window of no thread (the root) takes posts and drops them.
bool PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProcessWindows& local = Local();
    const auto record = local.table().Facts(window);
    if (!record)
        return false;
    // The time is stamped when the message is posted, not when it is retrieved.
    const MSG posted{.hwnd = window,
                     .message = message,
                     .wParam = wParam,
                     .lParam = lParam,
                     .time = GetTickCount(),
                     .pt = {}};
    if (record->threadId == 0)
        return true;
    // Without a route to other processes the message is dropped, yet the post counts as taken.
    if (record->processId != local.processId())
        return !local.route() || local.route()->Post(posted);
    // The same holds for a thread without a queue; only a queue that refuses the message makes the
    // post fail.
    const auto queue = local.QueueOf(record->threadId);
    return !queue || queue->Post(posted);
}

// Gives the caller a list of its own, so a broadcast can go through it while the handlers create
// and destroy windows. Transmit, Notify and PostTo each look the window up again.
std::vector<HWND> TopLevelWindows()
{
    WindowTable& table = Table();
    return table.Children(table.root());
}

// Sent messages are answered first, whatever the filter; then come posted
// messages (with WM_QUIT once none is left), WM_PAINT, and WM_TIMER last.
bool Retrieve(MSG& message, const MessageFilter& filter, QueueTake take, bool wait)
{
    ProcessWindows& local = Local();
    ThreadQueue& queue = local.CurrentQueue();
    for (;;) {
        // After each sent message the search starts over, since its handler may have sent, posted
        // or invalidated something.
        if (const auto sent = queue.TakeSent()) {
            RunSent(queue, sent);
            continue;
        }
        if (queue.TakePosted(filter, take, message))
            break;
        // Read before the table is searched, and the same number goes to NothingToPaint and Wait.
        // A paint request that arrives during the search can thus be told from those the search
        // has covered.
        const uint64_t paintGeneration = queue.paintGeneration();
        if (filter.Takes(WM_PAINT) && queue.MayHavePaint(paintGeneration)) {
            if (const HWND window =
                    local.table().FindPaintWindow({local.processId(), queue.threadId()}, filter.window)) {
                // WM_PAINT is made up here from the window's state and is never taken from the
                // posted messages, so peeking and removing do the same.
                message = MSG{.hwnd = window,
                              .message = WM_PAINT,
                              .wParam = 0,
                              .lParam = 0,
                              .time = GetTickCount(),
                              .pt = {}};
                break;
            }
            // Only a search over all of the thread's windows shows that nothing is left to paint;
            // one limited to a window says nothing about the others.
            if (filter.window == 0)
                queue.NothingToPaint(paintGeneration);
        }
        if (queue.TakeTimer(filter, take, message))
            break;
        if (!wait)
            return false;
        queue.Wait(filter, paintGeneration);
    }
    // Kept only when a message was found; a peek that finds none leaves the earlier position and
    // time.
    t_lastMessage = message;
    return true;
}

// A tap activates the top-level window it lands in, unless that window is
// disabled or never takes activation.
void ActivateTapped(HWND window)
{
    WindowTable& table = Table();
    const HWND top = table.TopLevelOf(window);
    const auto record = table.Facts(top);
    // A tap in the window that is already active changes nothing, and a window that has just gone
    // has no record.
    if (!record || table.active() == top || (record->style & WS_DISABLED) ||
        (record->exStyle & WS_EX_NOACTIVATE))
        return;
    Activate(top);
}

// Keys with a character of their own. Letters come out in lower case: the
// shift state is not consulted.
std::optional<WCHAR> CharacterOf(WPARAM key)
{
    constexpr WPARAM kBack = 0x08, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20;
    // For these keys the virtual key and the character have the same code, so the value passes
    // unchanged.
    if ((key >= '0' && key <= '9') || key == kBack || key == kReturn || key == kEscape || key == kSpace)
        return WCHAR(key);
    // Moves the letter from the upper to the lower case range: Q is 0x51, and 0x51 - 0x41 + 0x61
    // is 0x71, q.
    if (key >= 'A' && key <= 'Z')
        return WCHAR(key - 'A' + 'a');
    // The phone's star and hash keys type their characters.
    if (key == VK_TSTAR)
        return u'*';
    if (key == VK_TPOUND)
        return u'#';
    return std::nullopt;
}

} // namespace

namespace platform::windowing {

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The outcome is dropped: a send that fails gives 0, just as a procedure answering 0 does, and
    // no last error is set for it here.
    Transmit(window, message, wParam, lParam, INFINITE, SendBlocking::AnswerSends, result);
    return result;
}

LRESULT CallHosted(const HostedProcedure& procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   Delivery delivery)
{
    // Called directly when the procedure belongs to this very thread; otherwise it is sent to the
    // host thread, because a procedure's address means something only in its own process.
    if (procedure.host == WindowThread{Local().processId(), GetCurrentThreadId()})
        return RunHosted(window, procedure.address, message, wParam, lParam, delivery);
    LRESULT result = 0;
    Transmit(window, message, wParam, lParam, INFINITE, SendBlocking::AnswerSends, result, &procedure);
    return result;
}

} // namespace platform::windowing

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_COPYDATA carries a pointer that the sender keeps valid only for the length of a send, so
    // it cannot be posted.
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    // A null window means the calling thread itself; the message comes out of the queue with a
    // null hwnd.
    if (window == 0)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    if (window == HWND_BROADCAST) {
        // A broadcast succeeds even if single windows do not take the message.
        for (HWND top : TopLevelWindows())
            PostTo(top, message, wParam, lParam);
        return TRUE;
    }
    if (!PostTo(window, message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    // Looks only among the queues of this process, so a thread of another process fails as an
    // invalid id.
    const auto queue = Local().QueueOf(threadId);
    const MSG posted{
        .hwnd = 0, .message = message, .wParam = wParam, .lParam = lParam, .time = GetTickCount(), .pt = {}};
    if (!queue || !queue->Post(posted)) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (window == HWND_BROADCAST) {
        // The windows are sent to one after another, each answer being awaited before the next
        // send. Answers and failures are dropped.
        for (HWND top : TopLevelWindows())
            Transmit(top, message, wParam, lParam, INFINITE, SendBlocking::AnswerSends, result);
        return 1;
    }
    const SendOutcome outcome =
        Transmit(window, message, wParam, lParam, INFINITE, SendBlocking::AnswerSends, result);
    if (outcome != SendOutcome::Answered) {
        SetLastError(FailureOf(outcome));
        return 0;
    }
    return result;
}

LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result)
{
    const SendBlocking blocking = (flags & SMTO_BLOCK) ? SendBlocking::Block : SendBlocking::AnswerSends;
    LRESULT answer = 0;
    if (window == HWND_BROADCAST) {
        // The timeout starts afresh for each window: with three windows that do not answer and a
        // timeout of 100, the call takes 300 in all.
        for (HWND top : TopLevelWindows())
            Transmit(top, message, wParam, lParam, timeout, blocking, answer);
        if (result)
            *result = 1;
        return 1;
    }
    const SendOutcome outcome = Transmit(window, message, wParam, lParam, timeout, blocking, answer);
    if (outcome != SendOutcome::Answered) {
        SetLastError(FailureOf(outcome));
        return 0;
    }
    // Written only on success; after a failure the caller's value is unchanged.
    if (result)
        *result = DWORD_PTR(answer);
    return 1;
}

BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (window == HWND_BROADCAST) {
        // Windows of this thread run their procedures within the loop; for the others the message
        // is only put on its way.
        for (HWND top : TopLevelWindows())
            Notify(top, message, wParam, lParam);
        return TRUE;
    }
    const SendOutcome outcome = Notify(window, message, wParam, lParam);
    if (outcome != SendOutcome::Answered) {
        SetLastError(FailureOf(outcome));
        return FALSE;
    }
    return TRUE;
}

BOOL InSendMessage()
{
    // Counts messages from other threads only: SendHere, for a send within the thread, does not
    // raise the depth.
    return t_sentDepth > 0 ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // An error gives -1, which counts as true in a plain loop condition; the caller has to
        // test for it apart from WM_QUIT's FALSE.
        return -1;
    }
    if (window && !Table().Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // Waits until there is a message, so the result needs no check.
    Retrieve(*message, MessageFilter{.window = window, .first = first, .last = last}, QueueTake::Remove,
             true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (window && !Table().Exists(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Of the flags only PM_REMOVE is looked at; without it the message stays in the queue.
    const QueueTake take = (remove & PM_REMOVE) ? QueueTake::Remove : QueueTake::Peek;
    return Retrieve(*message, MessageFilter{.window = window, .first = first, .last = last}, take, false)
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message)
        return FALSE;
    switch (message->message) {
    case WM_KEYDOWN:
        break;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // TRUE says that it was a key message, not that a character was made; the same goes for a
        // key without a character below.
        return TRUE;
    default:
        return FALSE;
    }
    const auto character = CharacterOf(message->wParam);
    if (!character)
        return TRUE;
    ProcessWindows& local = Local();
    const auto record = local.table().Facts(message->hwnd);
    const MSG typed{.hwnd = message->hwnd,
                    .message = WM_CHAR,
                    .wParam = *character,
                    .lParam = message->lParam,
                    .time = GetTickCount(),
                    .pt = message->pt};
    if (record && record->processId != local.processId()) {
        if (local.route())
            local.route()->Post(typed);
    } else if (const auto queue = local.QueueOf(record ? record->threadId : GetCurrentThreadId())) {
        // The character goes to the front of the queue, ahead of keys already waiting: with A and
        // B both pressed, the program gets key A, a, key B, b. Without a window it goes to the
        // calling thread.
        queue->PostFirst(typed);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message)
        return 0;
    if (message->hwnd && !Table().Exists(message->hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Comes before the test for a null window, because a timer with its own callback needs no
    // window. The window's procedure does not see such a message.
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                     GetTickCount());
        return 0;
    }
    if (!message->hwnd)
        return 0;
    if (message->message == WM_LBUTTONDOWN) {
        // The window is activated before its procedure sees the press. Activation sends messages
        // whose handlers may destroy the window, hence the second look.
        ActivateTapped(message->hwnd);
        if (!Table().Exists(message->hwnd))
            return 0;
    }
    if (message->message == WM_SETTINGCHANGE && message->wParam == SETTINGCHANGE_RESET) {
        // Done before the window's own procedure gets the message; the window may be gone
        // afterwards here too.
        FollowScreenTurn(message->hwnd);
        if (!Table().Exists(message->hwnd))
            return 0;
    }
    // Marked as posted, so the record can tell it from a message that was sent.
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam, Delivery::Posted);
}

void PostQuitMessage(int exitCode)
{
    Local().CurrentQueue().PostQuit(exitCode);
}

DWORD GetMessagePos()
{
    // Packs x into the low word and y into the high one: x 10 and y 20 give 0x0014000A. Each is
    // cut to 16 bits, so a caller must read the words as signed to get negative positions back.
    return DWORD(MAKELPARAM(WORD(t_lastMessage.pt.x), WORD(t_lastMessage.pt.y)));
}

LONG GetMessageTime()
{
    return LONG(t_lastMessage.time);
}
