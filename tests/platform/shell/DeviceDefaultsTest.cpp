/*
 * Checks the registry values and files that ApplyDeviceDefaults gives a device. One table,
 * kExpected, drives three tests: its values are absent on a plain test device, present once the
 * defaults are applied, and present from the start under the linked fixture. ReadValue turns what
 * is stored into the table's own variant type, so a single comparison catches a missing value, a
 * wrong type and wrong data.
 */
#include "support/DeviceTest.h"
#include "support/LinkedDeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/service/DefaultRingTone.h"
#include "platform/device/service/DeviceDefaults.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window.h"

#include <cstring>
#include <optional>
#include <string>
#include <variant>

namespace {

using Data = std::variant<std::u16string, DWORD>;

// A key that does not open and a value that does not read both give nullopt, so a caller cannot
// tell which of the two is missing.
std::optional<Data> ReadValue(HKEY root, LPCWSTR path, LPCWSTR name)
{
    HKEY key = 0;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // The buffer is zeroed and its last two bytes are withheld from the query, so a text stored
    // without its terminator still ends in a zero unit.
    BYTE buffer[1024] = {};
    DWORD size = sizeof buffer - 2;
    DWORD type = 0;
    const LONG read = RegQueryValueExW(key, name, nullptr, &type, buffer, &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return std::nullopt;
    if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, buffer, sizeof number);
        return number;
    }
    // Whatever is not a REG_DWORD is taken as UTF-16 text up to its first zero unit.
    return std::u16string(reinterpret_cast<const WCHAR*>(buffer));
}

struct Expected {
    const char* name;
    HKEY root;
    LPCWSTR path;
    LPCWSTR value;
    Data data;
};

// Numbers are written as DWORD(...) to pick the variant's number alternative, which never equals a
// text. In the keyboard rows the codes are hexadecimal characters: value 45 holds 45,31, and 0x45
// is E while 0x31 is 1.
const Expected kExpected[] = {
    {"contacts", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", u"1",
     u":MSPOUTLOOK contacts"},
    {"messaging", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSINBOX", u"1", u"tmail.exe"},
    {"camera", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCAMERA", u"1", u"camera.exe"},
    {"notes", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSNOTETAKE", u"1", u"notes.exe"},
    {"browser", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:DEFBROWSER", u"1", u"iexplore.exe"},
    {"phone skin", HKEY_LOCAL_MACHINE, u"\\Security\\Phone\\Skin", u"Enabled", DWORD(1)},
    {"radio", HKEY_LOCAL_MACHINE, u"\\Drivers\\BuiltIn\\RIL", u"EnableFastDormantDisplayDuringCall",
     DWORD(1)},
    {"phone sleep", HKEY_CURRENT_USER, u"\\ControlPanel\\Phone", u"Sleep", DWORD(1)},
    {"start-up folder", HKEY_LOCAL_MACHINE, u"\\System\\Explorer\\Shell Folders", u"StartUp",
     u"\\Windows\\StartUp"},
    {"loudspeaker off", HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Speaker", DWORD(0)},
    {"no Bluetooth", HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Bluetooth", DWORD(0)},
    {"no headset", HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", DWORD(0)},
    {"ring tone", HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\Windows\\Ring.wav"},
    {"the program's Today item, off", HKEY_LOCAL_MACHINE,
     u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"", u"Enabled", DWORD(0)},
    {"its library", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"", u"DLL",
     u"\\Program Files\\Tolvar\\TolvarToday.dll"},
    {"a library item", HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"", u"Type",
     DWORD(4)},
    {"letter E dials 1", HKEY_LOCAL_MACHINE, u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings", u"45",
     u"45,31"},
    {"letter v dials 9", HKEY_LOCAL_MACHINE, u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings", u"76",
     u"76,39"},
};

using DeviceDefaultsTest = DeviceTest;

TEST_F(DeviceDefaultsTest, ADeviceServedInTheTestProcessStartsWithoutThem)
{
    for (const Expected& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(ReadValue(expected.root, expected.path, expected.value), std::nullopt);
    }
}

// The changed setting and the existing program must be in place before the defaults are applied;
// otherwise nothing would show that they are kept.
TEST_F(DeviceDefaultsTest, AddWhatIsMissingAndKeepWhatTheDeviceChanged)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\ControlPanel\\Phone", 0, nullptr, 0, 0, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // Zero differs from the table's 1 for this value, so an overwrite would be noticed.
    const DWORD off = 0;
    RegSetValueExW(key, u"Sleep", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
    RegCloseKey(key);
    WriteHostFile(u"\\Windows\\tmail.exe", "a program");

    platform::ApplyDeviceDefaults(device().registry(), root_);

    for (const Expected& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        // The view makes this compare characters; two bare pointers would compare addresses. Sleep
        // occurs in one row, which must still read 0.
        const Data data = expected.value == std::u16string_view(u"Sleep") ? Data(DWORD(0)) : expected.data;
        EXPECT_EQ(ReadValue(expected.root, expected.path, expected.value), data);
    }
    // tmail.exe is left out because the test itself wrote it; its contents are compared below
    // instead.
    for (LPCWSTR program : {u"\\Windows\\poutlook.exe", u"\\Windows\\camera.exe", u"\\Windows\\notes.exe",
                            u"\\Windows\\iexplore.exe", u"\\Windows\\Ring.wav"}) {
        SCOPED_TRACE(testing::Message() << "the platform's program " << Host(program));
        EXPECT_NE(GetFileAttributesW(program), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_EQ(ReadHostFile(u"\\Windows\\tmail.exe"), "a program") << "an existing program stays";
    EXPECT_EQ(ReadHostFile(u"\\Windows\\Ring.wav"), platform::DefaultRingTone()) << "a ring that is heard";
    EXPECT_EQ(GetFileAttributesW(u"\\Windows\\StartUp"), FILE_ATTRIBUTE_DIRECTORY);
}

using BootedDeviceTest = LinkedDeviceTest;

// Here the table holds without exception, Sleep being 1 again, and the test makes no call to apply
// the defaults.
TEST_F(BootedDeviceTest, TheDeviceServiceStartsTheDeviceWithThem)
{
    for (const Expected& expected : kExpected) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(ReadValue(expected.root, expected.path, expected.value), expected.data);
    }
    SHELLEXECUTEINFO info{};
    info.cbSize = kShellExecuteInfoSize;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    // This is the last part of the key in the table's contacts row, not a file path.
    info.lpFile = u":MSCONTACTS";
    info.nShow = SW_SHOW;
    EXPECT_TRUE(ShellExecuteEx(&info)) << "the built-in applications open on a new device";
}

} // namespace
