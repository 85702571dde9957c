// category add NAME | category rename NAME NEW | category del NAME |
// category list: the device's contact categories, by name. A listing gives
// each category's id and name.
#include "DeviceTool.h"
#include "StoreRecords.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemotePim.h"

#include <cstdio>

namespace {

using platform::PimProperty;
using platform::PimRecord;

const PimProperty* Find(const PimRecord& record, DWORD id)
{
    for (const PimProperty& property : record.properties) {
        if (property.id == id)
            return &property;
    }
    return nullptr;
}

// The record of the category of that name; nothing, once standard error says
// why, when there is none.
std::optional<PimRecord> Category(platform::PimService& volume, CEOID database, std::u16string_view name)
{
    const auto records = DatabaseRecords(volume, database);
    if (!records)
        return std::nullopt;
    for (const PimRecord& record : *records) {
        const PimProperty* named = Find(record, platform::kCategoryNameProperty);
        if (named && named->text == name)
            return record;
    }
    std::fprintf(stderr, "devicectl: there is no category %s\n", platform::ToUtf8(name).c_str());
    return std::nullopt;
}

int CategoryFailed(const char* what, DWORD status)
{
    std::fprintf(stderr, "devicectl: the category was not %s (error %u)\n", what, status);
    return 1;
}

} // namespace

int CategoryCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemotePim volume(tool.channel);
    if (arguments.empty())
        return 2;
    const std::string& verb = arguments[0];
    const bool known = (verb == "list" && arguments.size() == 1) ||
                       (verb == "add" && arguments.size() == 2) || (verb == "del" && arguments.size() == 2) ||
                       (verb == "rename" && arguments.size() == 3);
    if (!known)
        return 2;
    const CEOID database = VolumeDatabase(volume, platform::PimVolumeDatabase::Categories);
    if (database == 0)
        return 1;
    if (verb == "list") {
        const auto records = DatabaseRecords(volume, database);
        if (!records)
            return 1;
        for (const PimRecord& record : *records) {
            const PimProperty* id = Find(record, platform::kCategoryIdProperty);
            const PimProperty* name = Find(record, platform::kCategoryNameProperty);
            std::printf("%u %s\n", id ? unsigned(id->number) : 0u,
                        name ? platform::ToUtf8(name->text).c_str() : "");
        }
        return 0;
    }
    const std::u16string name = platform::ToUtf16(arguments[1]);
    if (verb == "add") {
        CEOID oid = 0;
        const DWORD status = volume.AddCategory(name, oid);
        return status == ERROR_SUCCESS ? 0 : CategoryFailed("added", status);
    }
    const auto category = Category(volume, database, name);
    if (!category)
        return 1;
    if (verb == "del") {
        const DWORD status = volume.DeleteRecord(category->oid);
        return status == ERROR_SUCCESS ? 0 : CategoryFailed("deleted", status);
    }
    CEOID oid = category->oid;
    const DWORD status = volume.WriteRecord(
        database, oid, {{.id = platform::kCategoryNameProperty, .text = platform::ToUtf16(arguments[2])}});
    return status == ERROR_SUCCESS ? 0 : CategoryFailed("renamed", status);
}
