// A test's device service, served inside the test process as simdevice serves
// it from a process of its own: it claims the root, boots the device, listens
// with a virtual clock that starts where a test's device does, and serves on a
// thread of its own, so that the test process links to it over its socket as
// any program of the device does. Like a device served inside the test
// process, it starts without the device's defaults (DeviceDefaults.h). It
// stops as it goes, waiting for every thread it started; one that does not
// end fails the test rather than hanging it.
#pragma once

#include "platform/device/service/DeviceServer.h"
#include "support/BoundedThread.h"

#include <filesystem>
#include <memory>
#include <optional>

class ServedDevice {
public:
    explicit ServedDevice(const std::filesystem::path& root);
    ~ServedDevice();
    ServedDevice(const ServedDevice&) = delete;
    ServedDevice& operator=(const ServedDevice&) = delete;

    // False when the root was taken or the service could not listen.
    bool serving() const { return serving_ != nullptr; }

private:
    std::optional<platform::DeviceServer::RootClaim> claim_;
    std::unique_ptr<platform::DeviceServer> server_;
    std::unique_ptr<BoundedThread> serving_;
};
