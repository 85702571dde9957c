// The simulated device this process runs on: its root folder (the device's
// "\"), its clock and the device-wide services. Unit tests start a device of
// their own inside the test process; a process that uses the platform without
// starting one gets the device named by TOLVAR_DEVICE_ROOT (else "./device").
// When the device service (simdevice) runs for the root, the process links
// to it and takes the device's clock and shared services from it; otherwise
// they are served inside the process, with the real clock.
//
// Each area of the device is held through a pointer and only declared here,
// so that a file including this one pulls in none of them: a user includes
// the header of the area it uses.
#pragma once

#include "platform/base/types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Clock;
class DeviceClipboard;
class DeviceLink;
struct DeviceOptions;
class DeviceProcesses;
class DeviceScreen;
class DeviceSettings;
class HotKeyService;
class InputService;
class MessageBoxLog;
class MessagingService;
class MsgQueueNames;
class NetworkService;
class NotificationService;
class ObjectService;
class PimService;
class PowerManager;
class ProcessWindows;
class RegistryService;
class RemoteObjects;
class ShellExecuteLog;
class SimService;
class SoundService;
class TelephonyService;
class WindowTable;

class Device {
public:
    static Device& Start(const DeviceOptions& options);
    static void Stop();
    static Device& Current();

    const std::filesystem::path& root() const { return root_; }
    // Where the device keeps its own state; hidden from the device's files.
    std::filesystem::path stateFolder() const { return root_ / kStateFolderName; }
    static constexpr const char* kStateFolderName = ".simdevice";
    // The host file of the object-store volume \pim.vol, in the root.
    static constexpr const char* kPimVolumeName = "pim.vol";
    // 2026-01-05 09:00:00 UTC, a Monday: where virtual clocks start unless
    // told otherwise.
    static constexpr uint64_t kDefaultStartTime = 134120772000000000ull;
    // The host exit status of a program the device started when the device
    // service goes away under it.
    static constexpr int kDeviceGoneExitCode = 1;

    // The link to the device service; null when the device is served inside
    // this process.
    const std::shared_ptr<DeviceLink>& link() const { return link_; }
    // The id the device knows this process by.
    DWORD processId() const { return processId_; }

    Clock& clock() { return *clock_; }
    // Kernel objects hold their clock, so that one outliving the device (a
    // thread still ending when a test stops its device) stays safe.
    std::shared_ptr<Clock> sharedClock() const { return clock_; }
    RegistryService& registry() { return *registry_; }
    // The kernel objects the device's processes share: named events.
    ObjectService& objects() { return *objects_; }
    // The device service's shared kernel objects; null when the device is
    // served inside this process.
    const std::shared_ptr<RemoteObjects>& remoteObjects() const { return remoteObjects_; }
    DeviceSettings& settings() { return *settings_; }
    DeviceScreen& screen() { return *screen_; }
    // Device contexts and surfaces hold the screen, so that one outliving the
    // device stays safe.
    std::shared_ptr<DeviceScreen> sharedScreen() const { return screen_; }
    DeviceClipboard& clipboard() { return *clipboard_; }
    // The device's window table.
    WindowTable& windows() { return *windows_; }
    // This process's side of the window system (classes, window procedures,
    // thread queues), kept with the device so that a new device starts
    // without any.
    ProcessWindows& processWindows() { return *processWindows_; }
    MsgQueueNames& msgQueues() { return *msgQueues_; }
    PowerManager& power() { return *power_; }
    // The device's hot keys: the device service's when linked.
    HotKeyService& hotKeys() { return *hotKeys_; }
    // The stylus, the keys, the cursor, the screen's turns, the power and the
    // full-screen states: the device service's when linked.
    InputService& input() { return *input_; }
    MessageBoxLog& messageBoxes() { return *messageBoxes_; }
    ShellExecuteLog& shellExecutions() { return *shellExecutions_; }

    const std::u16string& modulePath() const { return modulePath_; }
    const std::u16string& commandLine() const { return commandLine_; }
    // The device's processes as this process reaches them.
    DeviceProcesses& processes() { return *processes_; }
    NotificationService& notifications() { return *notifications_; }
    // The phone network: the device service's when linked.
    TelephonyService& telephony() { return *telephony_; }
    // The message stores: the device service's when linked.
    MessagingService& messaging() { return *messaging_; }
    // Connectivity, host names, the data connection and the radios: the
    // device service's when linked.
    NetworkService& network() { return *network_; }
    // The object-store volume \pim.vol: the device service's when linked.
    // Open databases hold it, so that one outliving the device stays safe.
    std::shared_ptr<PimService> sharedPim() const { return pim_; }
    // What the device played: the device service's when linked.
    SoundService& sounds() { return *sounds_; }
    // The SIM card and its phone book: the device service's when linked.
    SimService& sim() { return *sim_; }
    void SetModulePath(std::u16string path) { modulePath_ = std::move(path); }

    // Top-level folders of the root that stand for inserted storage cards,
    // kept in the state folder (StorageCardList.h): the device's, whichever
    // process asks.
    std::vector<std::u16string> storageCards() const;
    void SetStorageCards(const std::vector<std::u16string>& names);

    explicit Device(const DeviceOptions& options);
    ~Device();

private:
    // Links to the device service when one runs for the root.
    void Link();

    // Members are destroyed in the reverse of this order: the services go
    // before the clock and the link they use.
    std::filesystem::path root_;
    std::shared_ptr<DeviceLink> link_;
    DWORD processId_ = 0;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<RegistryService> registry_;
    std::shared_ptr<ObjectService> objects_;
    std::shared_ptr<RemoteObjects> remoteObjects_;
    std::unique_ptr<DeviceSettings> settings_;
    std::shared_ptr<DeviceScreen> screen_;
    std::unique_ptr<DeviceClipboard> clipboard_;
    std::shared_ptr<WindowTable> windows_;
    std::shared_ptr<ProcessWindows> processWindows_;
    std::unique_ptr<MsgQueueNames> msgQueues_;
    std::unique_ptr<PowerManager> power_;
    std::shared_ptr<HotKeyService> hotKeys_;
    std::unique_ptr<MessageBoxLog> messageBoxes_;
    std::unique_ptr<ShellExecuteLog> shellExecutions_;
    std::u16string modulePath_;
    std::u16string commandLine_;
    DWORD startedAs_ = 0;
    std::shared_ptr<DeviceProcesses> processes_;
    std::shared_ptr<NotificationService> notifications_;
    std::shared_ptr<TelephonyService> telephony_;
    std::shared_ptr<MessagingService> messaging_;
    std::shared_ptr<NetworkService> network_;
    std::shared_ptr<PimService> pim_;
    std::shared_ptr<InputService> input_;
    std::shared_ptr<SoundService> sounds_;
    std::shared_ptr<SimService> sim_;
};

} // namespace platform
