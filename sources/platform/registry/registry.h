// The device registry: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE with typed values. Key and value names ignore case and
// keep the case they were made with; a leading backslash of a subkey path is
// ignored, so are repeated and trailing ones, and any other character
// (quotation marks too) may stand in a name. A NULL or empty subkey opens the
// same key again under a new handle; a NULL or empty value name is the
// default value. Values and subkeys enumerate in the order they were made.
// Sizes are in bytes as on the device: a query without a buffer gives the
// size, a buffer that is too small fails with ERROR_MORE_DATA and the needed
// size and is left unwritten. A value's data is stored as given, whatever its
// type. RegDeleteKeyW deletes the whole subtree, as on the device; an empty
// subkey deletes the key itself, and a root cannot be deleted
// (ERROR_ACCESS_DENIED). A handle whose key was deleted fails with
// ERROR_KEY_DELETED until it is closed, even once a key of the same name has
// been made again. Paths nest at most 512 names deep, the root's included
// (ERROR_INVALID_PARAMETER beyond). Failing calls also set the last error to
// the code they return. The store is kept in the device's state folder and
// written through on every change; RegFlushKey is accepted for that reason.
// Security and classes are ignored (classes read as empty) and write times
// read as zero. RegNotifyChangeKeyValue is not simulated; values are watched
// through the shell's notifications (regext.h).
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                     LPSECURITY_ATTRIBUTES attributes, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// nameSize is in characters, the terminator included on input and excluded
// on output. A name that does not fit fails with ERROR_MORE_DATA and writes
// nothing; data that does not fit fails with ERROR_MORE_DATA after writing the
// name, the type and the needed size.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classSize, FILETIME* lastWriteTime);
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptor,
                      FILETIME* lastWriteTime);
