/*
 * Finds a database of the volume by its type, reads a database's records in walk order and derives
 * item ids from records. The id VolumeDatabase gives can be passed to DatabaseRecords, whose
 * records ItemIdOf accepts. Nothing is kept between calls.
 */
#include "StoreRecords.h"

#include "platform/base/errors.h"
#include "platform/objectstore/objectstore.h"

#include <cstdio>

CEOID VolumeDatabase(platform::PimService& volume, platform::PimVolumeDatabase which)
{
    std::vector<platform::PimDatabase> databases;
    if (const DWORD status = volume.Databases(databases); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the volume cannot be read (error %u)\n", status);
        return 0;
    }
    // The enumerator is the index into the layout table, so the two must keep the same order.
    const DWORD type = platform::kPimVolumeDatabases[size_t(which)].type;
    for (const platform::PimDatabase& database : databases) {
        if (database.type == type)
            return database.oid;
    }
    std::fprintf(stderr, "devicectl: the volume has no database of type 0x%X\n", type);
    return 0;
}

std::optional<std::vector<platform::PimRecord>> DatabaseRecords(platform::PimService& volume, CEOID database)
{
    std::vector<platform::PimRecord> records;
    CEOID at = 0;
    // The walk starts at the first record, then moves one forward from the current one.
    DWORD status = volume.Seek(database, 0, CEDB_SEEK_BEGINNING, 0, at);
    while (status == ERROR_SUCCESS) {
        platform::PimRecord& record = records.emplace_back();
        if (const DWORD read = volume.ReadRecord(at, platform::PimRead::Whole, record);
            read != ERROR_SUCCESS) {
            std::fprintf(stderr, "devicectl: record 0x%08X cannot be read (error %u)\n", at, read);
            return std::nullopt;
        }
        status = volume.Seek(database, at, CEDB_SEEK_CURRENT, 1, at);
    }
    // Running past the last record is the normal end, so an empty database gives an empty list,
    // not nullopt.
    if (status != ERROR_FILE_NOT_FOUND) {
        std::fprintf(stderr, "devicectl: database 0x%08X cannot be read (error %u)\n", database, status);
        return std::nullopt;
    }
    return records;
}

DWORD ItemIdOf(const platform::PimRecord& record)
{
    for (const platform::PimProperty& property : record.properties) {
        // The record's number and the item id differ by this bit.
        if (property.id == platform::kItemNumberProperty)
            return DWORD(property.number) | platform::kItemIdBit;
    }
    return 0;
}
