// The device service's window service: the device's one window table, and the
// messages between the processes of the device. A post or send to a window
// goes, as a push, to the process that owns it; a send's answer comes back as
// that process's note and is pushed on to the sender. The service remembers
// each send until it is answered: a send to a process that leaves first is
// answered with 0, and the windows of a process that leaves go with it. A
// tool (devicectl) may list the windows and post or send to one, but makes
// none; a tool's send waits for the answer, up to its time-out on the device
// clock. The device's hot keys are kept here too, each dropped once its
// window is gone, and its clipboard, which a process that leaves lets go. Each change to a window's facts is
// pushed to the window's process, which keeps a copy of them.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/local/LocalClipboard.h"
#include "platform/device/local/LocalHotKeys.h"
#include "platform/device/local/LocalWindowTable.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/windows/SentMessage.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace platform {

class WindowServer : public ServerService {
public:
    // Queues a push to a linked process; false when it is not linked.
    using PushTo = std::function<bool(DWORD processId, std::vector<uint8_t> push)>;
    // Queues a push to every linked process.
    using PushToAll = std::function<void(const std::vector<uint8_t>& push)>;

    // Writes a send's answer on the connection the sender named for it (see
    // ConnectionRole::Answers); false when it is not there (any more).
    using AnswerOn =
        std::function<bool(DWORD processId, uint32_t connection, std::span<const uint8_t> answer)>;

    // Without pushToAll, no process keeps a copy of the desktop and active
    // windows: each asks. Without answerOn, every answer is pushed.
    WindowServer(std::shared_ptr<Clock> clock, PushTo push, PushToAll pushToAll = {}, AnswerOn answerOn = {});

    LocalWindowTable& table() { return table_; }
    LocalHotKeys& hotKeys() { return hotKeys_; }
    // Posts to the thread of the window in whatever process has it; false when
    // the window, its thread or its process is not there.
    bool Post(const MSG& message) { return PushPost(message); }

    std::vector<uint8_t> Answer(DWORD caller, wire::WireReader& request) override;
    void Note(DWORD caller, wire::WireReader& note) override;
    void ProcessLeft(DWORD processId) override;

private:
    // What a tool's send waits on, under the clock's lock.
    struct ToolWait {
        bool answered = false;
        LRESULT result = 0;
    };
    // Whether a send found its window: a sender asks the table for nothing
    // before it sends to another process's window, and learns from the answer
    // that there was none.
    enum class Reach { Reached, NoWindow };
    // A send waiting for its answer, by the service's token.
    struct InFlight {
        // 0 for a tool, which waits on tool.
        DWORD sender = 0;
        uint64_t senderToken = 0;
        // The sender's connection the answer goes on; 0: pushed.
        uint32_t answerConnection = 0;
        DWORD receiver = 0;
        std::shared_ptr<ToolWait> tool;
    };

    void Post(wire::WireReader& note);
    void Send(DWORD caller, wire::WireReader& note);
    void Answered(DWORD caller, wire::WireReader& note);
    void PaintChanged(wire::WireReader& note);
    void PushPaintChanged(const WindowThread& thread);
    DWORD ToolPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    DWORD ToolSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT& result);

    // Pushes the message to the process of the window's thread; false when
    // the window, its thread or its process is not there.
    bool PushPost(MSG message);
    // Remembers the send (unless it is a notification) and pushes it to the
    // process of the window (of the procedure, for a call of one). False, and nothing remembered, when the
    // window, its thread or its process is not there: nobody will answer. True when the send is on its way or
    // was answered already (by the receiver's leaving).
    bool PushSend(const SentMessage& outgoing, InFlight waiting);
    // What tells a process of a change to one of its windows.
    static std::vector<uint8_t> FactsPush(const WindowFacts& facts, LocalWindowTable::FactsChange change);
    // Delivers the answer to whoever waits for it.
    void Deliver(const InFlight& waiting, LRESULT result, Reach reach = Reach::Reached);

    const std::shared_ptr<Clock> clock_;
    const PushTo push_;
    const PushToAll pushToAll_;
    const AnswerOn answerOn_;
    LocalWindowTable table_;
    wire::CallTable calls_;
    LocalHotKeys hotKeys_{[this](HWND window) { return table_.Exists(window); }};
    LocalClipboard clipboard_;
    std::mutex mutex_;
    std::map<uint64_t, InFlight> inFlight_;
    uint64_t nextToken_ = 1;
};

} // namespace platform
