#include "platform/drivers/drivers.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/loader/loader.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace platform;

namespace {

constexpr char16_t kHardwareKey[] = u"System\\State\\Hardware";

class DriversTest : public DeviceTest {
protected:
    void SetPart(HardwarePart part, HardwareState state)
    {
        ASSERT_TRUE(WriteHardwareState(device().stateFolder(), part, state));
    }
    static std::optional<DWORD> State(const char16_t* name)
    {
        DWORD value = 0;
        if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kHardwareKey, name, &value)))
            return std::nullopt;
        return value;
    }
    static void SetState(const char16_t* name, DWORD value)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    // The last error of a failed control, 0 on success.
    static DWORD Control(const char16_t* name, DWORD code, const void* input, DWORD size)
    {
        const HANDLE driver =
            CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
        if (driver == INVALID_HANDLE_VALUE)
            return 0xdeadbeef;
        SetLastError(0xdeadbeef);
        DWORD returned = 0xdeadbeef;
        const BOOL done =
            DeviceIoControl(driver, code, const_cast<void*>(input), size, nullptr, 0, &returned, nullptr);
        const DWORD error = done ? 0 : GetLastError();
        CloseHandle(driver);
        return error;
    }
};

} // namespace

TEST_F(DriversTest, DriversOpenByTheirNamesUnlessTheDeviceLacksThem)
{
    struct Case {
        const char16_t* name;
        DWORD error;
    };
    const Case cases[] = {
        {u"SPK1:", ERROR_SUCCESS},
        {u"spk1:", ERROR_SUCCESS},
        {u"\\BAG0:", ERROR_SUCCESS},
        {u"COM1:", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        SetLastError(0xdeadbeef);
        const HANDLE driver = CreateFileW(c.name, 0, 0, nullptr, OPEN_EXISTING, 0, 0);
        EXPECT_EQ(driver == INVALID_HANDLE_VALUE, c.error != ERROR_SUCCESS);
        EXPECT_EQ(GetLastError(), c.error);
        if (driver != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(driver));
        }
    }
    SetPart(HardwarePart::Speaker, HardwareState::Absent);
    EXPECT_EQ(CreateFileW(u"SPK1:", 0, 0, nullptr, OPEN_EXISTING, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(Host(u"\\SPK1:"))) << "no file is made for a driver";
}

TEST_F(DriversTest, TheLoudspeakerSwitchesByItsControlCode)
{
    const DWORD on = 1;
    const DWORD off = 0;
    const DWORD two = 2;
    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, &on, sizeof on), 0u);
    EXPECT_EQ(State(u"Speaker"), 1u);
    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, &off, sizeof off), 0u);
    EXPECT_EQ(State(u"Speaker"), 0u);

    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, &two, sizeof two), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, &on, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Control(u"SPK1:", IOCTL_HANDSFREE_OPEN, nullptr, 0), ERROR_INVALID_FUNCTION);
    SetPart(HardwarePart::Speaker, HardwareState::Failing);
    EXPECT_EQ(Control(u"SPK1:", IOCTL_SPEAKER_SWITCH, &on, sizeof on), ERROR_GEN_FAILURE);
    EXPECT_EQ(State(u"Speaker"), 0u);

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeviceIoControl(0x1234, IOCTL_SPEAKER_SWITCH, nullptr, 0, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(DriversTest, TheHandsfreeAudioOpensOnlyToAConnectedDevice)
{
    EXPECT_EQ(Control(u"BAG0:", IOCTL_HANDSFREE_OPEN, nullptr, 0), ERROR_DEVICE_NOT_CONNECTED);
    SetState(u"Bluetooth", 0x11);
    EXPECT_EQ(Control(u"BAG0:", IOCTL_HANDSFREE_OPEN, nullptr, 0), 0u);
    EXPECT_EQ(State(u"Bluetooth"), 0x31u);
    EXPECT_EQ(Control(u"BAG0:", IOCTL_HANDSFREE_CLOSE, nullptr, 0), 0u);
    EXPECT_EQ(State(u"Bluetooth"), 0x11u);
    SetPart(HardwarePart::HandsfreeAudio, HardwareState::Failing);
    EXPECT_EQ(Control(u"BAG0:", IOCTL_HANDSFREE_OPEN, nullptr, 0), ERROR_GEN_FAILURE);
    EXPECT_EQ(State(u"Bluetooth"), 0x11u);
}

TEST_F(DriversTest, TheSpeakerModeIsExportedByOrdinalUnlessTheDeviceLacksIt)
{
    using SpeakerMode = INT (*)(DWORD);
    const HMODULE library = LoadLibraryW(u"\\windows\\ossvcs.dll");
    ASSERT_NE(library, HMODULE(0));
    const auto function = reinterpret_cast<SpeakerMode>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(kSetSpeakerModeOrdinal))));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(1), 0);
    EXPECT_EQ(State(u"Speaker"), 1u);
    EXPECT_EQ(function(2), -1);
    SetPart(HardwarePart::SpeakerMode, HardwareState::Failing);
    EXPECT_EQ(function(0), -1);
    EXPECT_EQ(State(u"Speaker"), 1u);

    SetPart(HardwarePart::SpeakerMode, HardwareState::Absent);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddressW(library, MAKEINTRESOURCEW(kSetSpeakerModeOrdinal)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(DriversTest, TheSettingsReadAsPresentUntilSetAndKeepEachOther)
{
    for (const HardwarePart part : kHardwareParts)
        EXPECT_EQ(ReadHardwareState(device().stateFolder(), part), HardwareState::Present);
    SetPart(HardwarePart::Speaker, HardwareState::Absent);
    SetPart(HardwarePart::HandsfreeAudio, HardwareState::Failing);
    EXPECT_EQ(ReadHardwareState(device().stateFolder(), HardwarePart::Speaker), HardwareState::Absent);
    EXPECT_EQ(ReadHardwareState(device().stateFolder(), HardwarePart::HandsfreeAudio),
              HardwareState::Failing);
    EXPECT_EQ(ReadHardwareState(device().stateFolder(), HardwarePart::SpeakerMode), HardwareState::Present);
}
