/*
 * Caches item summaries and read-ahead pictures behind one mutex; the methods ending in Locked
 * need it held. A reader takes the count from Changes or AllChanges before its request and gives
 * it back to Keep or KeepPictures with the answer, which is refused if Changed has raised the
 * count meanwhile. Two maps, item to summary and record to item, are updated together, so that a
 * change naming only a record finds its item. Forgetting an item drops its held picture as well.
 */
#include "platform/device/remote/ItemCopies.h"

#include <algorithm>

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
    // With a count of 4 taken before the request and one change pushed since, the count is 5 and
    // the whole batch is dropped. A database without counted changes stands at 0, as in Changes.
    if (!watched_.contains(database) || (counted == changes_.end() ? 0 : counted->second) != changes)
        return;
    for (const PimRecordRead& read : reads) {
        if (read.item == 0)
            continue;
        // Both old pairings go first. If item 7 moved from record 20 to 21, a leftover link from
        // 20 would let a change of record 20 forget the new copy.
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

std::vector<DWORD> ItemCopies::ReadAhead(DWORD item, size_t bytes)
{
    std::lock_guard guard(mutex_);
    const auto pictured = [](const auto& copy) { return copy.second.pictureBytes != 0; };
    const auto next = [&](DWORD after) {
        return std::ranges::find_if(items_.upper_bound(after), items_.end(), pictured);
    };
    const auto asked = items_.find(item);
    // With pictures on items 3, 5 and 9, asking for 5 after 3 is a walk even if an item 4 without
    // a picture lies between. This has to be worked out before lastPicture_ is overwritten below.
    const bool walking = asked != items_.end() && lastPicture_ && next(*lastPicture_) == asked;
    lastPicture_ = item;
    std::vector<DWORD> ahead;
    if (!walking)
        return ahead;
    // The asked picture counts towards the limit. With a limit of 100, an asked picture of 40 and
    // following ones of 30, 30 and 10, the totals are 70, 100 and 110, so two are read ahead.
    size_t total = asked->second.pictureBytes;
    for (auto copy = next(item); copy != items_.end(); copy = next(copy->first)) {
        total += copy->second.pictureBytes;
        if (total > bytes)
            break;
        ahead.push_back(copy->first);
    }
    return ahead;
}

void ItemCopies::KeepPictures(uint64_t changes, std::vector<PimPicture> pictures)
{
    std::lock_guard guard(mutex_);
    // Cleared before the check, so a refused batch also leaves no older pictures behind.
    pictures_.clear();
    if (changes != allChanges_)
        return;
    for (PimPicture& picture : pictures) {
        // A picture is held only beside its item's copy, because the forgetting methods reach
        // pictures through that copy.
        if (items_.contains(picture.item))
            pictures_[picture.item] = std::move(picture);
    }
}

std::optional<PimPicture> ItemCopies::TakePicture(DWORD item)
{
    std::lock_guard guard(mutex_);
    const auto found = pictures_.find(item);
    if (found == pictures_.end())
        return std::nullopt;
    // Keeps the walk going: once the held pictures are used up, the next ReadAhead compares with
    // the last one handed out.
    lastPicture_ = item;
    PimPicture picture = std::move(found->second);
    pictures_.erase(found);
    return picture;
}

uint64_t ItemCopies::AllChanges() const
{
    std::lock_guard guard(mutex_);
    return allChanges_;
}

void ItemCopies::Changed(const PimChange& change)
{
    std::lock_guard guard(mutex_);
    // Counted even when no copy of the record is kept, since a batch still under way may carry its
    // old state.
    ++changes_[change.parent];
    ++allChanges_;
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
    pictures_.erase(item);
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
    pictures_.erase(found->second);
    itemOfRecord_.erase(found);
}

} // namespace platform
