/*
 * Owns one dlopen handle from Open to the destructor. Names, ordinals and DllMain are all resolved
 * through Symbol, so its ownership check covers each of them.
 */
#include "platform/loader/DeviceLibrary.h"

#include "platform/base/errors.h"

#include <dlfcn.h>
#include <link.h>

namespace platform {

std::unique_ptr<DeviceLibrary> DeviceLibrary::Open(const std::filesystem::path& hostPath, DWORD& error)
{
    std::error_code failed;
    // Checked before dlopen so that a missing file and a rejected one give different errors; with
    // the error_code a failed check reads as false instead of throwing.
    if (hostPath.empty() || !std::filesystem::is_regular_file(hostPath, failed)) {
        error = ERROR_MOD_NOT_FOUND;
        return nullptr;
    }
    // Local: the library's symbols are for GetProcAddressW, not for binding
    // the next library's references.
    void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    }
    return std::unique_ptr<DeviceLibrary>(new DeviceLibrary(handle));
}

DeviceLibrary::~DeviceLibrary()
{
    dlclose(handle_);
}

void* DeviceLibrary::Symbol(const char* name) const
{
    void* address = dlsym(handle_, name);
    if (!address)
        return nullptr;
    // dlsym also searches what the library links to.
    link_map* own = nullptr;
    link_map* holder = nullptr;
    Dl_info info{};
    // dladdr1 gives the link map of the object that contains the address; a different map means
    // the symbol came from a dependency.
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0 ||
        !dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || holder != own)
        return nullptr;
    return address;
}

FARPROC DeviceLibrary::Lookup(const char* name) const
{
    return reinterpret_cast<FARPROC>(Symbol(name));
}

FARPROC DeviceLibrary::Lookup(WORD ordinal) const
{
    const auto* table = static_cast<const OrdinalExport*>(Symbol(kOrdinalExportsName));
    // Ordinal 0 ends the table, so it can't be asked for. With entries {5, "Dial"}, {0, nullptr},
    // ordinal 5 is looked up as "Dial" and 6 gives null.
    if (!table || ordinal == 0)
        return nullptr;
    for (; table->ordinal != 0; ++table) {
        if (table->ordinal == ordinal)
            return table->name ? Lookup(table->name) : nullptr;
    }
    return nullptr;
}

bool DeviceLibrary::Notify(HMODULE module, DWORD reason) const
{
    const auto entry = reinterpret_cast<DLLMAIN>(Symbol("DllMain"));
    return !entry || entry(module, reason, nullptr);
}

} // namespace platform
