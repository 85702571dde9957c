#include "platform/device/Device.h"

#include "platform/device/Clock.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/DeviceProcesses.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/OwnModulePath.h"
#include "platform/device/ProcessEnvironment.h"
#include "platform/device/ProgramPath.h"
#include "platform/device/RunningThreads.h"
#include "platform/device/StorageCardList.h"
#include "platform/device/local/LocalClipboard.h"
#include "platform/device/local/LocalHotKeys.h"
#include "platform/device/local/LocalInput.h"
#include "platform/device/local/LocalMessaging.h"
#include "platform/device/local/LocalNetwork.h"
#include "platform/device/local/LocalNotifications.h"
#include "platform/device/local/LocalObjects.h"
#include "platform/device/local/LocalPim.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/local/LocalSim.h"
#include "platform/device/local/LocalSounds.h"
#include "platform/device/local/LocalTelephony.h"
#include "platform/device/local/LocalWindowTable.h"
#include "platform/device/remote/LinkedWindows.h"
#include "platform/device/remote/RemoteClipboard.h"
#include "platform/device/remote/RemoteClock.h"
#include "platform/device/remote/RemoteHotKeys.h"
#include "platform/device/remote/RemoteInput.h"
#include "platform/device/remote/RemoteMessaging.h"
#include "platform/device/remote/RemoteNetwork.h"
#include "platform/device/remote/RemoteNotifications.h"
#include "platform/device/remote/RemoteObjects.h"
#include "platform/device/remote/RemotePim.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/device/remote/RemoteSim.h"
#include "platform/device/remote/RemoteSounds.h"
#include "platform/device/remote/RemoteTelephony.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/InputWire.h"
#include "platform/kernel/MsgQueueNames.h"
#include "platform/kernel/ProcessState.h"
#include "platform/power/PowerManager.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/windows/DeviceClipboard.h"
#include "platform/windows/MessageBoxLog.h"
#include "platform/windows/ProcessWindows.h"
#include "platform/windows/message.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

// The locks keep one order: a module's own lock comes before the device's,
// since a module calls into the device while it holds its state. So the
// device's lock is never held while the modules' state is reset; a start
// holds only its own lock, which no module takes, and the device's lock just
// long enough to put a device in or take it out.
std::mutex g_startLock;
std::mutex g_deviceLock;
std::condition_variable g_started;
bool g_starting = false;
std::unique_ptr<Device> g_device;

// How long a device being put away waits for the process's threads to come
// to a wait; only a thread that never does (one held up on a host lock the
// stopping thread holds) makes it go on without them.
constexpr auto kThreadsSettleLimit = std::chrono::seconds(10);

// Swaps the device under the device's lock; the old one goes after the lock
// is let go, once no thread of the process still runs on it.
std::unique_ptr<Device> Exchange(std::unique_ptr<Device> device, bool starting)
{
    bool replacing = false;
    {
        std::lock_guard guard(g_deviceLock);
        replacing = g_device != nullptr;
    }
    if (replacing && !RunningThreads::AwaitNone(kThreadsSettleLimit))
        std::fprintf(stderr, "platform: a thread still runs as its device goes\n");
    {
        std::lock_guard guard(g_deviceLock);
        std::swap(g_device, device);
        g_starting = starting;
    }
    g_started.notify_all();
    return device;
}

std::filesystem::path DefaultRoot()
{
    const char* root = std::getenv("TOLVAR_DEVICE_ROOT");
    return root && *root ? std::filesystem::path(root) : std::filesystem::path("device");
}

// The device of a process that did not start one: the program the device
// started it as, when it did; otherwise the program it is, so that a probe or
// a tool never passes for the main program.
DeviceOptions DefaultOptions()
{
    DeviceOptions options{.root = DefaultRoot(), .connection = DeviceConnection::ServiceIfRunning};
    if (const auto started = ProcessEnvironment::Read()) {
        options.modulePath = started->modulePath;
        options.commandLine = started->commandLine;
        options.startedAs = started->processId;
    } else {
        std::error_code error;
        options.modulePath =
            OwnModulePath(options.root, std::filesystem::read_symlink("/proc/self/exe", error));
    }
    return options;
}

// What main returns reaches exit() whole, but the host keeps only its low 8
// bits for the device to reap, so the process tells the device all 32 itself,
// as ExitProcess does. A thread holding the device at that moment costs only
// the wider code, never a hang at exit.
void NoteExitStatus(int status, void*)
{
    std::unique_lock guard(g_deviceLock, std::try_to_lock);
    if (guard.owns_lock() && g_device)
        g_device->processes().Exiting(DWORD(status));
}

// The notifications of a device served in-process start programs as its
// processes do. With a virtual clock they go off when the table is called, so
// that no thread of their own waits on a test's clock.
std::shared_ptr<NotificationService> ServeNotifications(const std::filesystem::path& file,
                                                        const std::shared_ptr<Clock>& clock,
                                                        std::shared_ptr<DeviceProcesses> processes)
{
    auto table = std::make_shared<LocalNotifications>(
        file, clock, [processes](const std::u16string& program, const std::u16string& commandLine) {
            ProcessRecord started;
            processes->service().Start(0, ProgramPath(program), commandLine, started);
        });
    if (clock->mode() == ClockMode::Real)
        table->WatchClock();
    return table;
}

} // namespace

Device::Device(const DeviceOptions& options)
    : root_(std::filesystem::absolute(options.root)), processId_(DWORD(getpid())),
      settings_(std::make_unique<DeviceSettings>()),
      screen_(std::make_shared<DeviceScreen>(stateFolder() / DeviceScreen::kFileName)),
      msgQueues_(std::make_unique<MsgQueueNames>()), power_(std::make_unique<PowerManager>()),
      messageBoxes_(std::make_unique<MessageBoxLog>()), shellExecutions_(std::make_unique<ShellExecuteLog>()),
      modulePath_(options.modulePath), commandLine_(options.commandLine), startedAs_(options.startedAs)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder(), error);
    if (options.connection == DeviceConnection::ServiceIfRunning)
        Link();
    if (link_) {
        auto linked = LinkWindows(link_, clock_);
        windows_ = std::move(linked.table);
        processWindows_ = std::move(linked.local);
        processes_ = DeviceProcesses::Linked(link_, remoteObjects_, clock_);
        notifications_ = std::make_shared<RemoteNotifications>(link_);
        hotKeys_ = std::make_shared<RemoteHotKeys>(link_);
        clipboard_ = std::make_unique<DeviceClipboard>(std::make_shared<RemoteClipboard>(link_), processId_);
        auto telephony = std::make_shared<RemoteTelephony>(link_);
        link_->SetPushHandler(wire::DeviceServiceId::Telephony, telephony->PushHandler());
        telephony_ = std::move(telephony);
        auto messaging = std::make_shared<RemoteMessaging>(link_);
        link_->SetPushHandler(wire::DeviceServiceId::Messaging, messaging->PushHandler());
        messaging_ = std::move(messaging);
        network_ = std::make_shared<RemoteNetwork>(link_);
        auto pim = std::make_shared<RemotePim>(link_);
        link_->SetPushHandler(wire::DeviceServiceId::Pim, pim->PushHandler());
        pim_ = std::move(pim);
        input_ = std::make_shared<RemoteInput>(link_);
        sounds_ = std::make_shared<RemoteSounds>(link_);
        auto sim = std::make_shared<RemoteSim>(link_);
        link_->SetPushHandler(wire::DeviceServiceId::Sim, sim->PushHandler());
        sim_ = std::move(sim);
        link_->SetPushHandler(wire::DeviceServiceId::Input, [this](wire::WireReader& push) {
            uint8_t what = 0;
            bool on = false;
            if (push.U8(what) && what == uint8_t(wire::InputPush::Power) && push.Flag(on))
                power_->BroadcastDevicePower(on);
        });
        // A program the device started lives on the device: when the device
        // goes, so does the program, as it would when the phone is turned
        // off. A process that linked on its own only loses its device, and
        // its windows with it.
        link_->SetLostHandler(
            [own = linked.own, foreground = linked.foreground, endsWithDevice = startedAs_ != 0] {
                if (endsWithDevice)
                    _exit(kDeviceGoneExitCode);
                own->Clear();
                foreground->Clear();
            });
        static std::once_flag exitHooked;
        std::call_once(exitHooked, [] { on_exit(NoteExitStatus, nullptr); });
        link_->Start();
        return;
    }
    clock_ =
        std::make_shared<Clock>(options.clock, options.startTime ? options.startTime : kDefaultStartTime);
    registry_ = std::make_unique<LocalRegistry>(stateFolder() / "registry");
    objects_ = std::make_shared<LocalObjects>(clock_);
    auto windows = std::make_shared<LocalWindowTable>();
    processWindows_ = std::make_shared<ProcessWindows>(windows, clock_, processId_, nullptr);
    windows->SetChainListener([local = std::weak_ptr(processWindows_)](HWND window, DWORD, bool hosted) {
        if (const auto windows = local.lock())
            windows->MarkHosted(window, hosted);
    });
    windows_ = std::move(windows);
    const ProcessIntro self{
        .hostProcessId = uint32_t(getpid()), .modulePath = modulePath_, .commandLine = commandLine_};
    processes_ = DeviceProcesses::Local(root_, clock_, processId_, self);
    notifications_ = ServeNotifications(stateFolder() / "notifications", clock_, processes_);
    telephony_ = std::make_shared<LocalTelephony>(clock_, registry_.get());
    messaging_ = std::make_shared<LocalMessaging>(*registry_, clock_);
    network_ = std::make_shared<LocalNetwork>(*windows_);
    pim_ = std::make_shared<LocalPim>(root_ / kPimVolumeName);
    hotKeys_ = std::make_shared<LocalHotKeys>();
    clipboard_ = std::make_unique<DeviceClipboard>(std::make_shared<LocalClipboard>(), processId_);
    sounds_ = std::make_shared<LocalSounds>(clock_);
    sim_ = std::make_shared<LocalSim>(stateFolder() / LocalSim::kFileName);
    input_ = std::make_shared<LocalInput>(
        *windows_, *hotKeys_, clock_, *screen_,
        [](const MSG& message) {
            return PostMessageW(message.hwnd, message.message, message.wParam, message.lParam) != FALSE;
        },
        [this](bool on) { power_->BroadcastDevicePower(on); });
}

std::vector<std::u16string> Device::storageCards() const
{
    return ReadStorageCards(stateFolder());
}

void Device::SetStorageCards(const std::vector<std::u16string>& names)
{
    WriteStorageCards(stateFolder(), names);
}

Device::~Device()
{
    // The link's thread delivers pushes into the services; it ends first.
    if (link_)
        link_->Stop();
}

void Device::Link()
{
    const ProcessIntro intro{.hostProcessId = uint32_t(getpid()),
                             .modulePath = modulePath_,
                             .commandLine = commandLine_,
                             .startedAs = startedAs_};
    std::vector<uint8_t> welcome;
    link_ = DeviceLink::Connect(root_, intro, welcome);
    if (!link_)
        return;
    wire::WireReader reader(welcome);
    ClockState state;
    if (!wire::ReadClockState(reader, state)) {
        link_.reset();
        return;
    }
    processId_ = link_->processId();
    clock_ = std::make_shared<Clock>(state, std::make_shared<RemoteClock>(link_));
    link_->SetPushHandler(wire::DeviceServiceId::Clock, [this](wire::WireReader& push) {
        RemoteClock::FollowPush(*clock_, push, [this](std::span<const uint8_t> ack) { link_->Note(ack); });
    });
    auto registry = std::make_unique<RemoteRegistry>(link_);
    link_->SetPushHandler(wire::DeviceServiceId::Registry, registry->PushHandler());
    registry_ = std::move(registry);
    remoteObjects_ = std::make_shared<RemoteObjects>(link_, clock_);
    link_->SetPushHandler(wire::DeviceServiceId::Objects,
                          [objects = std::weak_ptr(remoteObjects_)](wire::WireReader& push) {
                              if (const auto table = objects.lock())
                                  table->TakePush(push);
                          });
    objects_ = remoteObjects_;
}

Device& Device::Start(const DeviceOptions& options)
{
    std::lock_guard starting(g_startLock);
    Exchange(nullptr, true);
    ProcessState::ResetAll();
    auto device = std::make_unique<Device>(options);
    Device& started = *device;
    Exchange(std::move(device), false);
    return started;
}

void Device::Stop()
{
    std::lock_guard starting(g_startLock);
    Exchange(nullptr, false);
}

Device& Device::Current()
{
    std::unique_lock guard(g_deviceLock);
    // A call while a start runs waits for the started device rather than
    // making one of its own that the start would then throw away.
    g_started.wait(guard, [] { return !g_starting; });
    // A process that never starts a device on purpose gets one on first use,
    // after its code may already have set its state: nothing is reset here.
    if (!g_device)
        g_device = std::make_unique<Device>(DefaultOptions());
    return *g_device;
}

} // namespace platform
