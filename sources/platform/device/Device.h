// The simulated device this process runs on: its root folder (the device's
// "\"), its clock and the device-wide services. Unit tests start a device of
// their own inside the test process; a process that uses the platform without
// starting one gets the device named by TOLVAR_DEVICE_ROOT (else "./device")
// with the real clock, and its registry from the device service (simdevice)
// when one runs for that root. The other services are still served inside
// each process.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/EventService.h"
#include "platform/device/RegistryService.h"
#include "platform/kernel/MsgQueueNames.h"
#include "platform/power/PowerManager.h"
#include "platform/windows/DeviceClipboard.h"
#include "platform/windows/HotKeyTable.h"
#include "platform/windows/KeyboardState.h"
#include "platform/windows/MessageBoxLog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WindowManager;
class ProcessWindows;

// Where the device-wide services are served: inside this process, or by the
// device service process when one runs for the root.
enum class DeviceConnection { InProcess, ServiceIfRunning };

struct DeviceOptions {
    std::filesystem::path root;
    ClockMode clock = ClockMode::Real;
    // UTC start of a virtual clock, 100-ns units since 1601; 0 takes
    // 2026-01-05 09:00:00, a Monday.
    uint64_t startTime = 0;
    std::u16string modulePath = u"\\Program Files\\Tolvar\\Tolvar.exe";
    DeviceConnection connection = DeviceConnection::InProcess;
};

class Device {
public:
    static Device& Start(const DeviceOptions& options);
    static void Stop();
    static Device& Current();

    const std::filesystem::path& root() const { return root_; }
    // Where the device keeps its own state; hidden from the device's files.
    std::filesystem::path stateFolder() const { return root_ / kStateFolderName; }
    static constexpr const char* kStateFolderName = ".simdevice";

    Clock& clock() { return *clock_; }
    // Kernel objects hold their clock, so that one outliving the device (a
    // thread still ending when a test stops its device) stays safe.
    std::shared_ptr<Clock> sharedClock() const { return clock_; }
    RegistryService& registry() { return *registry_; }
    EventService& events() { return *events_; }
    DeviceSettings& settings() { return settings_; }
    DeviceClipboard& clipboard() { return clipboard_; }
    // The device's window table.
    WindowManager& windows() { return *windows_; }
    // This process's side of the window system (classes, window procedures,
    // thread queues), kept with the device so that a new device starts
    // without any.
    ProcessWindows& processWindows() { return *processWindows_; }
    MsgQueueNames& msgQueues() { return msgQueues_; }
    PowerManager& power() { return power_; }
    HotKeyTable& hotKeys() { return hotKeys_; }
    KeyboardState& keyboard() { return keyboard_; }
    MessageBoxLog& messageBoxes() { return messageBoxes_; }

    const std::u16string& modulePath() const { return modulePath_; }
    void SetModulePath(std::u16string path) { modulePath_ = std::move(path); }

    // Top-level folders of the root that stand for inserted storage cards.
    const std::vector<std::u16string>& storageCards() const { return storageCards_; }
    void SetStorageCards(std::vector<std::u16string> names) { storageCards_ = std::move(names); }

    explicit Device(const DeviceOptions& options);

private:
    std::filesystem::path root_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<RegistryService> registry_;
    std::unique_ptr<EventService> events_;
    DeviceSettings settings_;
    DeviceClipboard clipboard_;
    std::shared_ptr<WindowManager> windows_;
    std::shared_ptr<ProcessWindows> processWindows_;
    MsgQueueNames msgQueues_;
    PowerManager power_;
    HotKeyTable hotKeys_;
    KeyboardState keyboard_;
    MessageBoxLog messageBoxes_;
    std::u16string modulePath_;
    std::vector<std::u16string> storageCards_;
};

} // namespace platform
