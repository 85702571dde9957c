// Contact data tests run on a fresh device with the program-wide values a run
// starts with (names from each contact's own fileAs, no number patterns) and a
// language table that names a contact without a name.
#pragma once

#include "support/DeviceTest.h"

#include "app/LanguageTable.h"
#include "data/ContactRecord.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"

#include <string>

inline constexpr char16_t kNoName[] = u"(No name)";

class DataTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        PhoneNumber::SetPatterns({});
        WriteUtf16File(u"\\lang\\1033.lng", std::u16string(u"||150|") + kNoName + u"||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
    }
};

// The name parts of a contact, for tables of cases.
struct Names {
    std::u16string first;
    std::u16string middle;
    std::u16string last;
    std::u16string company;
    std::u16string fileAs;
};

inline ContactRecord MakeContact(const Names& names, ContactKind kind = ContactKind::Store)
{
    ContactRecord record(kind);
    record.firstName = names.first;
    record.middleName = names.middle;
    record.lastName = names.last;
    record.company = names.company;
    record.fileAs = names.fileAs;
    return record;
}
