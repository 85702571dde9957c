#include "platform/device/Device.h"

#include "platform/device/DeviceServer.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/windows/ProcessWindows.h"
#include "platform/windows/WindowManager.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

constexpr uint64_t kDefaultStartTime = 134120772000000000ull; // 2026-01-05 09:00:00 UTC

std::mutex g_deviceLock;
std::unique_ptr<Device> g_device;

std::filesystem::path DefaultRoot()
{
    const char* root = std::getenv("TOLVAR_DEVICE_ROOT");
    return root && *root ? std::filesystem::path(root) : std::filesystem::path("device");
}

} // namespace

Device::Device(const DeviceOptions& options)
    : root_(std::filesystem::absolute(options.root)),
      clock_(
          std::make_shared<Clock>(options.clock, options.startTime ? options.startTime : kDefaultStartTime)),
      modulePath_(options.modulePath)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder(), error);
    std::optional<wire::FrameSocket> service;
    if (options.connection == DeviceConnection::ServiceIfRunning)
        service = wire::FrameSocket::Connect(DeviceServer::SocketPath(root_));
    if (service)
        registry_ = std::make_unique<wire::RemoteRegistry>(std::move(*service));
    else
        registry_ = CreateLocalRegistry(stateFolder() / "registry");
    events_ = CreateLocalEventService(clock_);
    windows_ = std::make_shared<WindowManager>();
    processWindows_ = std::make_shared<ProcessWindows>(windows_, clock_);
}

Device& Device::Start(const DeviceOptions& options)
{
    std::lock_guard guard(g_deviceLock);
    g_device = std::make_unique<Device>(options);
    return *g_device;
}

void Device::Stop()
{
    std::lock_guard guard(g_deviceLock);
    g_device.reset();
}

Device& Device::Current()
{
    std::lock_guard guard(g_deviceLock);
    if (!g_device)
        g_device = std::make_unique<Device>(
            DeviceOptions{.root = DefaultRoot(), .connection = DeviceConnection::ServiceIfRunning});
    return *g_device;
}

} // namespace platform
