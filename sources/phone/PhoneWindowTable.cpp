/*
 * Keeps the window records in a vector behind one mutex, which each method holds from start to
 * end. Results are copies, so they stay usable after another thread changes the table. The mutex
 * is not recursive, so these methods must not call each other.
 */
#include "phone/PhoneWindowTable.h"

#include <algorithm>
#include <utility>

bool PhoneWindowTable::Add(const PhoneWindowRecord& record)
{
    std::lock_guard held(mutex_);
    // Checking and adding under one lock keeps each window to a single record, which lets the
    // searches stop at the first match.
    if (records_.size() >= kCapacity ||
        std::ranges::any_of(records_, [&](const auto& each) { return each.window == record.window; }))
        return false;
    records_.push_back(record);
    return true;
}

std::optional<PhoneWindowRecord> PhoneWindowTable::Find(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto found = std::ranges::find(records_, window, &PhoneWindowRecord::window);
    if (found == records_.end())
        return std::nullopt;
    return *found;
}

std::optional<PhoneWindowRecord> PhoneWindowTable::Remove(HWND window)
{
    std::lock_guard held(mutex_);
    const auto found = std::ranges::find(records_, window, &PhoneWindowRecord::window);
    if (found == records_.end())
        return std::nullopt;
    // Copied first, because erase invalidates the iterator.
    const PhoneWindowRecord removed = *found;
    records_.erase(found);
    return removed;
}

void PhoneWindowTable::SetProcedure(HWND window, WNDPROC procedure)
{
    std::lock_guard held(mutex_);
    const auto found = std::ranges::find(records_, window, &PhoneWindowRecord::window);
    if (found != records_.end())
        found->procedure = procedure;
}

std::vector<PhoneWindowRecord> PhoneWindowTable::Copy() const
{
    std::lock_guard held(mutex_);
    return records_;
}

std::vector<PhoneWindowRecord> PhoneWindowTable::TakeAll()
{
    std::lock_guard held(mutex_);
    // Emptying in one step means a record goes either to this caller or to a Remove, not to both.
    return std::exchange(records_, {});
}

size_t PhoneWindowTable::Count() const
{
    std::lock_guard held(mutex_);
    return records_.size();
}
