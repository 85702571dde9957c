#include "platform/phone/SpeedDialList.h"

#include "platform/base/errors.h"
#include "platform/objectstore/objectstore.h"

#include <cstring>
#include <optional>

namespace platform {

namespace {

constexpr size_t kWordCount = 5;
constexpr size_t kHeaderSize = kWordCount * 4;

DWORD SpeedDialDatabase(PimService& volume, CEOID& database)
{
    std::vector<PimDatabase> databases;
    if (const DWORD status = volume.Databases(databases); status != ERROR_SUCCESS)
        return status;
    const DWORD type = kPimVolumeDatabases[size_t(PimVolumeDatabase::SpeedDial)].type;
    for (const PimDatabase& each : databases) {
        if (each.type == type) {
            database = each.oid;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// Calls visit with each record of the database in order until it returns
// false.
template <typename Visit> DWORD ForEachRecord(PimService& volume, CEOID database, Visit visit)
{
    CEOID at = 0;
    DWORD status = volume.Seek(database, 0, CEDB_SEEK_BEGINNING, 0, at);
    while (status == ERROR_SUCCESS) {
        PimRecord record;
        if (const DWORD read = volume.ReadRecord(at, PimRead::Whole, record); read != ERROR_SUCCESS)
            return read;
        if (!visit(record))
            return ERROR_SUCCESS;
        status = volume.Seek(database, at, CEDB_SEEK_CURRENT, 1, at);
    }
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

const PimProperty* Find(const PimRecord& record, DWORD id)
{
    for (const PimProperty& property : record.properties) {
        if (property.id == id)
            return &property;
    }
    return nullptr;
}

std::optional<DWORD> KeyOf(const PimRecord& record)
{
    const PimProperty* key = Find(record, kSpeedDialKeyProperty);
    return key ? std::optional<DWORD>(DWORD(key->number & 0xFFFF)) : std::nullopt;
}

void PutWord(std::vector<uint8_t>& blob, size_t word, DWORD value)
{
    for (size_t byte = 0; byte < 4; ++byte)
        blob[word * 4 + byte] = uint8_t(value >> (8 * byte));
}

DWORD GetWord(const std::vector<uint8_t>& blob, size_t word)
{
    DWORD value = 0;
    for (size_t byte = 0; byte < 4; ++byte)
        value |= DWORD(blob[word * 4 + byte]) << (8 * byte);
    return value;
}

// The offset where the text was put.
DWORD PutText(std::vector<uint8_t>& blob, std::u16string_view text)
{
    const DWORD offset = DWORD(blob.size());
    for (const char16_t unit : text) {
        blob.push_back(uint8_t(unit));
        blob.push_back(uint8_t(unit >> 8));
    }
    blob.insert(blob.end(), 2, 0);
    return offset;
}

// The text at the offset up to its terminator; empty when it does not lie
// whole inside the blob.
std::u16string GetText(const std::vector<uint8_t>& blob, DWORD offset)
{
    std::u16string text;
    for (size_t at = offset; at != 0 && at + 1 < blob.size(); at += 2) {
        const char16_t unit = char16_t(blob[at] | blob[at + 1] << 8);
        if (unit == 0)
            return text;
        text += unit;
    }
    return {};
}

std::vector<uint8_t> MakeBlob(const SpeedDialEntry& entry)
{
    std::vector<uint8_t> blob(kHeaderSize, 0);
    PutWord(blob, 3, entry.contact);
    PutWord(blob, 4, entry.phoneProperty);
    PutWord(blob, 0, PutText(blob, entry.text));
    if (!entry.name.empty())
        PutWord(blob, 1, PutText(blob, entry.name));
    return blob;
}

SpeedDialEntry ReadEntry(const PimRecord& record)
{
    SpeedDialEntry entry{.key = KeyOf(record).value_or(0)};
    if (const PimProperty* kind = Find(record, kSpeedDialKindProperty))
        entry.kind = SpeedDialKind(DWORD(kind->number));
    const PimProperty* blob = Find(record, kSpeedDialBlobProperty);
    if (!blob || blob->bytes.size() < kHeaderSize)
        return entry;
    entry.contact = GetWord(blob->bytes, 3);
    entry.phoneProperty = GetWord(blob->bytes, 4);
    entry.text = GetText(blob->bytes, GetWord(blob->bytes, 0));
    entry.name = GetText(blob->bytes, GetWord(blob->bytes, 1));
    return entry;
}

// The record of the key, 0 when there is none.
DWORD FindKey(PimService& volume, CEOID database, DWORD key, CEOID& found)
{
    found = 0;
    return ForEachRecord(volume, database, [&](const PimRecord& record) {
        if (KeyOf(record) == key)
            found = record.oid;
        return found == 0;
    });
}

} // namespace

DWORD WriteSpeedDial(PimService& volume, const SpeedDialEntry& entry)
{
    if (entry.key < kFirstSpeedDialKey || entry.key > kLastSpeedDialKey)
        return ERROR_INVALID_PARAMETER;
    CEOID database = 0;
    if (const DWORD status = SpeedDialDatabase(volume, database); status != ERROR_SUCCESS)
        return status;
    // Every property is written, so that an entry replaced in place keeps
    // nothing of the one before.
    CEOID oid = 0;
    if (const DWORD status = FindKey(volume, database, entry.key, oid); status != ERROR_SUCCESS)
        return status;
    return volume.WriteRecord(database, oid,
                              {{.id = kSpeedDialKeyProperty, .number = entry.key},
                               {.id = kSpeedDialKindProperty, .number = DWORD(entry.kind)},
                               {.id = kSpeedDialBlobProperty, .bytes = MakeBlob(entry)}});
}

DWORD DeleteSpeedDial(PimService& volume, DWORD key)
{
    CEOID database = 0;
    if (const DWORD status = SpeedDialDatabase(volume, database); status != ERROR_SUCCESS)
        return status;
    CEOID oid = 0;
    if (const DWORD status = FindKey(volume, database, key, oid); status != ERROR_SUCCESS)
        return status;
    return oid ? volume.DeleteRecord(oid) : ERROR_NOT_FOUND;
}

DWORD ListSpeedDials(PimService& volume, std::vector<SpeedDialEntry>& entries)
{
    entries.clear();
    CEOID database = 0;
    if (const DWORD status = SpeedDialDatabase(volume, database); status != ERROR_SUCCESS)
        return status;
    return ForEachRecord(volume, database, [&](const PimRecord& record) {
        entries.push_back(ReadEntry(record));
        return true;
    });
}

} // namespace platform
