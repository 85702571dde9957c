#include "app/PowerNotifier.h"

#include "app/Log.h"
#include "app/PowerListener.h"
#include "platform/base/errors.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/msgqueue.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/power/power.h"

#include <array>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kQueueName[] = u"PN_MsgQ";
constexpr char16_t kStopEventName[] = u"PN_EventStopThread";
constexpr DWORD kMaxMessageSize = 8208;
// A watcher lives while transitions keep coming closer than this.
constexpr DWORD kQuietTimeout = 300;
// Terminate's bound on waiting for the watcher; a listener that blocks
// longer must not hang the program's exit.
constexpr DWORD kJoinTimeout = 2000;

struct Module {
    std::mutex lock;
    HANDLE queue = 0;
    HANDLE notifications = 0;
    HANDLE stopEvent = 0;
    HANDLE watcher = 0;
    // A watcher runs and will look at the queue again; cleared by the watcher
    // under the lock in the same step as it decides to end, so a Start either
    // renews it or starts the next one.
    bool watching = false;
    // Start asked the running watcher for another quiet period.
    bool renewed = false;
    // Between Terminate and the next Init no listener is told.
    bool silenced = false;
    std::set<PowerListener*> listeners;
    // The last state the listeners were told; only the watcher touches it.
    bool powerOn = false;
};

// Never destroyed: a watcher that outlived Terminate's wait may still reach it
// while the process exits.
Module& State()
{
    static Module* const module = new Module;
    return *module;
}

// The handles and the watcher are the device's: a new device starts without
// them. A watcher still waiting on an earlier device's objects is left to
// them.
platform::ProcessState::Holder g_moduleReset([] {
    Module& module = State();
    std::lock_guard held(module.lock);
    module.queue = module.notifications = module.stopEvent = module.watcher = 0;
    module.watching = module.renewed = module.silenced = module.powerOn = false;
});

// Clears the running mark however the watcher leaves.
class WatchEnd {
public:
    explicit WatchEnd(Module& module) : module_(module) {}
    ~WatchEnd()
    {
        std::lock_guard held(module_.lock);
        module_.watching = false;
    }

private:
    Module& module_;
};

void ReadTransitions(Module& module, HANDLE queue)
{
    std::array<DWORD, kMaxMessageSize / sizeof(DWORD)> message;
    DWORD read = 0;
    DWORD flags = 0;
    while (ReadMsgQueue(queue, message.data(), kMaxMessageSize, &read, 0, &flags)) {
        if (read < 2 * sizeof(DWORD) || message[0] != PBT_TRANSITION)
            continue;
        const bool on = (message[1] & POWER_STATE_ON) != 0;
        if (on == module.powerOn)
            continue;
        module.powerOn = on;
        PowerNotifier::NotifyAll(on ? 1 : 0);
    }
}

} // namespace

bool PowerNotifier::Init()
{
    try {
        MSGQUEUEOPTIONS options{.dwSize = kMsgQueueOptionsSize,
                                .dwFlags = MSGQUEUE_NOPRECOMMIT,
                                .dwMaxMessages = 0,
                                .cbMaxMessage = kMaxMessageSize,
                                .bReadAccess = TRUE};
        const HANDLE queue = CreateMsgQueue(kQueueName, &options);
        if (!queue) {
            WriteLogWarning(u"PN: CMQ failed: %x", GetLastError());
            return false;
        }
        const HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
        if (!notifications) {
            WriteLogWarning(u"PN: RPN failed: %x", GetLastError());
            CloseMsgQueue(queue);
            return false;
        }
        Module& module = State();
        std::lock_guard held(module.lock);
        module.queue = queue;
        module.notifications = notifications;
        module.silenced = false;
        module.powerOn = false;
        return true;
    } catch (...) {
        WriteLogWarning(u"PN::In");
        return false;
    }
}

void PowerNotifier::Terminate()
{
    try {
        Module& module = State();
        HANDLE watcher = 0;
        HANDLE stopEvent = 0;
        {
            std::lock_guard held(module.lock);
            module.silenced = true;
            module.renewed = false;
            watcher = std::exchange(module.watcher, 0);
            stopEvent = module.stopEvent;
        }
        if (stopEvent)
            SetEvent(stopEvent);
        if (watcher) {
            WaitForSingleObject(watcher, kJoinTimeout);
            CloseHandle(watcher);
        }
        std::lock_guard held(module.lock);
        if (module.stopEvent)
            CloseHandle(std::exchange(module.stopEvent, 0));
        if (module.notifications)
            StopPowerNotifications(std::exchange(module.notifications, 0));
        if (module.queue)
            CloseMsgQueue(std::exchange(module.queue, 0));
    } catch (...) {
        WriteLogWarning(u"PN::Te");
    }
}

void PowerNotifier::Start(DWORD)
{
    try {
        Module& module = State();
        std::lock_guard held(module.lock);
        if (!module.stopEvent)
            module.stopEvent = CreateEventW(nullptr, FALSE, FALSE, kStopEventName);
        if (module.watching) {
            module.renewed = true;
            return;
        }
        // The previous watcher has ended or is past its last look at the
        // queue, so its handle can go.
        if (module.watcher)
            CloseHandle(std::exchange(module.watcher, 0));
        module.renewed = false;
        module.watcher = CreateThread(nullptr, 0, ThreadProc, nullptr, 0, nullptr);
        module.watching = module.watcher != 0;
    } catch (...) {
        WriteLogWarning(u"PN::St");
    }
}

void PowerNotifier::NotifyAll(int on)
{
    try {
        Module& module = State();
        std::vector<PowerListener*> listeners;
        {
            std::lock_guard held(module.lock);
            if (module.silenced)
                return;
            listeners.assign(module.listeners.begin(), module.listeners.end());
        }
        // Listeners are told without the lock, so that one may make or
        // destroy listeners or wait for the UI thread; each is checked just
        // before it is told.
        for (PowerListener* listener : listeners) {
            {
                std::lock_guard held(module.lock);
                if (module.silenced || !module.listeners.contains(listener))
                    continue;
            }
            listener->OnPowerChange(on);
        }
    } catch (...) {
        WriteLogWarning(u"PN::NA");
    }
}

HANDLE PowerNotifier::Watcher()
{
    Module& module = State();
    std::lock_guard held(module.lock);
    return module.watcher;
}

DWORD PowerNotifier::ThreadProc(LPVOID)
{
    try {
        Module& module = State();
        const WatchEnd end(module);
        HANDLE handles[2] = {};
        {
            std::lock_guard held(module.lock);
            if (!module.queue || !module.notifications || !module.stopEvent)
                return 0;
            handles[0] = module.queue;
            handles[1] = module.stopEvent;
        }
        for (;;) {
            {
                std::lock_guard held(module.lock);
                module.renewed = false;
            }
            const DWORD result = WaitForMultipleObjects(2, handles, FALSE, kQuietTimeout);
            if (result == WAIT_OBJECT_0) {
                ReadTransitions(module, handles[0]);
                continue;
            }
            std::lock_guard held(module.lock);
            if (result == WAIT_TIMEOUT && module.renewed)
                continue;
            module.watching = false;
            return 0;
        }
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"PN::LTP");
    }
    return 0;
}

void PowerNotifier::AddListener(PowerListener& listener)
{
    Module& module = State();
    std::lock_guard held(module.lock);
    module.listeners.insert(&listener);
}

void PowerNotifier::RemoveListener(PowerListener& listener)
{
    Module& module = State();
    std::lock_guard held(module.lock);
    module.listeners.erase(&listener);
}
