// Every test gets a fresh device: its own root folder, registry and virtual
// clock, removed again when the test ends.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::Device& device() { return platform::Device::Current(); }
    void AdvanceClock(uint64_t milliseconds) { device().clock().Advance(milliseconds); }

    // The host path of a device path, for checking what the device holds.
    std::filesystem::path Host(std::u16string_view devicePath) const;
    void WriteHostFile(std::u16string_view devicePath, std::string_view bytes) const;
    std::string ReadHostFile(std::u16string_view devicePath) const;
    // Writes text as UTF-16 little endian, as the language files are.
    void WriteUtf16File(std::u16string_view devicePath, std::u16string_view text) const;

    std::filesystem::path root_;
};
