// Every test gets a fresh device: its own root folder, registry and virtual
// clock, removed again when the test ends. The device's services are served
// inside the test process (the local form), or, with TOLVAR_TEST_DEVICE=served
// in the environment, by a device service that the test process starts for
// the test and links to over its socket as a program of the device does (the
// served form), so that the same tests hold both forms to the same behaviour.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class ServedDevice;

class DeviceTest : public ::testing::Test {
protected:
    // Out of line, where ServedDevice is whole.
    DeviceTest();
    ~DeviceTest() override;

    void SetUp() override;
    void TearDown() override;

    platform::Device& device() { return platform::Device::Current(); }
    // Served, it goes to the service, which moves every linked process's
    // clock before it answers.
    void AdvanceClock(uint64_t milliseconds) { device().clock().Advance(milliseconds); }
    // The device as it comes back after it was turned off, on the same root,
    // this process started with commandLine: served, the service starts anew
    // as well.
    void RestartDevice(std::u16string_view commandLine = u"");

    // The host path of a device path, for checking what the device holds.
    std::filesystem::path Host(std::u16string_view devicePath) const;
    void WriteHostFile(std::u16string_view devicePath, std::string_view bytes) const;
    std::string ReadHostFile(std::u16string_view devicePath) const;
    // Writes text as UTF-16 little endian, as the language files are.
    void WriteUtf16File(std::u16string_view devicePath, std::u16string_view text) const;

    std::filesystem::path root_;

private:
    void StartDevice(std::u16string_view commandLine);
    void StopDevice();

    std::unique_ptr<ServedDevice> service_;
};
