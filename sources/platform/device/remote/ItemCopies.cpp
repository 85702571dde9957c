#include "platform/device/remote/ItemCopies.h"

namespace platform {

void ItemCopies::Watching(CEOID database)
{
    std::lock_guard guard(mutex_);
    watched_.insert(database);
}

bool ItemCopies::Watches(CEOID database) const
{
    std::lock_guard guard(mutex_);
    return watched_.contains(database);
}

uint64_t ItemCopies::Changes(CEOID database) const
{
    std::lock_guard guard(mutex_);
    const auto found = changes_.find(database);
    return found == changes_.end() ? 0 : found->second;
}

void ItemCopies::Keep(CEOID database, uint64_t changes, const std::vector<PimRecordRead>& reads)
{
    std::lock_guard guard(mutex_);
    const auto counted = changes_.find(database);
    if (!watched_.contains(database) || (counted == changes_.end() ? 0 : counted->second) != changes)
        return;
    for (const PimRecordRead& read : reads) {
        if (read.item == 0)
            continue;
        ForgetRecordLocked(read.oid);
        ForgetItemLocked(read.item);
        items_[read.item] = read.summary;
        itemOfRecord_[read.oid] = read.item;
    }
}

std::optional<PimItemSummary> ItemCopies::Find(DWORD item) const
{
    std::lock_guard guard(mutex_);
    const auto found = items_.find(item);
    if (found == items_.end())
        return std::nullopt;
    return found->second;
}

void ItemCopies::Changed(const PimChange& change)
{
    std::lock_guard guard(mutex_);
    ++changes_[change.parent];
    ForgetRecordLocked(change.oid);
}

void ItemCopies::ForgetItem(DWORD item)
{
    std::lock_guard guard(mutex_);
    ForgetItemLocked(item);
}

void ItemCopies::ForgetItemLocked(DWORD item)
{
    const auto found = items_.find(item);
    if (found == items_.end())
        return;
    itemOfRecord_.erase(found->second.oid);
    items_.erase(found);
}

void ItemCopies::ForgetRecord(CEOID oid)
{
    std::lock_guard guard(mutex_);
    ForgetRecordLocked(oid);
}

void ItemCopies::ForgetRecordLocked(CEOID oid)
{
    const auto found = itemOfRecord_.find(oid);
    if (found == itemOfRecord_.end())
        return;
    items_.erase(found->second);
    itemOfRecord_.erase(found);
}

} // namespace platform
