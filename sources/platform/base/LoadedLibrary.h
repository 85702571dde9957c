// A host library mapped on first use rather than at the process's start: the
// libraries only some programs reach (the HTTP client and its TLS stack, the
// object store's database engine) would otherwise cost every program, and
// every devicectl call, their mapping and relocation. A loaded library stays
// mapped until the process ends: some register handlers that run at its exit.
#pragma once

namespace platform {

class LoadedLibrary {
public:
    // soname names the library's ABI, as its package installs it.
    explicit LoadedLibrary(const char* soname);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Finds a function into pointer; false when the library did not load or
    // lacks it.
    template <typename Function> bool Find(Function*& pointer, const char* name) const
    {
        pointer = reinterpret_cast<Function*>(Symbol(name));
        return pointer != nullptr;
    }

private:
    void* Symbol(const char* name) const;

    void* handle_ = nullptr;
};

} // namespace platform
