// A registry in a folder of its own, served over one connection to a remote
// registry as the device service serves the process kCaller. What the service
// pushes goes to Pushed.
#pragma once

#include "platform/device/remote/RemoteRegistry.h"
#include "platform/device/service/RegistryServer.h"
#include "platform/device/wire/RegistryWire.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

class ServedRegistryTest : public ::testing::Test {
protected:
    static constexpr DWORD kCaller = 0x00010000;

    void SetUp() override;
    void TearDown() override;

    // False, as for a process that has left, unless a test takes pushes.
    virtual bool Pushed(DWORD process, std::vector<uint8_t> push) { return false; }

    const platform::RegistryKey user_{u"HKEY_CURRENT_USER", 0};
    std::filesystem::path folder_;
    std::unique_ptr<platform::RegistryService> store_;
    std::unique_ptr<platform::RegistryServer> answerer_;
    std::unique_ptr<ServedChannel> served_;
    std::unique_ptr<platform::RemoteRegistry> remote_;
};
