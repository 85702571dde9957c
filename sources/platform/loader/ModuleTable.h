// The simulated libraries of the device, and the library files, that this
// process has loaded, with their load counts. The switchable functions' code words live
// here, one per function for the life of the process, so that an address the
// program looked up stays good after it freed the library, as the device's
// libraries in ROM do.
#pragma once

#include "platform/base/types.h"
#include "platform/loader/DeviceLibrary.h"
#include "platform/loader/loader.h"

#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {

enum class SwitchableFunction { BoxEx, NotificationAdd, PlayEventSound };

class ModuleTable {
public:
    static ModuleTable& Instance();

    // The function's code word as it reads now.
    static DWORD CodeWord(SwitchableFunction function);

    // 0 with error set on failure.
    HMODULE Load(std::u16string_view fileName, DWORD& error);
    FARPROC Lookup(HMODULE module, LPCWSTR procName, DWORD& error);
    bool Free(HMODULE module);
    // A new process has loaded nothing.
    void Reset();

private:
    struct Loaded {
        // Of the simulated table, when library is null.
        size_t module;
        DWORD count;
        std::unique_ptr<DeviceLibrary> library;
    };

    HMODULE LoadFile(std::u16string_view fileName, DWORD& error);

    // Held while a library's DllMain runs, which may load and free others.
    std::recursive_mutex mutex_;
    std::map<HMODULE, Loaded> loaded_;
    // Libraries that a reset took out of the table: unloaded at exit.
    std::vector<std::unique_ptr<DeviceLibrary>> left_;
};

} // namespace platform
