// A second process on a test's device: "set KEY NAME TEXT" writes a REG_SZ
// under HKEY_CURRENT_USER, "get KEY NAME" prints it. The device is the one
// TOLVAR_DEVICE_ROOT names, reached through its device service.
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::u16string path = platform::ToUtf16(argv[2]);
    const std::u16string name = platform::ToUtf16(argv[3]);
    HKEY key = 0;
    if (std::strcmp(argv[1], "set") == 0 && argc == 5) {
        const std::u16string text = platform::ToUtf16(argv[4]);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return 1;
        const LONG status =
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * 2));
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? 0 : 1;
    }
    if (std::strcmp(argv[1], "get") == 0) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return 1;
        WCHAR text[256] = {};
        DWORD size = sizeof text - sizeof(WCHAR);
        const LONG status =
            RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS)
            return 1;
        std::fputs(platform::ToUtf8(text).c_str(), stdout);
        return 0;
    }
    return 2;
}
