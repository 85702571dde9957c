// state: prints the device's state values that the phone program reads, one
// "NAME VALUE" a line ("-" for a value the device does not hold).
// state NAME VALUE: sets one: speaker, bluetooth, headset, video-mode and
// video-calls take a number, ringtone, vmail1 and vmail2 a text.
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// One row of the table: the name used on the command line and where the registry keeps the value.
struct StateValue {
    std::string_view name;
    const char16_t* root;
    const char16_t* key;
    const char16_t* value;
    // Decides how Write encodes the value: REG_SZ when true, REG_DWORD when false. Read ignores it
    // and goes by the type it finds stored.
    bool text;
};

// The rows' order is the order of the listing. A new row is enough to make a value both listed and
// settable.
constexpr StateValue kValues[] = {
    {"speaker", u"HKEY_LOCAL_MACHINE", u"System\\State\\Hardware", u"Speaker", false},
    {"bluetooth", u"HKEY_LOCAL_MACHINE", u"System\\State\\Hardware", u"Bluetooth", false},
    {"headset", u"HKEY_LOCAL_MACHINE", u"System\\State\\Hardware", u"Headset", false},
    {"ringtone", u"HKEY_CURRENT_USER", u"ControlPanel\\Sounds\\RingTone0", u"Sound", true},
    {"vmail1", u"HKEY_CURRENT_USER", u"Software\\Microsoft\\Vmail", u"PhoneNumber1", true},
    {"vmail2", u"HKEY_CURRENT_USER", u"Software\\Microsoft\\Vmail", u"PhoneNumber2", true},
    {"video-mode", u"HKEY_LOCAL_MACHINE", u"Software\\Samsung\\VT\\KeyValue", u"IS_VMODE", false},
    {"video-calls", u"HKEY_CURRENT_USER", u"ControlPanel\\Phone\\HTCPhoneInfo", u"VTInCallCount", false},
};

// Gives "-" when the key or the value cannot be fetched, and "?" when data is there but is neither
// a text of at least one UTF-16 unit nor a four-byte number.
std::string Read(platform::RegistryService& registry, const StateValue& state)
{
    platform::RegistryKey key;
    platform::RegistryValue value;
    if (registry.OpenKey({state.root}, state.key, key) != ERROR_SUCCESS ||
        registry.QueryValue(key, state.value, value) != ERROR_SUCCESS)
        return "-";
    if (value.type == REG_SZ && value.data.size() >= 2) {
        // The division drops an odd last byte: 7 bytes give 3 units.
        std::u16string text(value.data.size() / 2, u'\0');
        std::memcpy(text.data(), value.data.data(), text.size() * 2);
        // A stored text normally carries its terminator, which must not be printed. Without a NUL,
        // find gives npos and substr keeps the whole text.
        return platform::ToUtf8(text.substr(0, text.find(u'\0')));
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number = 0;
        std::memcpy(&number, value.data.data(), 4);
        return std::to_string(number);
    }
    return "?";
}

// Returns 2 for a number that does not parse, before the registry is touched, and 1 when the
// registry refuses the write.
int Write(platform::RegistryService& registry, const StateValue& state, const std::string& text)
{
    platform::RegistryValue value;
    if (state.text) {
        // The terminator is part of the stored data, so "ab" is written as 3 units, 6 bytes.
        const std::u16string wide = platform::ToUtf16(text) + u'\0';
        value.type = REG_SZ;
        value.data.resize(wide.size() * 2);
        std::memcpy(value.data.data(), wide.data(), value.data.size());
    } else {
        const auto number = NumberArgument<DWORD>(text, NumberForm::Decimal);
        if (!number)
            return 2;
        value.type = REG_DWORD;
        value.data.resize(4);
        std::memcpy(value.data.data(), &*number, 4);
    }
    platform::RegistryKey key;
    bool created = false;
    // The key is created if need be, so a value can be set that the listing shows as "-"; whether
    // the key was new makes no difference here.
    if (registry.CreateKey({state.root}, state.key, key, created) != ERROR_SUCCESS ||
        registry.SetValue(key, state.value, value) != ERROR_SUCCESS)
        return 1;
    return 0;
}

} // namespace

int StateCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemoteRegistry registry(tool.channel);
    if (arguments.empty()) {
        // A value that cannot be read does not stop the listing, which ends with 0 in any case.
        for (const StateValue& state : kValues)
            std::printf("%s %s\n", std::string(state.name).c_str(), Read(registry, state).c_str());
        return 0;
    }
    if (arguments.size() != 2)
        return 2;
    for (const StateValue& state : kValues) {
        if (state.name == arguments[0])
            return Write(registry, state, arguments[1]);
    }
    // No row has this name.
    return 2;
}
