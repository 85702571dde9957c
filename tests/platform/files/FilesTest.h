// A device with a few helpers for looking at its files through the platform
// calls under test.
#pragma once

#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"

#include <string>
#include <vector>

class FilesTest : public DeviceTest {
protected:
    // The names FindFirstFileW/FindNextFileW list for pattern, in order; empty
    // when the search finds nothing.
    static std::vector<std::u16string> FindNames(const std::u16string& pattern)
    {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do
            names.emplace_back(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
        return names;
    }

    static HANDLE Open(const std::u16string& path, DWORD access, DWORD creation, DWORD flags = 0)
    {
        return CreateFileW(path.c_str(), access, 0, nullptr, creation, flags, 0);
    }

    bool OnHost(std::u16string_view devicePath) const { return std::filesystem::exists(Host(devicePath)); }
};
