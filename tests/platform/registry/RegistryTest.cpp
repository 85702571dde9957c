/*
 * Builds the common ground for the registry tests: raw value bytes, a table of calls that take one
 * key handle, and thin wrappers round the registry functions. A wrapper checks the status with
 * EXPECT_EQ rather than ASSERT_EQ, so a failure is recorded and the test runs on with whatever the
 * wrapper returns. Dump takes another path: it asks a RegistryService by key path, without
 * handles, and turns the tree into text lines.
 */
#include "RegistryTest.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceOptions.h"
#include "platform/registry/SetRegistryValues.h"

#include <cstring>

// Copies two bytes per unit in the machine's own order: u"Dark\0"sv holds five units and gives 10
// bytes.
Bytes TextBytes(std::u16string_view units)
{
    Bytes bytes(units.size() * sizeof(WCHAR));
    std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

Bytes DwordBytes(DWORD value)
{
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

const std::vector<KeyCall>& CallsOnAKey()
{
    // Built on first use and then shared. The order matters to a test that runs the table on one
    // live key: the two delete entries take away Present and Child before the enumerations run.
    static const std::vector<KeyCall> calls = {
        {"RegOpenKeyExW",
         [](HKEY key) {
             HKEY result = 0;
             return RegOpenKeyExW(key, u"Child", 0, KEY_READ, &result);
         }},
        {"RegCreateKeyExW",
         [](HKEY key) {
             HKEY result = 0;
             return RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result, nullptr);
         }},
        {"RegQueryValueExW",
         [](HKEY key) {
             DWORD size = 0;
             return RegQueryValueExW(key, u"Present", nullptr, nullptr, nullptr, &size);
         }},
        {"RegSetValueExW",
         [](HKEY key) {
             const Bytes data = DwordBytes(1);
             return RegSetValueExW(key, u"Present", 0, REG_DWORD, data.data(), DWORD(data.size()));
         }},
        {"SetRegistryValues",
         [](HKEY key) {
             return platform::SetRegistryValues(key,
                                                {{.name = u"Present", .value = {REG_DWORD, DwordBytes(1)}}});
         }},
        {"RegDeleteValueW", [](HKEY key) { return RegDeleteValueW(key, u"Present"); }},
        {"RegDeleteKeyW", [](HKEY key) { return RegDeleteKeyW(key, u"Child"); }},
        {"RegEnumValueW",
         [](HKEY key) {
             WCHAR name[32];
             DWORD nameSize = 32;
             return RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
         }},
        {"RegEnumKeyExW",
         [](HKEY key) {
             WCHAR name[32];
             DWORD nameSize = 32;
             return RegEnumKeyExW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
         }},
        {"RegQueryInfoKeyW",
         [](HKEY key) {
             DWORD subKeys = 0;
             return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
         }},
    };
    return calls;
}

// The default for where is evaluated at the call, so the trace names the test's line and not this
// one. Closing the returned handle is left to the caller.
HKEY RegistryTest::CreateKey(HKEY base, const WCHAR* subKey, std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "CreateKey");
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExW(base, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// Unlike CreateKey, this expects the key to exist already; a missing one fails the test.
HKEY RegistryTest::OpenKey(HKEY base, const WCHAR* subKey, std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "OpenKey");
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExW(base, subKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    return key;
}

void RegistryTest::SetValue(HKEY key, const WCHAR* name, DWORD type, const Bytes& data,
                            std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "SetValue");
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
}

platform::RegistryValue RegistryTest::QueryValue(HKEY key, const WCHAR* name, std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "QueryValue");
    platform::RegistryValue value;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    value.data.resize(size);
    // An empty value may leave data() null, which makes this a second size query; the type is
    // still filled in.
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size), ERROR_SUCCESS);
    // size goes in as the room and comes back as the length, so this catches the two calls
    // disagreeing.
    EXPECT_EQ(size, value.data.size());
    return value;
}

std::vector<std::u16string> RegistryTest::SubKeyNames(HKEY key, std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "SubKeyNames");
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // The call replaces size with the length it wrote, so it must go back to the full room for
        // each index.
        DWORD size = 256;
        const LONG status = RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) {
            // A failing status of whatever kind ends the loop, but one other than running out of
            // items also fails the test.
            EXPECT_EQ(status, LONG(ERROR_NO_MORE_ITEMS));
            return names;
        }
        names.emplace_back(name, size);
    }
}

std::vector<std::u16string> RegistryTest::ValueNames(HKEY key, std::source_location where)
{
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "ValueNames");
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        DWORD size = 256;
        const LONG status = RegEnumValueW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) {
            EXPECT_EQ(status, LONG(ERROR_NO_MORE_ITEMS));
            return names;
        }
        names.emplace_back(name, size);
    }
}

namespace {

// Goes depth first: the key's path, its values, then each subkey in full. The recursion has its
// own name and value, so this level's loops are not disturbed.
void DumpKey(platform::RegistryService& registry, const platform::RegistryKey& key,
             std::vector<std::string>& lines)
{
    lines.push_back(platform::ToUtf8(key.path));
    std::u16string name;
    platform::RegistryValue value;
    for (DWORD index = 0; registry.EnumValue(key, index, name, value) == ERROR_SUCCESS; ++index) {
        // A REG_DWORD named Volume with the bytes 05 00 00 00 gives "  [Volume] type 4: 05 00 00
        // 00".
        std::u16string line = platform::Format(u"  [%s] type %u:", name, value.type);
        for (const BYTE byte : value.data)
            line += platform::Format(u" %02x", byte);
        lines.push_back(platform::ToUtf8(line));
    }
    for (DWORD index = 0; registry.EnumKey(key, index, name) == ERROR_SUCCESS; ++index)
        DumpKey(registry, {.path = key.path + u'\\' + name}, lines);
}

} // namespace

// The roots come in a fixed order and get lines of their own, so two dumps can be compared line by
// line.
std::vector<std::string> RegistryTest::Dump(platform::RegistryService& registry)
{
    std::vector<std::string> lines;
    for (const char16_t* root : {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"})
        DumpKey(registry, {.path = root}, lines);
    return lines;
}
