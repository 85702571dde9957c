// speeddial set KEY CONTACT PHONE | speeddial voicemail NUMBER |
// speeddial del KEY | speeddial list: the platform's speed-dial list, written
// as the platform's contacts application writes it: a contact's phone by the
// contact's record and the phone's property, the voicemail number as key 1.
// A listing gives "KEY contact ID PHONE", "1 voicemail NUMBER" or, for an
// entry of the phone library, "KEY number NUMBER NAME".
#include "ContactFields.h"
#include "DeviceTool.h"
#include "NumberArgument.h"
#include "StoreRecords.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemotePim.h"
#include "platform/phone/SpeedDialList.h"

#include <cstdio>

namespace {

using platform::SpeedDialEntry;
using platform::SpeedDialKind;

// Both bounds belong to the range, and the test takes the number PropertyNumber gets out of the
// id, not the whole id.
bool IsPhone(const ContactField& field)
{
    const WORD number = platform::PropertyNumber(field.property);
    return number >= 0x96 && number <= 0xA1;
}

// Gives null for an unknown name as well as for a field outside the phone range, and has written
// the message by then, so the caller only has to stop.
const ContactField* PhoneField(std::string_view name)
{
    const ContactField* field = FindContactField(name);
    if (!field || !IsPhone(*field)) {
        // A string_view need not end in a NUL, so its length goes along as the precision.
        std::fprintf(stderr, "devicectl: \"%.*s\" is not a phone of a contact\n", int(name.size()),
                     name.data());
        return nullptr;
    }
    return field;
}

// The way back from the number that Set stores to the name the user typed. It expects the bare
// property number, not a full property id. A number that no phone field has is shown in
// hexadecimal, so 0x1234 prints as "0x1234" and the entry still gets its line.
std::string PhoneName(DWORD property)
{
    for (const ContactField& field : ContactFields()) {
        if (IsPhone(field) && platform::PropertyNumber(field.property) == property)
            return field.name;
    }
    // The longest text is "0x", eight digits and the NUL, 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", property);
    return text;
}

// The item id of the contact of the record, 0 when it is gone.
DWORD ItemOfRecord(platform::PimService& volume, CEOID oid)
{
    platform::PimRecord record;
    // A record that can be read but has no item number gives 0 too, so a listing shows "contact
    // 0x00000000" in both cases.
    return volume.ReadRecord(oid, platform::PimRead::Whole, record) == ERROR_SUCCESS ? ItemIdOf(record) : 0;
}

// Shared by the set and voicemail verbs; turns the status into the exit code, 1 with a message or
// 0.
int Write(platform::PimService& volume, const SpeedDialEntry& entry)
{
    if (const DWORD status = platform::WriteSpeedDial(volume, entry); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: speed dial %u was not written (error %u)\n", entry.key, status);
        return 1;
    }
    return 0;
}

// The arguments still include the verb, so the key is at 1, the contact at 2 and the phone at 3.
// The user names a contact by its item id, but the list refers to its record; this function
// translates one into the other before it writes.
int Set(platform::PimService& volume, const Arguments& arguments)
{
    // All three are evaluated before the test below, so a wrong phone name is reported even when
    // the key or the contact is malformed too.
    const auto key = NumberArgument<DWORD>(arguments[1], NumberForm::Decimal);
    const auto item = NumberArgument<DWORD>(arguments[2], NumberForm::Handle);
    const ContactField* phone = PhoneField(arguments[3]);
    if (!key || !item || !phone)
        return 2;
    DWORD itemType = 0;
    CEOID record = 0;
    // An item id can also belong to something other than a contact, such as an appointment. The
    // type is checked so that no entry points at such a record; both cases get the same message.
    if (volume.FindItem(*item, itemType, record) != ERROR_SUCCESS || itemType != platform::kContactItem) {
        std::fprintf(stderr, "devicectl: there is no contact 0x%08X\n", *item);
        return 1;
    }
    // Only the property's number is stored, which is the form PhoneName looks up when the entry is
    // listed.
    return Write(volume, {.key = *key,
                          .kind = SpeedDialKind::ContactPhone,
                          .contact = record,
                          .phoneProperty = platform::PropertyNumber(phone->property)});
}

int ListSpeedDials(platform::PimService& volume)
{
    std::vector<SpeedDialEntry> entries;
    if (const DWORD status = platform::ListSpeedDials(volume, entries); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the speed-dial list cannot be read (error %u)\n", status);
        return 1;
    }
    for (const SpeedDialEntry& entry : entries) {
        switch (entry.kind) {
        case SpeedDialKind::ContactPhone:
            // The entry holds a record id, so the record is read again for each contact line to
            // print the item id that the set verb accepts.
            std::printf("%u contact 0x%08X %s\n", entry.key, ItemOfRecord(volume, entry.contact),
                        PhoneName(entry.phoneProperty).c_str());
            break;
        case SpeedDialKind::Voicemail:
            std::printf("%u voicemail %s\n", entry.key, platform::ToUtf8(entry.text).c_str());
            break;
        case SpeedDialKind::Number:
            std::printf("%u number %s %s\n", entry.key, platform::ToUtf8(entry.text).c_str(),
                        platform::ToUtf8(entry.name).c_str());
            break;
        // A kind without a case above still gets a line with its number, so no entry is silently
        // left out.
        default:
            std::printf("%u kind %u\n", entry.key, DWORD(entry.kind));
            break;
        }
    }
    return 0;
}

} // namespace

// Each verb is matched together with its exact argument count, the verb included: "set" needs 4,
// "voicemail" and "del" 2, "list" 1. A known verb with a wrong count therefore falls through to
// the usage result at the end.
int SpeedDialCommand(DeviceTool& tool, const Arguments& arguments)
{
    platform::RemotePim volume(tool.channel);
    if (arguments.empty())
        return 2;
    const std::string& verb = arguments[0];
    if (verb == "list" && arguments.size() == 1)
        return ListSpeedDials(volume);
    if (verb == "set" && arguments.size() == 4)
        return Set(volume, arguments);
    if (verb == "voicemail" && arguments.size() == 2)
        return Write(volume,
                     {.key = 1, .kind = SpeedDialKind::Voicemail, .text = platform::ToUtf16(arguments[1])});
    if (verb == "del" && arguments.size() == 2) {
        // A key that does not parse is a usage error, 2; a deletion the list refuses is 1 with the
        // status printed.
        const auto key = NumberArgument<DWORD>(arguments[1], NumberForm::Decimal);
        if (!key)
            return 2;
        if (const DWORD status = platform::DeleteSpeedDial(volume, *key); status != ERROR_SUCCESS) {
            std::fprintf(stderr, "devicectl: speed dial %u was not deleted (error %u)\n", *key, status);
            return 1;
        }
        return 0;
    }
    return 2;
}
