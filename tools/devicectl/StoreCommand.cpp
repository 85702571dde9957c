// store dump: every database of \pim.vol with its records and their
// properties, in walk order.
#include "ContactFields.h"
#include "DeviceTool.h"
#include "StoreRecords.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemotePim.h"

#include <cstdio>

namespace {

using namespace platform;

// The type held in the property id decides which member is read: number for the fixed-size types,
// text for strings, bytes for blobs and the rest.
std::string Describe(const PimProperty& property)
{
    // Enough for the short fixed forms; strings and blobs have no upper length and are built in a
    // std::string instead.
    char text[64];
    switch (PropertyType(property.id)) {
    case CEVT_I2:
        // The narrowing restores the sign: a number of 0xFFFF prints as "i2 -1".
        std::snprintf(text, sizeof text, "i2 %d", int(int16_t(property.number)));
        return text;
    case CEVT_I4:
        std::snprintf(text, sizeof text, "i4 %d", int(int32_t(property.number)));
        return text;
    case CEVT_BOOL:
        return property.number ? "bool true" : "bool false";
    case CEVT_UI4:
        std::snprintf(text, sizeof text, "u4 %u", unsigned(property.number));
        return text;
    case CEVT_RECID:
        std::snprintf(text, sizeof text, "recid 0x%08X", unsigned(property.number));
        return text;
    case CEVT_FILETIME:
        return "filetime " + DescribeFileTime(property.number);
    case CEVT_LPWSTR:
        return "text \"" + ToUtf8(property.text) + "\"";
    // The braces keep the local string out of the default case, which could not be jumped to past
    // its initialisation. Bytes 01 AB print as "blob 01 AB".
    case CEVT_BLOB: {
        std::string bytes = "blob";
        for (const uint8_t byte : property.bytes) {
            std::snprintf(text, sizeof text, " %02X", byte);
            bytes += text;
        }
        return bytes;
    }
    // A type without a case above shows only its byte count, not its contents.
    default:
        std::snprintf(text, sizeof text, "stream %zu bytes", property.bytes.size());
        return text;
    }
}

} // namespace

int StoreCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments != Arguments{"dump"})
        return 2;
    RemotePim volume(tool.channel);
    std::vector<PimDatabase> databases;
    if (const DWORD status = volume.Databases(databases); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the volume cannot be read (error %u)\n", status);
        return 1;
    }
    for (const PimDatabase& database : databases) {
        std::printf("database 0x%08X type 0x%X \"%s\"\n", database.oid, database.type,
                    ToUtf8(database.name).c_str());
        // The records are all read before the first is printed. If one fails, the database's
        // heading is already out, none of its records follow, and the dump ends; DatabaseRecords
        // has written the reason.
        const auto records = DatabaseRecords(volume, database.oid);
        if (!records)
            return 1;
        for (const PimRecord& record : *records) {
            std::printf("  record 0x%08X\n", record.oid);
            for (const PimProperty& property : record.properties)
                std::printf("    0x%08X %s\n", property.id, Describe(property).c_str());
        }
    }
    return 0;
}
