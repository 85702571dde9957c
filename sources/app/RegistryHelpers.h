// Every registry access of the program goes through these. They return true
// on success and log nothing; a reader writes its destination only when the
// read succeeded, so callers preset their defaults and read over them. The
// stored type is not checked: a 4-byte REG_BINARY reads as a DWORD.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>

bool OpenRegKey(HKEY root, std::u16string_view path, HKEY& key, bool create);
bool CloseRegKey(HKEY key);
bool DeleteRegValue(HKEY key, std::u16string_view name);
// Deletes the key at path with everything below it; false when its parent key
// does not exist.
bool DeleteRegKeyTree(HKEY root, std::u16string_view path);
bool RegValueExists(HKEY key, std::u16string_view name);

bool WriteRegBinary(HKEY key, std::u16string_view name, const void* bytes, DWORD length);
bool WriteRegString(HKEY key, std::u16string_view name, std::u16string_view text);
bool WriteRegDword(HKEY key, std::u16string_view name, DWORD value);
bool WriteRegBool(HKEY key, std::u16string_view name, bool flag);

// Reads at most length bytes; a longer value fails.
bool ReadRegBinary(HKEY key, std::u16string_view name, void* destination, DWORD length);
// Texts of up to 1023 characters; the text is what stands before the first NUL.
bool ReadRegString(HKEY key, std::u16string_view name, std::u16string& text);
// Values of up to 4 bytes; a shorter one is read as a zero-extended number.
bool ReadRegDword(HKEY key, std::u16string_view name, DWORD& value);
bool ReadRegBool(HKEY key, std::u16string_view name, bool& flag);
