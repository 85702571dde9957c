// The registry as a device-wide service. Keys are named by their full path:
// the root's name ("HKEY_CURRENT_USER") and the subkey path, joined and
// normalised by the caller (single backslashes, no leading or trailing one).
// Results are the platform's error codes. The in-process form keeps the store
// in a file of the device's state folder.
#pragma once

#include "platform/base/types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKeyInfo {
    DWORD subKeys = 0;
    DWORD maxSubKeyLength = 0;
    DWORD values = 0;
    DWORD maxValueNameLength = 0;
    DWORD maxValueLength = 0;
};

class RegistryService {
public:
    virtual ~RegistryService() = default;

    virtual LONG CreateKey(std::u16string_view path, bool& created) = 0;
    virtual LONG OpenKey(std::u16string_view path) = 0;
    virtual LONG DeleteKey(std::u16string_view path) = 0;
    virtual LONG QueryValue(std::u16string_view path, std::u16string_view name, RegistryValue& value) = 0;
    virtual LONG SetValue(std::u16string_view path, std::u16string_view name, const RegistryValue& value) = 0;
    virtual LONG DeleteValue(std::u16string_view path, std::u16string_view name) = 0;
    virtual LONG EnumValue(std::u16string_view path, DWORD index, std::u16string& name,
                           RegistryValue& value) = 0;
    virtual LONG EnumKey(std::u16string_view path, DWORD index, std::u16string& name) = 0;
    virtual LONG QueryInfo(std::u16string_view path, RegistryKeyInfo& info) = 0;
};

std::unique_ptr<RegistryService> CreateLocalRegistry(const std::filesystem::path& storeFile);

} // namespace platform
