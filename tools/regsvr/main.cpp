// regsvr: the device's registration program, installed as
// \Windows\regsvr.exe. "regsvr LIBRARY" loads the library and calls its
// DllRegisterServer, "regsvr /u LIBRARY" its DllUnregisterServer; the exit
// code is what the call returned, or E_FAIL when the library does not load or
// lacks the entry, and E_INVALIDARG for any other command line.
#include "platform/com/com.h"
#include "platform/kernel/process.h"
#include "platform/loader/loader.h"

#include <string>
#include <string_view>

namespace {

using RegistrationEntry = HRESULT (*)();

constexpr std::u16string_view kUnregister = u"/u ";

} // namespace

int main()
{
    std::u16string_view line = GetCommandLineW();
    const bool unregister = line.starts_with(kUnregister);
    if (unregister)
        line.remove_prefix(kUnregister.size());
    if (line.empty())
        return int(E_INVALIDARG);
    const std::u16string library(line);
    const HMODULE module = LoadLibraryW(library.c_str());
    if (!module)
        return int(E_FAIL);
    const auto entry = reinterpret_cast<RegistrationEntry>(reinterpret_cast<void (*)()>(
        GetProcAddressW(module, unregister ? u"DllUnregisterServer" : u"DllRegisterServer")));
    const HRESULT result = entry ? entry() : E_FAIL;
    FreeLibrary(module);
    return int(result);
}
