// The window classes this process registered. Names ignore case; a class is
// found by its name or by its atom (a name pointer below 0x10000, as
// MAKEINTATOM makes). Classes belong to the process as a whole: the instance
// handle is kept but not part of a class's identity.
#pragma once

#include "platform/windows/window.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class WindowClassTable {
public:
    // The class's atom, or 0 with the error in error.
    ATOM Register(const WNDCLASSW& windowClass, DWORD& error);
    bool Unregister(LPCWSTR nameOrAtom);
    // The registered description; its lpszClassName is the caller's
    // nameOrAtom, as the platform gives it back.
    std::optional<WNDCLASSW> Find(LPCWSTR nameOrAtom) const;
    // The name as it was registered.
    std::optional<std::u16string> Name(LPCWSTR nameOrAtom) const;

private:
    struct Entry {
        ATOM atom = 0;
        std::u16string name;
        WNDCLASSW description{};
    };

    // Under mutex_.
    const Entry* FindLocked(LPCWSTR nameOrAtom) const;

    mutable std::mutex mutex_;
    std::vector<Entry> classes_;
    ATOM nextAtom_ = 0xC000;
};

} // namespace platform
