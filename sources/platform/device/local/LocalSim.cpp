#include "platform/device/local/LocalSim.h"

#include "platform/base/errors.h"
#include "platform/device/wire/SimWire.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr uint32_t kMagic = 0x4D495354; // "TSIM"
constexpr uint32_t kVersion = 1;

} // namespace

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
    size = size_;
    inserted = inserted_;
    return ERROR_SUCCESS;
}

DWORD LocalSim::SetSize(DWORD size)
{
    if (size == 0 || size > kMaxPhoneBookSize)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
    size_ = size;
    std::vector<DWORD> dropped;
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
    inserted_ = inserted;
    Save();
    return ERROR_SUCCESS;
}

DWORD LocalSim::Watch(DWORD watch, SimChangeSink sink)
{
    if (!sink)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(mutex_);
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
    return index >= 1 && index <= size_ ? ERROR_SUCCESS : ERROR_INVALID_INDEX;
}

void LocalSim::Tell(const SimChange& change) const
{
    for (const auto& [watch, sink] : watches_)
        sink(change);
}

void LocalSim::Load()
{
    std::ifstream in(file_, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    wire::WireReader reader(bytes);
    uint32_t magic = 0;
    uint32_t version = 0;
    bool inserted = false;
    DWORD size = 0;
    std::vector<SimEntry> entries;
    if (!reader.U32(magic) || magic != kMagic || !reader.U32(version) || version != kVersion ||
        !reader.Flag(inserted) || !reader.U32(size) || size == 0 || size > kMaxPhoneBookSize ||
        !wire::WireValue<std::vector<SimEntry>>::Read(reader, entries) || !reader.AtEnd())
        return;
    for (const SimEntry& entry : entries) {
        if (entry.index == 0 || entry.index > size || entry.number.size() > kSimEntryTextUnits ||
            entry.text.size() > kSimEntryTextUnits)
            return;
    }
    inserted_ = inserted;
    size_ = size;
    for (SimEntry& entry : entries)
        entries_[entry.index] = std::move(entry);
}

void LocalSim::Save() const
{
    wire::WireWriter writer;
    writer.U32(kMagic).U32(kVersion).Flag(inserted_).U32(size_);
    std::vector<SimEntry> entries;
    for (const auto& [index, entry] : entries_)
        entries.push_back(entry);
    wire::WireValue<std::vector<SimEntry>>::Write(writer, entries);
    std::filesystem::path aside = file_;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(writer.data().data()), std::streamsize(writer.data().size()));
        if (!out.flush())
            return;
    }
    std::error_code error;
    std::filesystem::rename(aside, file_, error);
}

} // namespace platform
