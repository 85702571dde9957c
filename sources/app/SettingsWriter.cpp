/*
 * Turns each typed write into a SettingsValue holding raw bytes and appends it to one list,
 * touching no registry key, so values of different types can be compared and written alike.
 */
#include "app/SettingsWriter.h"

#include "platform/registry/registry.h"

void SettingsWriter::Add(std::u16string_view subkey, std::u16string_view name, DWORD type, const void* bytes,
                         size_t size)
{
    // The bytes are copied, so the caller's buffer need not outlive the call.
    const BYTE* first = static_cast<const BYTE*>(bytes);
    values_.push_back(
        {std::u16string(subkey), std::u16string(name), type, std::vector<BYTE>(first, first + size)});
}

void SettingsWriter::WriteBinary(std::u16string_view subkey, std::u16string_view name, const void* bytes,
                                 DWORD size)
{
    Add(subkey, name, REG_BINARY, bytes, size);
}

void SettingsWriter::WriteBinaryNumber(std::u16string_view subkey, std::u16string_view name, DWORD value)
{
    Add(subkey, name, REG_BINARY, &value, sizeof value);
}

void SettingsWriter::WriteDword(std::u16string_view subkey, std::u16string_view name, DWORD value)
{
    Add(subkey, name, REG_DWORD, &value, sizeof value);
}

void SettingsWriter::WriteString(std::u16string_view subkey, std::u16string_view name,
                                 std::u16string_view text)
{
    // A view need not end in a terminator, so a copy supplies one. The terminator is stored too:
    // "ab" takes 6 bytes.
    const std::u16string terminated(text);
    Add(subkey, name, REG_SZ, terminated.c_str(), (terminated.size() + 1) * sizeof(char16_t));
}
