// A second process on a test's device that writes and watches registry
// numbers under HKEY_CURRENT_USER:
//   set KEY NAME NUMBER    writes a REG_DWORD
//   delete KEY NAME        deletes the value
//   get KEY NAME           prints the number RegistryGetDWORD reads
//   watch KEY NAME COUNT   prints "watching" once its notification is open,
//                          then one line per change: the new number, or
//                          "deleted"; it ends after COUNT changes, or prints
//                          "timeout" and fails when one is 10 s in coming.
// The device is the one TOLVAR_DEVICE_ROOT names, reached through its device
// service.
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::deque<std::string> g_changes;

void Changed(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    DWORD number = 0;
    if (data && size == sizeof number)
        std::memcpy(&number, data, sizeof number);
    std::lock_guard guard(g_mutex);
    g_changes.push_back(data ? std::to_string(number) : "deleted");
    g_changed.notify_one();
}

int Watch(const std::u16string& path, const std::u16string& name, int count)
{
    HREGNOTIFY notify = 0;
    if (RegistryNotifyCallback(HKEY_CURRENT_USER, path.c_str(), name.c_str(), Changed, 0, nullptr, &notify) !=
        S_OK)
        return 1;
    std::puts("watching");
    std::fflush(stdout);
    for (int i = 0; i < count; ++i) {
        std::unique_lock lock(g_mutex);
        if (!g_changed.wait_for(lock, std::chrono::seconds(10), [] { return !g_changes.empty(); })) {
            std::puts("timeout");
            return 1;
        }
        std::puts(g_changes.front().c_str());
        std::fflush(stdout);
        g_changes.pop_front();
    }
    return RegistryCloseNotification(notify) == S_OK ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string command = argv[1];
    const std::u16string path = platform::ToUtf16(argv[2]);
    const std::u16string name = platform::ToUtf16(argv[3]);
    HKEY key = 0;
    if (command == "set" && argc == 5) {
        const DWORD number = DWORD(std::strtoul(argv[4], nullptr, 0));
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return 1;
        const LONG status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&number), sizeof number);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? 0 : 1;
    }
    if (command == "delete" && argc == 4) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return 1;
        const LONG status = RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? 0 : 1;
    }
    if (command == "get" && argc == 4) {
        DWORD number = 0;
        if (RegistryGetDWORD(HKEY_CURRENT_USER, path.c_str(), name.c_str(), &number) != S_OK)
            return 1;
        std::printf("%u\n", number);
        return 0;
    }
    if (command == "watch" && argc == 5)
        return Watch(path, name, std::atoi(argv[4]));
    return 2;
}
