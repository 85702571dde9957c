/*
 * Wraps registry calls so that callers pass string views and get true or false instead of error
 * codes. Names and paths are copied into a terminated string before each call, because a view need
 * not end in a NUL. The writers all end in SetValue with their own type tag, and the readers all
 * pass through ReadValue, which checks the stored size against the room before fetching data.
 * Readers fill a local buffer first and touch the caller's variable last. A handle from OpenRegKey
 * belongs to the caller until it goes to CloseRegKey.
 */
#include "app/RegistryHelpers.h"

#include "platform/base/errors.h"
#include "platform/registry/registry.h"

#include <cstring>
#include <vector>

namespace {

// Counted in bytes, as the registry counts: 2048 bytes are 1024 UTF-16 units, one of them for the
// terminator.
constexpr DWORD kStringBytes = 2048;

// The size of the value, or false when it cannot be queried.
bool QuerySize(HKEY key, std::u16string_view name, DWORD& size)
{
    const std::u16string text(name);
    // A null data pointer makes the call report only the size, so no buffer is needed here.
    size = 0;
    return RegQueryValueExW(key, text.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

// Reads the value into buffer when it fits in room bytes; size gets its length.
bool ReadValue(HKEY key, std::u16string_view name, BYTE* buffer, DWORD room, DWORD& size)
{
    // The size is known before any data moves, so a value that is too long fails without touching
    // the buffer.
    if (!QuerySize(key, name, size) || size > room)
        return false;
    const std::u16string text(name);
    // On input the size tells the call how much room there is. Passing room, not the size queried
    // before, lets a value that changed in between still be read if it fits.
    size = room;
    return RegQueryValueExW(key, text.c_str(), nullptr, nullptr, buffer, &size) == ERROR_SUCCESS;
}

bool SetValue(HKEY key, std::u16string_view name, DWORD type, const void* data, DWORD size)
{
    const std::u16string text(name);
    return RegSetValueExW(key, text.c_str(), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

} // namespace

bool OpenRegKey(HKEY root, std::u16string_view path, HKEY& key, bool create)
{
    const std::u16string text(path);
    HKEY opened = 0;
    const LONG result = create
                            ? RegCreateKeyExW(root, text.c_str(), 0, nullptr, 0, 0, nullptr, &opened, nullptr)
                            : RegOpenKeyExW(root, text.c_str(), 0, 0, &opened);
    if (result != ERROR_SUCCESS)
        return false;
    // Stored only on success, so a failed open leaves the caller's handle as it was. With create
    // set, an existing key is opened as well, and the caller is not told which of the two
    // happened.
    key = opened;
    return true;
}

bool CloseRegKey(HKEY key)
{
    return RegCloseKey(key) == ERROR_SUCCESS;
}

bool DeleteRegValue(HKEY key, std::u16string_view name)
{
    const std::u16string text(name);
    return RegDeleteValueW(key, text.c_str()) == ERROR_SUCCESS;
}

bool DeleteRegKeyTree(HKEY root, std::u16string_view path)
{
    // Splits at the last backslash: for A\B\C the parent A\B is opened and C is deleted in it. A
    // path without a backslash is deleted directly under root.
    const size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) {
        const std::u16string text(path);
        return RegDeleteKeyW(root, text.c_str()) == ERROR_SUCCESS;
    }
    HKEY parent = 0;
    if (!OpenRegKey(root, path.substr(0, slash), parent, false))
        return false;
    const std::u16string last(path.substr(slash + 1));
    // The result is kept before the parent is closed, so the handle is released whether or not the
    // deletion worked.
    const bool deleted = RegDeleteKeyW(parent, last.c_str()) == ERROR_SUCCESS;
    CloseRegKey(parent);
    return deleted;
}

bool RegValueExists(HKEY key, std::u16string_view name)
{
    DWORD size = 0;
    return QuerySize(key, name, size);
}

bool WriteRegBinary(HKEY key, std::u16string_view name, const void* bytes, DWORD length)
{
    return SetValue(key, name, REG_BINARY, bytes, length);
}

bool WriteRegString(HKEY key, std::u16string_view name, std::u16string_view text)
{
    const std::u16string value(text);
    // The registry wants the length in bytes with the terminator: "abc" gives (3 + 1) * 2 = 8.
    return SetValue(key, name, REG_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(char16_t)));
}

bool WriteRegDword(HKEY key, std::u16string_view name, DWORD value)
{
    return SetValue(key, name, REG_DWORD, &value, sizeof value);
}

bool WriteRegBool(HKEY key, std::u16string_view name, bool flag)
{
    return WriteRegDword(key, name, flag ? 1 : 0);
}

bool ReadRegBinary(HKEY key, std::u16string_view name, void* destination, DWORD length)
{
    std::vector<BYTE> buffer(length);
    DWORD size = 0;
    if (!ReadValue(key, name, buffer.data(), length, size))
        return false;
    // Copies only the bytes that were stored. A value of 3 bytes read into a destination of 8
    // leaves the last 5 as the caller set them.
    std::memcpy(destination, buffer.data(), size);
    return true;
}

bool ReadRegString(HKEY key, std::u16string_view name, std::u16string& text)
{
    char16_t buffer[kStringBytes / sizeof(char16_t)] = {};
    DWORD size = 0;
    if (!ReadValue(key, name, reinterpret_cast<BYTE*>(buffer), kStringBytes, size))
        return false;
    // The division drops an odd last byte: 5 stored bytes give 2 characters.
    const std::u16string_view read(buffer, size / sizeof(char16_t));
    // A stored text need not contain a NUL. Then find returns npos, and substr takes everything
    // that was read.
    text = read.substr(0, read.find(u'\0'));
    return true;
}

bool ReadRegDword(HKEY key, std::u16string_view name, DWORD& value)
{
    // Zeroed because a shorter value fills only the first bytes, and the rest must count as zero.
    BYTE bytes[4] = {};
    DWORD size = 0;
    if (!ReadValue(key, name, bytes, sizeof bytes, size))
        return false;
    // The lowest byte comes first: the stored bytes 34 12 (hex) give 0x1234, and a value of no
    // bytes gives 0.
    value = DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return true;
}

bool ReadRegBool(HKEY key, std::u16string_view name, bool& flag)
{
    DWORD value = 0;
    if (!ReadRegDword(key, name, value))
        return false;
    flag = value != 0;
    return true;
}
