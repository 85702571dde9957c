/*
 * Keeps a SIM phone book in memory, one entry per index, and writes the whole card to its file
 * after each change. The constructor loads the file before any other call can come in; after that
 * the public calls work under mutex_. A change to entries goes to the map, then through Save, then
 * to the watches through Tell. Sinks run with mutex_ held, so a sink must not call back into this
 * object.
 */
#include "platform/device/local/LocalSim.h"

#include "platform/base/DamagedCopies.h"
#include "platform/base/errors.h"
#include "platform/device/wire/SimWire.h"

#include <fstream>
#include <iterator>

namespace platform {

LocalSim::LocalSim(std::filesystem::path file) : file_(std::move(file))
{
    Load();
}

DWORD LocalSim::PhoneBookStatus(DWORD& used, DWORD& total)
{
    std::lock_guard guard(mutex_);
    if (!inserted_)
        return ERROR_DEVICE_NOT_CONNECTED;
    used = DWORD(entries_.size());
    total = size_;
    return ERROR_SUCCESS;
}

DWORD LocalSim::ReadEntry(DWORD index, SimEntry& entry)
{
    std::lock_guard guard(mutex_);
    if (const DWORD status = CheckIndex(index); status != ERROR_SUCCESS)
        return status;
    const auto found = entries_.find(index);
    if (found == entries_.end())
        return ERROR_NOT_FOUND;
    entry = found->second;
    return ERROR_SUCCESS;
}

DWORD LocalSim::WriteEntry(const SimEntry& entry)
{
    // Lengths are checked before the card is, so text that is too long is refused in the same way
    // with the card out.
    if (entry.number.size() > kSimEntryTextUnits || entry.text.size() > kSimEntryTextUnits)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    if (const DWORD status = CheckIndex(entry.index); status != ERROR_SUCCESS)
        return status;
    entries_[entry.index] = entry;
    Save();
    Tell({.code = kSimEntryStored, .index = entry.index});
    return ERROR_SUCCESS;
}

DWORD LocalSim::DeleteEntry(DWORD index)
{
    std::lock_guard guard(mutex_);
    if (const DWORD status = CheckIndex(index); status != ERROR_SUCCESS)
        return status;
    if (!entries_.erase(index))
        return ERROR_NOT_FOUND;
    Save();
    Tell({.code = kSimEntryDeleted, .index = index});
    return ERROR_SUCCESS;
}

DWORD LocalSim::Card(std::vector<SimEntry>& entries, DWORD& size, bool& inserted)
{
    std::lock_guard guard(mutex_);
    entries.clear();
    for (const auto& [index, entry] : entries_)
        entries.push_back(entry);
    // Unlike the phone book calls, this one answers with the card out too. The map gives the
    // entries in rising index order.
    size = size_;
    inserted = inserted_;
    return ERROR_SUCCESS;
}

DWORD LocalSim::SetSize(DWORD size)
{
    if (size == 0 || size > kMaxSimPhoneBookSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    size_ = size;
    std::vector<DWORD> dropped;
    // upper_bound finds the first index above size. With entries 3, 10, 12 and 15 and a new size
    // of 10, entries 12 and 15 go and 10 stays.
    for (auto it = entries_.upper_bound(size); it != entries_.end(); it = entries_.erase(it))
        dropped.push_back(it->first);
    Save();
    for (const DWORD index : dropped)
        Tell({.code = kSimEntryDeleted, .index = index});
    return ERROR_SUCCESS;
}

DWORD LocalSim::SetInserted(bool inserted)
{
    std::lock_guard guard(mutex_);
    // The entries stay in the map while the card is out, so putting it back brings them back.
    inserted_ = inserted;
    Save();
    return ERROR_SUCCESS;
}

DWORD LocalSim::Watch(DWORD watch, SimChangeSink sink)
{
    if (!sink)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    // emplace leaves an existing watch as it was, so a number in use keeps its first sink.
    return watches_.emplace(watch, std::move(sink)).second ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
}

DWORD LocalSim::Unwatch(DWORD watch)
{
    std::lock_guard guard(mutex_);
    return watches_.erase(watch) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD LocalSim::CheckIndex(DWORD index) const
{
    if (!inserted_)
        return ERROR_DEVICE_NOT_CONNECTED;
    // Indexes count from 1: with size_ 10, both 1 and 10 pass, while 0 and 11 do not.
    return index >= 1 && index <= size_ ? ERROR_SUCCESS : ERROR_INVALID_INDEX;
}

void LocalSim::Tell(const SimChange& change) const
{
    for (const auto& [watch, sink] : watches_)
        sink(change);
}

void LocalSim::Load()
{
    std::error_code error;
    // A file that is plainly not there means a new card with the default size. If exists itself
    // fails, the read is still tried.
    if (!std::filesystem::exists(file_, error) && !error)
        return;
    std::ifstream in(file_, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SimCardContents contents = DecodeSimCard(bytes);
    if (in.bad())
        contents = {.whole = false};
    inserted_ = contents.card.inserted;
    size_ = contents.card.size;
    for (SimEntry& entry : contents.card.entries)
        entries_[entry.index] = std::move(entry);
    if (contents.whole)
        return;
    damaged_ = true;
    // The copy comes first, since Save would replace the damaged file with what was read of it.
    keptCopy_ = KeepCopy();
    saving_ = !keptCopy_.empty();
    Save();
}

void LocalSim::Save() const
{
    if (!saving_)
        return;
    SimCard card{.inserted = inserted_, .size = size_};
    for (const auto& [index, entry] : entries_)
        card.entries.push_back(entry);
    const std::vector<uint8_t> bytes = EncodeSimCard(card);
    std::filesystem::path aside = file_;
    // += adds to the file name itself, so "sim" gives "sim.new" in the same folder. The stream's
    // block ends before the rename, so the file is closed by then; a failed write returns earlier
    // and leaves the old file in place.
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush())
            return;
    }
    std::error_code error;
    std::filesystem::rename(aside, file_, error);
}

std::filesystem::path LocalSim::KeepCopy() const
{
    std::error_code error;
    for (uint64_t number = NextDamagedCopyNumber(file_);; ++number) {
        const std::filesystem::path copy = DamagedCopyPath(file_, number);
        if (std::filesystem::copy_file(file_, copy, std::filesystem::copy_options::none, error))
            return copy;
        // The name was taken after the number was chosen, so the next number is tried. Other
        // errors would come back with each number and end the search.
        if (error != std::errc::file_exists)
            return {};
    }
}

} // namespace platform
