/*
 * Reads and writes the program's folder as one registry string under the current user, opening and
 * closing the key within each call.
 */
#include "companion/AppPath.h"

#include "app/RegistryHelpers.h"
#include "platform/registry/registry.h"

namespace {

constexpr std::u16string_view kAppPathValue = u"sAppPath";

} // namespace

bool SaveAppPath(std::u16string_view path)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, true))
        return false;
    const bool written = WriteRegString(key, kAppPathValue, path);
    CloseRegKey(key);
    return written;
}

bool ReadAppPath(std::u16string& path)
{
    HKEY key = 0;
    if (!OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, false))
        return false;
    std::u16string stored;
    const bool read = ReadRegString(key, kAppPathValue, stored);
    CloseRegKey(key);
    if (!read || stored.empty())
        return false;
    path = std::move(stored);
    return true;
}

bool IsAppPathMissing()
{
    // A key that cannot be opened and an empty value count as missing too.
    std::u16string path;
    return !ReadAppPath(path);
}

std::u16string GetFolderOfPath(std::u16string_view path)
{
    // "\Apps\Main.exe" gives "\Apps". For "\Main.exe" the backslash is at 0, so the result is
    // empty, as it is with no backslash.
    const size_t backslash = path.rfind(u'\\');
    return std::u16string(backslash == std::u16string_view::npos ? std::u16string_view()
                                                                 : path.substr(0, backslash));
}
