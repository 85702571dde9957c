#include "platform/device/service/WindowServer.h"

#include "platform/base/errors.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/HotKeyWire.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/windows/VacatedScreen.h"

namespace platform {

WindowServer::WindowServer(std::shared_ptr<Clock> clock, PushTo push, PushToAll pushToAll, AnswerOn answerOn)
    : clock_(std::move(clock)), push_(std::move(push)), pushToAll_(std::move(pushToAll)),
      answerOn_(std::move(answerOn))
{
#define TOLVAR_ANSWER_WINDOW_CALL(Name, method)                                                              \
    calls_.On<wire::window_calls::Name>(&table_, &WindowTable::method);
    TOLVAR_WINDOW_TABLE_CALLS(TOLVAR_ANSWER_WINDOW_CALL)
#undef TOLVAR_ANSWER_WINDOW_CALL
    // Add and SetRect are answered again, with checks: a window goes when its
    // process leaves, and a tool has neither a process to take it along nor a
    // thread to get its messages, so it makes none; and no window is wider or
    // taller than a LONG holds.
    calls_.On<wire::window_calls::Add>(
        &table_, &WindowTable::Add, [](DWORD caller, const WindowRecord& record) {
            if (caller == 0)
                return DWORD(ERROR_NOT_SUPPORTED);
            return FitsWindow(record.rect) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INVALID_PARAMETER);
        });
    calls_.On<wire::window_calls::SetRect>(&table_, &WindowTable::SetRect, [](DWORD, HWND, const RECT& rect) {
        return FitsWindow(rect) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_INVALID_PARAMETER);
    });
    wire::AnswerHotKeyCalls(calls_, hotKeys_);
    wire::AnswerClipboardCalls(calls_, clipboard_);
    calls_.On<wire::tool_calls::Post>(this, &WindowServer::ToolPost);
    calls_.On<wire::tool_calls::Send>(this, &WindowServer::ToolSend);
    // Queued under the table's lock, so that a process takes the changes to
    // its windows in the order the table made them.
    table_.SetFactsListener([this](const WindowFacts& facts, LocalWindowTable::FactsChange change) {
        if (facts.processId != 0)
            push_(facts.processId, FactsPush(facts, change));
    });
    // Every process keeps a copy of the desktop and the active window, which
    // it answers from rather than asking.
    if (pushToAll_) {
        table_.SetForegroundListener([this](HWND desktop, HWND active) {
            wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Foreground);
            push.U32(desktop).U32(active);
            pushToAll_(push.Take());
        });
    }
    table_.SetChainListener([this](HWND window, DWORD processId, bool hosted) {
        wire::WireWriter note = wire::ServiceMessage(wire::WindowPush::ChainChanged);
        note.U32(window).Flag(hosted);
        push_(processId, note.Take());
    });
}

std::vector<uint8_t> WindowServer::Answer(DWORD caller, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    auto answer = calls_.Answer(caller, call, request);
    return answer ? std::move(*answer) : wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

void WindowServer::Note(DWORD caller, wire::WireReader& note)
{
    uint8_t kind = 0;
    if (!note.U8(kind))
        return;
    switch (wire::WindowNote(kind)) {
    case wire::WindowNote::Post:
        Post(note);
        break;
    case wire::WindowNote::Send:
        Send(caller, note);
        break;
    case wire::WindowNote::Answer:
        Answered(caller, note);
        break;
    case wire::WindowNote::PaintChanged:
        PaintChanged(note);
        break;
    }
}

void WindowServer::ProcessLeft(DWORD processId)
{
    const std::vector<WindowRecord> removed = table_.RemoveProcessWindows(processId);
    for (const WindowThread& thread : InvalidateVacatedScreen(table_, removed))
        PushPaintChanged(thread);
    clipboard_.ProcessLeft(processId);
    std::vector<InFlight> unanswered;
    {
        std::lock_guard held(mutex_);
        std::erase_if(inFlight_, [&](const auto& entry) {
            const InFlight& waiting = entry.second;
            if (waiting.receiver == processId && waiting.sender != processId)
                unanswered.push_back(waiting);
            return waiting.receiver == processId || waiting.sender == processId;
        });
    }
    for (const InFlight& waiting : unanswered)
        Deliver(waiting, 0);
}

std::vector<uint8_t> WindowServer::FactsPush(const WindowFacts& facts, LocalWindowTable::FactsChange change)
{
    if (change == LocalWindowTable::FactsChange::Changed) {
        wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Facts);
        wire::WriteFacts(push, facts);
        if (push.data().size() <= wire::kMaxFrameSize)
            return push.Take();
        // A push no frame carries would end the process's pushes; the rest
        // of the facts still go, so that the process knows its window.
        WindowFacts untitled = facts;
        untitled.title.clear();
        wire::WireWriter shorter = wire::ServiceMessage(wire::WindowPush::UntitledFacts);
        wire::WriteFacts(shorter, untitled);
        return shorter.Take();
    }
    wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Forget);
    push.U32(facts.handle);
    return push.Take();
}

void WindowServer::Post(wire::WireReader& note)
{
    MSG message{};
    if (wire::ReadMessage(note, message) && note.AtEnd())
        PushPost(message);
}

void WindowServer::Send(DWORD caller, wire::WireReader& note)
{
    uint64_t token = 0;
    uint32_t answerConnection = 0;
    SentMessage outgoing;
    if (!note.U64(token) || !note.U32(answerConnection) || !wire::ReadSent(note, outgoing) || !note.AtEnd())
        return;
    const InFlight waiting{.sender = caller, .senderToken = token, .answerConnection = answerConnection};
    // A sender that is not a linked process (a tool) would wait for nothing:
    // it sends with a request instead.
    if (PushSend(outgoing, waiting) || outgoing.notify || caller == 0)
        return;
    // A window of no thread (the root) answers 0; one that is not there fails
    // the send, whose sender asked the table for nothing first.
    Deliver(waiting, 0, table_.Exists(outgoing.window) ? Reach::Reached : Reach::NoWindow);
}

void WindowServer::Answered(DWORD caller, wire::WireReader& note)
{
    uint64_t token = 0;
    int64_t result = 0;
    if (!note.U64(token) || !note.I64(result) || !note.AtEnd())
        return;
    InFlight waiting;
    {
        std::lock_guard held(mutex_);
        const auto it = inFlight_.find(token);
        // Only the process the send went to answers it.
        if (it == inFlight_.end() || it->second.receiver != caller)
            return;
        waiting = it->second;
        inFlight_.erase(it);
    }
    Deliver(waiting, LRESULT(result));
}

void WindowServer::PaintChanged(wire::WireReader& note)
{
    WindowThread thread;
    if (!wire::ReadThread(note, thread) || !note.AtEnd())
        return;
    PushPaintChanged(thread);
}

void WindowServer::PushPaintChanged(const WindowThread& thread)
{
    // The desktop window belongs to no process.
    if (thread.processId == 0)
        return;
    wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::PaintChanged);
    push.U32(thread.threadId);
    push_(thread.processId, push.Take());
}

DWORD WindowServer::ToolPost(HWND window, UINT number, WPARAM wParam, LPARAM lParam)
{
    const auto record = table_.Get(window);
    if (!record)
        return ERROR_INVALID_WINDOW_HANDLE;
    const MSG message{.hwnd = window,
                      .message = number,
                      .wParam = wParam,
                      .lParam = lParam,
                      .time = DWORD(clock_->Ticks())};
    // A window of no thread (the desktop) takes posts and drops them.
    if (record->threadId != 0 && !PushPost(message))
        return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

DWORD WindowServer::ToolSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout,
                             LRESULT& result)
{
    if (!table_.Exists(window))
        return ERROR_INVALID_WINDOW_HANDLE;
    SentMessage outgoing;
    outgoing.window = window;
    outgoing.message = message;
    outgoing.wParam = wParam;
    outgoing.lParam = lParam;
    const auto wait = std::make_shared<ToolWait>();
    const uint64_t deadline = timeout == INFINITE ? Clock::kNoDeadline : clock_->Ticks() + timeout;
    if (!PushSend(outgoing, InFlight{.tool = wait})) {
        result = 0;
        return ERROR_SUCCESS;
    }
    std::unique_lock held(clock_->lock());
    if (!clock_->WaitUntil(held, deadline, [&] { return wait->answered; })) {
        held.unlock();
        std::lock_guard forget(mutex_);
        std::erase_if(inFlight_, [&](const auto& entry) { return entry.second.tool == wait; });
        return ERROR_TIMEOUT;
    }
    result = wait->result;
    return ERROR_SUCCESS;
}

bool WindowServer::PushPost(MSG message)
{
    const auto record = table_.Get(message.hwnd);
    if (!record || record->threadId == 0 || record->processId == 0)
        return false;
    wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Post);
    push.U32(record->threadId);
    wire::WriteMessage(push, message);
    return push_(record->processId, push.Take());
}

bool WindowServer::PushSend(const SentMessage& outgoing, InFlight waiting)
{
    const auto record = table_.Get(outgoing.window);
    if (!record)
        return false;
    const WindowThread target =
        outgoing.procedure ? outgoing.procedure->host : WindowThread{record->processId, record->threadId};
    if (target.threadId == 0 || target.processId == 0)
        return false;
    uint64_t token = 0;
    if (!outgoing.notify) {
        waiting.receiver = target.processId;
        std::lock_guard held(mutex_);
        token = nextToken_++;
        inFlight_.emplace(token, waiting);
    }
    wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Send);
    push.U64(token).U32(target.threadId);
    wire::WriteSent(push, outgoing);
    // A push longer than a frame cannot be written, and would stop the
    // process's pushes after it: the sender's side refuses such a send, so
    // only a broken sender makes one.
    if (push.data().size() <= wire::kMaxFrameSize && push_(target.processId, push.Take()))
        return true;
    if (outgoing.notify)
        return false;
    // The send did not go, or the process left as it went out; if its leaving
    // already answered the send, it must not be answered twice.
    std::lock_guard held(mutex_);
    return inFlight_.erase(token) == 0;
}

void WindowServer::Deliver(const InFlight& waiting, LRESULT result, Reach reach)
{
    if (waiting.tool) {
        {
            std::lock_guard held(clock_->lock());
            waiting.tool->result = result;
            waiting.tool->answered = true;
        }
        clock_->Notify();
        return;
    }
    if (waiting.sender == 0)
        return;
    // Straight to the sending thread, which waits on that connection, when it
    // named one: a push would wait for the process's link thread to hand it on.
    // A connection that is gone was given up by its sender, or failed: the
    // push reaches the sender if it still waits.
    const auto writeAnswer = [&](wire::WireWriter& writer) {
        writer.U64(waiting.senderToken).I64(result).Flag(reach == Reach::NoWindow);
    };
    if (waiting.answerConnection != 0 && answerOn_) {
        wire::WireWriter answer;
        writeAnswer(answer);
        if (answerOn_(waiting.sender, waiting.answerConnection, answer.data()))
            return;
    }
    wire::WireWriter push = wire::ServiceMessage(wire::WindowPush::Answer);
    writeAnswer(push);
    push_(waiting.sender, push.Take());
}

} // namespace platform
