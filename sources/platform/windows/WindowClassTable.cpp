/*
 * Holds the process's window classes in a vector guarded by one mutex. Register checks its input
 * before locking, then looks for a duplicate and adds the entry under the same lock, so two
 * threads cannot both register a name. Lookups go through FindLocked and return copies, which stay
 * valid after the lock is released.
 */
#include "platform/windows/WindowClassTable.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"

#include <algorithm>

namespace platform {

namespace {

bool IsAtom(LPCWSTR nameOrAtom)
{
    return reinterpret_cast<uintptr_t>(nameOrAtom) < 0x10000;
}

} // namespace

ATOM WindowClassTable::Register(const WNDCLASSW& windowClass, DWORD& error)
{
    if (!windowClass.lpszClassName || IsAtom(windowClass.lpszClassName) || !*windowClass.lpszClassName ||
        !windowClass.lpfnWndProc) {
        error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::lock_guard held(mutex_);
    if (FindLocked(windowClass.lpszClassName)) {
        error = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
    }
    // ATOM is 16 bits wide, so after handing out 0xFFFF the counter wraps to 0 and registration
    // fails from then on. Unregister does not give atoms back.
    if (nextAtom_ == 0) {
        error = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
    }
    Entry entry{.atom = nextAtom_++, .name = windowClass.lpszClassName, .description = windowClass};
    // The entry keeps its own copy of the name; the caller's pointer may not outlive the call.
    entry.description.lpszClassName = nullptr;
    classes_.push_back(std::move(entry));
    return classes_.back().atom;
}

bool WindowClassTable::Unregister(LPCWSTR nameOrAtom)
{
    std::lock_guard held(mutex_);
    const Entry* entry = FindLocked(nameOrAtom);
    if (!entry)
        return false;
    // The pointer's distance from the start of the vector is its index.
    classes_.erase(classes_.begin() + (entry - classes_.data()));
    return true;
}

std::optional<WNDCLASSW> WindowClassTable::Find(LPCWSTR nameOrAtom) const
{
    std::lock_guard held(mutex_);
    const Entry* entry = FindLocked(nameOrAtom);
    if (!entry)
        return std::nullopt;
    WNDCLASSW description = entry->description;
    description.lpszClassName = nameOrAtom;
    return description;
}

std::optional<std::u16string> WindowClassTable::Name(LPCWSTR nameOrAtom) const
{
    std::lock_guard held(mutex_);
    const Entry* entry = FindLocked(nameOrAtom);
    return entry ? std::optional(entry->name) : std::nullopt;
}

// The result points into classes_, so it must not be used after the lock is released or the vector
// changes.
const WindowClassTable::Entry* WindowClassTable::FindLocked(LPCWSTR nameOrAtom) const
{
    if (!nameOrAtom)
        return nullptr;
    const auto it = std::ranges::find_if(classes_, [&](const Entry& entry) {
        return IsAtom(nameOrAtom) ? entry.atom == reinterpret_cast<uintptr_t>(nameOrAtom)
                                  : EqualsNoCase(entry.name, nameOrAtom);
    });
    return it == classes_.end() ? nullptr : &*it;
}

} // namespace platform
