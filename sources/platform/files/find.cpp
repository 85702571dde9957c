#include "platform/files/files.h"

#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/wstring.h"
#include "platform/files/DevicePath.h"
#include "platform/files/FindObject.h"
#include "platform/files/hostfs.h"

#include <memory>
#include <optional>

namespace platform {

namespace {

bool SameLetter(WCHAR a, WCHAR b)
{
    return a == b || EqualsNoCase(std::u16string_view(&a, 1), std::u16string_view(&b, 1));
}

// * matches any run of units, ? exactly one; letters match ignoring case.
bool Glob(std::u16string_view pattern, std::u16string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t star = std::u16string_view::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// A trailing ".*" may also match nothing, so "*.*" lists names without a dot
// and "readme.*" finds "readme", as on the platform.
bool Matches(std::u16string_view pattern, std::u16string_view name)
{
    if (Glob(pattern, name))
        return true;
    return pattern.ends_with(u".*") && Glob(pattern.substr(0, pattern.size() - 2), name);
}

bool HasWildcards(std::u16string_view name)
{
    return name.find_first_of(u"*?") != std::u16string_view::npos;
}

bool IsValidPattern(std::u16string_view name)
{
    for (const WCHAR c : name) {
        if (c < 0x20 || std::u16string_view(u"<>:\"|").find(c) != std::u16string_view::npos)
            return false;
    }
    return true;
}

std::optional<WIN32_FIND_DATAW> MakeFindData(const std::filesystem::path& host, std::u16string_view name)
{
    const auto info = QueryEntry(host);
    if (!info)
        return std::nullopt;
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = info->attributes;
    data.ftCreationTime = info->created;
    data.ftLastAccessTime = info->accessed;
    data.ftLastWriteTime = info->written;
    data.nFileSizeHigh = DWORD(info->size >> 32);
    data.nFileSizeLow = DWORD(info->size);
    data.dwOID = 0;
    CopyToBuffer(data.cFileName, MAX_PATH, name);
    return data;
}

DWORD Search(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& found)
{
    if (pattern.size() >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    const size_t split = pattern.find_last_of(u"\\/");
    const std::u16string_view folderText =
        split == std::u16string_view::npos ? u"" : pattern.substr(0, split);
    const std::u16string_view name = split == std::u16string_view::npos ? pattern : pattern.substr(split + 1);

    const DevicePath folder(folderText.empty() ? u"\\" : folderText);
    if (folder.error() != NO_ERROR)
        return folder.error();
    if (!folder.isDirectory())
        return ERROR_PATH_NOT_FOUND;
    if (!IsValidPattern(name))
        return ERROR_INVALID_NAME;
    if (name.empty())
        return ERROR_FILE_NOT_FOUND;

    if (!HasWildcards(name)) {
        const DevicePath entry(pattern);
        if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
            return error;
        if (entry.isRoot())
            return ERROR_FILE_NOT_FOUND;
        if (auto data = MakeFindData(entry.host(), entry.name()))
            found.push_back(*data);
    } else {
        for (const auto& entry : ListFolder(folder.host(), folder.isRoot())) {
            if (!Matches(name, entry))
                continue;
            if (auto data = MakeFindData(folder.host() / ToUtf8(entry), entry))
                found.push_back(*data);
        }
    }
    return found.empty() ? ERROR_FILE_NOT_FOUND : NO_ERROR;
}

} // namespace

} // namespace platform

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<WIN32_FIND_DATAW> found;
    if (const DWORD error = platform::Search(pattern, found); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<platform::FindObject>(std::move(found));
    search->Next(*data);
    return platform::HandleTable::Instance().Add(std::move(search));
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data)
{
    const auto search = platform::HandleTable::Instance().Get<platform::FindObject>(find);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!search->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    auto& table = platform::HandleTable::Instance();
    if (!table.Get<platform::FindObject>(find) || !table.Remove(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
