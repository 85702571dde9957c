/*
 * Opens a host library with dlopen; after a failed load each symbol lookup gives null.
 */
#include "platform/base/LoadedLibrary.h"

#include <dlfcn.h>

namespace platform {

LoadedLibrary::LoadedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* LoadedLibrary::Symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace platform
