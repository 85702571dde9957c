// The registry as a device-wide service. A key is named by its full path, the
// root's name first ("HKEY_CURRENT_USER\Software\Quillent"); empty names that
// leading, repeated or trailing backslashes leave are skipped. A key that was
// opened also carries the serial the service gave it, so that it fails with
// ERROR_KEY_DELETED once deleted, even if a key of the same name has been made
// since; serial 0 takes whatever key the path names. Results are the
// platform's error codes and out-parameters are written only on success. No
// call hands out anything that points into the store, so the service may as
// well live in another process. The in-process form keeps the store in a file
// of the device's state folder.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryKey {
    std::u16string path;
    uint64_t serial = 0;
};

struct RegistryValue {
    DWORD type = 0;
    std::vector<BYTE> data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// One of several values set together (SetValues).
struct NamedRegistryValue {
    std::u16string name;
    RegistryValue value;
};

// The watched value after a change; nothing once it is gone.
using RegistryWatchCallback = std::function<void(const std::optional<RegistryValue>& value)>;

// Name lengths in characters without a terminator, value lengths in bytes.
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

    // subKey is a path below base; an empty one names base itself. Creating
    // makes the missing keys above the new one too.
    virtual LONG CreateKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key,
                           bool& created) = 0;
    virtual LONG OpenKey(const RegistryKey& base, std::u16string_view subKey, RegistryKey& key) = 0;
    // Deletes the key with everything below it; a root cannot be deleted.
    virtual LONG DeleteKey(const RegistryKey& base, std::u16string_view subKey) = 0;

    // An empty value name is the key's default value.
    virtual LONG QueryValue(const RegistryKey& key, std::u16string_view name, RegistryValue& value) = 0;
    virtual LONG SetValue(const RegistryKey& key, std::u16string_view name, const RegistryValue& value) = 0;
    // Sets each value in turn as SetValue does, all of them or, when the key
    // cannot be reached, none: one step for what a program writes at once.
    virtual LONG SetValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values) = 0;
    // Deletes the named values (a name the key lacks is passed over), then
    // sets the values as SetValues does: one step, which the store is written
    // for once, for a program that rewrites a set of values whose number may
    // shrink.
    virtual LONG ChangeValues(const RegistryKey& key, const std::vector<NamedRegistryValue>& values,
                              const std::vector<std::u16string>& deletedNames) = 0;
    virtual LONG DeleteValue(const RegistryKey& key, std::u16string_view name) = 0;

    // Values and subkeys in the order they were made; ERROR_NO_MORE_ITEMS past
    // the last.
    virtual LONG EnumValue(const RegistryKey& key, DWORD index, std::u16string& name,
                           RegistryValue& value) = 0;
    virtual LONG EnumKey(const RegistryKey& key, DWORD index, std::u16string& name) = 0;
    // Every value of the key, in the order EnumValue gives them.
    virtual LONG EnumValues(const RegistryKey& key, std::vector<NamedRegistryValue>& values) = 0;
    virtual LONG QueryInfo(const RegistryKey& key, RegistryKeyInfo& info) = 0;

    // keyPath is a full path, its root first; ERROR_INVALID_HANDLE when it
    // does not start with a root. watch receives an id for Unwatch.
    virtual LONG Watch(std::u16string_view keyPath, std::u16string_view valueName,
                       RegistryWatchCallback callback, uint64_t& watch) = 0;
    // Once it returns, the watch's callback is neither running nor called
    // again. An id that watches nothing is ignored.
    virtual void Unwatch(uint64_t watch) = 0;
};

// Watch ids are unique in the process whichever registry gives them, so an id
// kept past its device never ends a watch of the next one.
uint64_t NewRegistryWatchId();

} // namespace platform
