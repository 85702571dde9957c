// Registry tests run on a fresh device each. The helpers keep set-up short and
// point a failure at the test's own line.
#pragma once

#include "platform/device/RegistryService.h"
#include "platform/registry/registry.h"
#include "support/DeviceTest.h"

#include <filesystem>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<BYTE>;

// The bytes of UTF-16 units as a caller hands them over, terminators included
// only when the text holds them.
Bytes TextBytes(std::u16string_view units);
Bytes DwordBytes(DWORD value);

// Every call that acts on an open key, each with arguments that would succeed
// on a live key holding a value "Present" and a subkey "Child".
struct KeyCall {
    const char* name;
    std::function<LONG(HKEY)> call;
};
const std::vector<KeyCall>& CallsOnAKey();

class RegistryTest : public DeviceTest {
protected:
    HKEY CreateKey(HKEY base, const WCHAR* subKey,
                   std::source_location where = std::source_location::current());
    HKEY OpenKey(HKEY base, const WCHAR* subKey,
                 std::source_location where = std::source_location::current());
    void SetValue(HKEY key, const WCHAR* name, DWORD type, const Bytes& data,
                  std::source_location where = std::source_location::current());
    // The value read the way callers do: its size first, then a buffer of that size.
    platform::RegistryValue QueryValue(HKEY key, const WCHAR* name,
                                       std::source_location where = std::source_location::current());

    std::vector<std::u16string> SubKeyNames(HKEY key,
                                            std::source_location where = std::source_location::current());
    std::vector<std::u16string> ValueNames(HKEY key,
                                           std::source_location where = std::source_location::current());

    // Every key and value below the roots, in enumeration order, one line each.
    static std::vector<std::string> Dump(platform::RegistryService& registry);

    std::filesystem::path StoreFile() { return device().stateFolder() / "registry"; }
};
