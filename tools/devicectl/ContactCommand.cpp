// contact add FIELD=VALUE... | contact set ID FIELD=VALUE... | contact del ID |
// contact list: the device's contacts, written as the contacts object model
// writes them, so that they raise the same change notifications. A list names
// on its standard error every damaged contacts store the device has kept aside.
#include "ContactFields.h"
#include "DeviceTool.h"
#include "NumberArgument.h"
#include "StoreRecords.h"

#include "platform/base/DamagedCopies.h"
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/remote/RemotePim.h"

#include <cstdio>

namespace {

std::optional<platform::PimProperties> Fields(Arguments::const_iterator from, Arguments::const_iterator to)
{
    platform::PimProperties properties;
    for (auto it = from; it != to; ++it) {
        auto property = ContactFieldArgument(*it);
        if (!property)
            return std::nullopt;
        properties.push_back(std::move(*property));
    }
    return properties;
}

int Save(platform::PimService& volume, DWORD item, const platform::PimProperties& properties)
{
    CEOID oid = 0;
    const DWORD status = volume.SaveItem(platform::kContactItem, item, oid, properties);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the contact was not saved (error %u)\n", status);
        return 1;
    }
    std::printf("0x%08X\n", item);
    return 0;
}

int ListContacts(platform::PimService& volume)
{
    const CEOID database = VolumeDatabase(volume, platform::PimVolumeDatabase::Contacts);
    if (database == 0)
        return 1;
    const auto records = DatabaseRecords(volume, database);
    if (!records)
        return 1;
    for (const platform::PimRecord& record : *records) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08X", ItemIdOf(record));
        std::string line = id;
        for (const ContactField& field : ContactFields()) {
            for (const platform::PimProperty& property : record.properties) {
                if (property.id == field.property)
                    line += " " + DescribeContactField(field, property);
            }
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// The damaged contacts stores the device has kept aside, on the standard
// error, so that a list that lacks contacts says where the rest may be.
void NoteDamagedContactStores(const std::filesystem::path& root)
{
    for (const auto& copy : platform::DamagedCopies(root / platform::Device::kPimVolumeName))
        std::fprintf(stderr, "devicectl: a damaged contacts store was kept as %s\n", copy.c_str());
}

} // namespace

int ContactCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemotePim volume(tool.channel);
    if (arguments.empty())
        return 2;
    const std::string& verb = arguments[0];
    if (verb == "list" && arguments.size() == 1) {
        NoteDamagedContactStores(tool.root);
        return ListContacts(volume);
    }
    if (verb == "add") {
        auto properties = Fields(arguments.begin() + 1, arguments.end());
        if (!properties)
            return 2;
        AddFileAs(*properties);
        return Save(volume, 0, *properties);
    }
    if ((verb == "set" && arguments.size() >= 2) || (verb == "del" && arguments.size() == 2)) {
        const auto item = NumberArgument<DWORD>(arguments[1], NumberForm::Handle);
        if (!item)
            return 2;
        if (verb == "set") {
            const auto properties = Fields(arguments.begin() + 2, arguments.end());
            return properties ? Save(volume, *item, *properties) : 2;
        }
        if (const DWORD status = volume.DeleteItem(*item); status != ERROR_SUCCESS) {
            std::fprintf(stderr, "devicectl: contact 0x%08X was not deleted (error %u)\n", *item, status);
            return 1;
        }
        return 0;
    }
    return 2;
}
