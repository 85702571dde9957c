// A library file of the device, opened as the host shared object it links
// to. Lookups see only what the library itself exports.
#pragma once

#include "platform/base/types.h"
#include "platform/loader/loader.h"

#include <filesystem>
#include <memory>

namespace platform {

class DeviceLibrary {
public:
    // Null with error set when the file is missing or is not a library.
    static std::unique_ptr<DeviceLibrary> Open(const std::filesystem::path& hostPath, DWORD& error);
    ~DeviceLibrary();
    DeviceLibrary(const DeviceLibrary&) = delete;
    DeviceLibrary& operator=(const DeviceLibrary&) = delete;

    // True when both are opens of the same shared object.
    bool IsSameAs(const DeviceLibrary& other) const { return handle_ == other.handle_; }

    // Null when the library has no such export of its own.
    FARPROC Lookup(const char* name) const;
    FARPROC Lookup(WORD ordinal) const;

    // Tells the library of its load or unload; true when it has no DllMain.
    bool Notify(HMODULE module, DWORD reason) const;

private:
    explicit DeviceLibrary(void* handle) : handle_(handle) {}
    void* Symbol(const char* name) const;

    void* handle_ = nullptr;
};

} // namespace platform
