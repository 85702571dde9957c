// The object model's items as this process last read them in a batch: their
// records and summaries, so that the object model's most frequent questions
// about an item (which record it is, its categories and notes, whether it
// has a picture) need no request of their own. A database's items are kept
// only while this process watches the database: every change of one of its
// records, pushed in the order of the changes, forgets that record's item,
// and a request of this process returns once the pushes it caused are taken
// (see DeviceLink), so a copy is never behind a change this process made. A
// batch that a change may have overtaken is not kept.
//
// Pictures are read ahead for a walk: when an item's picture is asked right
// after the one of the item with a picture before it, the pictures of the
// items with pictures after it come in the same answer, about one answer's
// worth, and are held for one asking each. A single picture asked alone
// brings no others.
#pragma once

#include "platform/device/PimService.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace platform {

class ItemCopies {
public:
    // The copies of database's items may be kept from now on.
    void Watching(CEOID database);
    bool Watches(CEOID database) const;
    // Counts the changes of a database, so that a batch read across one is
    // not kept.
    uint64_t Changes(CEOID database) const;

    // Keeps the items of a batch of database read when it had seen changes
    // changes; nothing when it has seen more since.
    void Keep(CEOID database, uint64_t changes, const std::vector<PimRecordRead>& reads);
    std::optional<PimItemSummary> Find(DWORD item) const;

    // The items whose pictures to ask for with item's, which is noted as
    // the last one asked: while a walk goes through the items with pictures
    // in order, the next ones, up to about bytes of pictures; none otherwise.
    std::vector<DWORD> ReadAhead(DWORD item, size_t bytes);
    // Holds the pictures read ahead, in place of those held before, when no
    // change came since changes (AllChanges) and their items are kept.
    void KeepPictures(uint64_t changes, std::vector<PimPicture> pictures);
    // The picture held for item, handed out once, noting it as the last one
    // asked.
    std::optional<PimPicture> TakePicture(DWORD item);
    // Counts the changes of every watched database.
    uint64_t AllChanges() const;

    // A watched database's change.
    void Changed(const PimChange& change);
    // Whatever record held the item or the oid is written by this process.
    void ForgetItem(DWORD item);
    void ForgetRecord(CEOID oid);

private:
    void ForgetItemLocked(DWORD item);
    void ForgetRecordLocked(CEOID oid);

    mutable std::mutex mutex_;
    std::set<CEOID> watched_;
    std::map<CEOID, uint64_t> changes_;
    std::map<DWORD, PimItemSummary> items_;
    std::map<CEOID, DWORD> itemOfRecord_;
    uint64_t allChanges_ = 0;
    std::map<DWORD, PimPicture> pictures_;
    std::optional<DWORD> lastPicture_;
};

} // namespace platform
