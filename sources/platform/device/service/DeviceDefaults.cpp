/*
 * Fills in the registry values and the files of \Windows that a device lacks. ApplyDeviceDefaults
 * goes through a fixed table and then works out the keyboard mappings; both take the same path, in
 * which Value turns the data into registry bytes and AddMissing writes them only if the name has
 * no value yet. The files follow, after the folder that holds them. Failures are passed over one
 * by one, so a default that cannot be written does not keep the rest from being applied.
 */
#include "platform/device/service/DeviceDefaults.h"

#include "platform/base/errors.h"
#include "platform/device/RegistryService.h"
#include "platform/device/service/DefaultRingTone.h"
#include "platform/registry/registry.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

namespace {

// The program's installer records its Today item switched off; the
// program's first run switches it on.
constexpr std::u16string_view kProgramTodayItem =
    u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";

// One registry value, whose type follows from the alternative data holds: text becomes REG_SZ, a
// DWORD becomes REG_DWORD. Numbers are written as DWORD(n) because a plain int converts to neither
// alternative. The views do not own their text, so they must point at literals or other constants
// that outlive the table.
struct DefaultValue {
    std::u16string_view key;
    std::u16string_view name;
    std::variant<std::u16string_view, DWORD> data;
};

// If two rows named the same key and value, the first would win, since AddMissing would find it
// there already. The call volume counts in steps of 13107, a fifth of 65535, so level 3 is 39321.
constexpr std::array kDefaults{
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", u"1",
                 u":MSPOUTLOOK contacts"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:MSPOUTLOOK", u"1", u"poutlook.exe"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:MSINBOX", u"1", u"tmail.exe"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:MSCAMERA", u"1", u"camera.exe"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:MSNOTETAKE", u"1", u"notes.exe"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shell\\Rai\\:DEFBROWSER", u"1", u"iexplore.exe"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Security\\Phone\\Skin", u"Enabled", DWORD(1)},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\Drivers\\BuiltIn\\RIL", u"EnableFastDormantDisplayDuringCall",
                 DWORD(1)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\Phone", u"Sleep", DWORD(1)},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\System\\Explorer\\Shell Folders", u"StartUp", u"\\Windows\\StartUp"},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\System\\State\\Hardware", u"Speaker", DWORD(0)},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\System\\State\\Hardware", u"Bluetooth", DWORD(0)},
    DefaultValue{u"HKEY_LOCAL_MACHINE\\System\\State\\Hardware", u"Headset", DWORD(0)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0", u"Sound", u"\\Windows\\Ring.wav"},
    DefaultValue{kProgramTodayItem, u"DLL", u"\\Program Files\\Tolvar\\TolvarToday.dll"},
    DefaultValue{kProgramTodayItem, u"Type", DWORD(4)},
    DefaultValue{kProgramTodayItem, u"Enabled", DWORD(0)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\SoundCategories\\Ring", u"InitVol", DWORD(5)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\SoundCategories\\Ring", u"Speaker", DWORD(1)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\SoundCategories\\Ring", u"AttenuationCategory", DWORD(1)},
    // The system volume at its top; the phone's call volume at level 3 of 5.
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\Volume", u"Volume", DWORD(0xFFFFFFFF)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\Phone", u"Vol", DWORD(3 * 13107)},
    DefaultValue{u"HKEY_CURRENT_USER\\ControlPanel\\Notifications\\ShellOverrides", u"SavedInCallVolume",
                 DWORD(3 * 13107)},
};

// The letters that stand for the dial keys on a letter keyboard, in the
// order of the digits 1 to 9.
constexpr std::u16string_view kDialLetters = u"ERTDFGXCV";

constexpr std::u16string_view kKeyboardMappings =
    u"HKEY_LOCAL_MACHINE\\Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";

// The programs the built-in applications name.
constexpr std::array<std::string_view, 5> kPlatformPrograms{"poutlook.exe", "tmail.exe", "camera.exe",
                                                            "notes.exe", "iexplore.exe"};
// The ring tone the device rings with at first.
constexpr std::string_view kRingToneFile = "Ring.wav";

// Lays data out as the registry stores it. The size of a text counts its terminating zero, which
// the copy leaves as resize made it: "tmail.exe" has 9 characters and takes 20 bytes.
RegistryValue Value(const std::variant<std::u16string_view, DWORD>& data)
{
    RegistryValue value;
    if (const auto* text = std::get_if<std::u16string_view>(&data)) {
        value.type = REG_SZ;
        value.data.resize((text->size() + 1) * sizeof(char16_t));
        std::memcpy(value.data.data(), text->data(), text->size() * sizeof(char16_t));
    } else {
        const DWORD number = std::get<DWORD>(data);
        value.type = REG_DWORD;
        value.data.resize(sizeof number);
        std::memcpy(value.data.data(), &number, sizeof number);
    }
    return value;
}

// Splits keyPath at its first backslash into the root's name and the path below it, so the path
// must have one. The key is created even when the value turns out to need no writing. A value that
// can be read is kept whatever its type or data; if the key cannot be created, this default is
// skipped.
void AddMissing(RegistryService& registry, std::u16string_view keyPath, std::u16string_view name,
                const RegistryValue& value)
{
    const size_t rootEnd = keyPath.find(u'\\');
    const RegistryKey root{std::u16string(keyPath.substr(0, rootEnd)), 0};
    RegistryKey key;
    bool created = false;
    RegistryValue existing;
    if (registry.CreateKey(root, keyPath.substr(rootEnd + 1), key, created) != ERROR_SUCCESS ||
        registry.QueryValue(key, name, existing) == ERROR_SUCCESS)
        return;
    registry.SetValue(key, name, value);
}

// Two upper-case hex digits of the code's low byte, which is enough for the ASCII letters and
// digits passed here: 'E' gives "45".
std::u16string Hex(char16_t code)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return {kDigits[(code >> 4) & 0xF], kDigits[code & 0xF]};
}

} // namespace

void ApplyDeviceDefaults(RegistryService& registry, const std::filesystem::path& root)
{
    for (const DefaultValue& entry : kDefaults)
        AddMissing(registry, entry.key, entry.name, Value(entry.data));
    // Each dial key gets two values, one for the capital and one for the small letter, named by
    // the letter's code and holding the letter's and the digit's codes. For digit 0 the letter is
    // E and the dial key '1', so "45" holds "45,31" and "65" holds "65,31"; the last letter, V,
    // stands for '9'.
    for (size_t digit = 0; digit < kDialLetters.size(); ++digit) {
        const char16_t dial = char16_t(u'1' + digit);
        for (const char16_t letter : {kDialLetters[digit], char16_t(kDialLetters[digit] - u'A' + u'a')}) {
            const std::u16string mapping = Hex(letter) + u"," + Hex(dial);
            AddMissing(registry, kKeyboardMappings, Hex(letter), Value(std::u16string_view(mapping)));
        }
    }
    std::error_code error;
    // This makes \Windows as well, which must come before the files below: opening a stream for
    // writing creates a file but no folder.
    std::filesystem::create_directories(root / "Windows" / "StartUp", error);
    const auto addMissingFile = [&](std::string_view name, const std::string& content) {
        const auto path = root / "Windows" / name;
        // Looks at the link itself rather than its target, so a link that leads nowhere counts as
        // present and the stream does not write through it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            std::ofstream(path, std::ios::binary) << content;
    };
    for (const std::string_view program : kPlatformPrograms)
        addMissingFile(program, {});
    // The name must stay the one that the RingTone0 value in kDefaults points to. The tone is
    // built on each call, even when the file is already there.
    addMissingFile(kRingToneFile, DefaultRingTone());
}

} // namespace platform
