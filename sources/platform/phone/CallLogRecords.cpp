#include "platform/phone/CallLogRecords.h"

#include "platform/base/errors.h"

namespace platform {

PimProperties CallLogProperties(const CallLogCall& call)
{
    PimProperties properties{
        {.id = kCallLogStartProperty, .number = call.start},
        {.id = kCallLogEndProperty, .number = call.end},
        {.id = kCallLogFlagsProperty, .number = call.flags},
        {.id = kCallLogNumberProperty, .text = call.number},
    };
    if (!call.name.empty())
        properties.push_back({.id = kCallLogNameProperty, .text = call.name});
    properties.push_back({.id = kCallLogExtraProperty, .text = call.extra});
    return properties;
}

CEOID FindCallLogDatabase(PimService& volume, DWORD& status)
{
    std::vector<PimDatabase> databases;
    status = volume.Databases(databases);
    if (status != ERROR_SUCCESS)
        return 0;
    const DWORD type = kPimVolumeDatabases[size_t(PimVolumeDatabase::CallLog)].type;
    for (const PimDatabase& database : databases) {
        if (database.type == type)
            return database.oid;
    }
    status = ERROR_FILE_NOT_FOUND;
    return 0;
}

DWORD WriteCallLogRecord(PimService& volume, const CallLogCall& call, CEOID& oid)
{
    DWORD status = ERROR_SUCCESS;
    const CEOID database = FindCallLogDatabase(volume, status);
    if (database == 0)
        return status;
    oid = 0;
    return volume.WriteRecord(database, oid, CallLogProperties(call));
}

} // namespace platform
