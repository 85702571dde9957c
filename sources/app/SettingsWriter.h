// Collects the registry values a settings save stands for, in the order they
// are written, so that the store can write only what changed.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>
#include <vector>

struct SettingsValue {
    std::u16string subkey; // below the options key; empty for the key itself
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;

    bool operator==(const SettingsValue&) const = default;
};

class SettingsWriter {
public:
    void WriteBinary(std::u16string_view subkey, std::u16string_view name, const void* bytes, DWORD size);
    // A number kept as 4 bytes of REG_BINARY.
    void WriteBinaryNumber(std::u16string_view subkey, std::u16string_view name, DWORD value);
    void WriteDword(std::u16string_view subkey, std::u16string_view name, DWORD value);
    void WriteString(std::u16string_view subkey, std::u16string_view name, std::u16string_view text);

    const std::vector<SettingsValue>& values() const { return values_; }

private:
    void Add(std::u16string_view subkey, std::u16string_view name, DWORD type, const void* bytes,
             size_t size);

    std::vector<SettingsValue> values_;
};
