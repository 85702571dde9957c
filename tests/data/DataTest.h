// Contact data tests run on a fresh device with the program-wide values a run
// starts with (names from each contact's own fileAs, no number patterns, the
// default match length, no key letters, an empty contact map) and a language
// table that names a contact without a name.
#pragma once

#include "support/DeviceTest.h"

#include "app/LanguageTable.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/KeyLetters.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "platform/base/wstring.h"

#include <string>
#include <string_view>

inline constexpr char16_t kNoName[] = u"(No name)";

class DataTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        PhoneNumber::SetPatterns({});
        PhoneNumber::SetMatchLength(PhoneNumber::kDefaultMatchLength);
        KeyLetters::Program() = KeyLetters();
        ContactsDatabase::Reset();
        LoadLanguage({});
    }
    // Loads a language of the no-name text and the records given.
    void LoadLanguage(std::u16string_view records)
    {
        WriteUtf16File(u"\\lang\\1033.lng",
                       std::u16string(u"||150|") + kNoName + u"||\n" + std::u16string(records));
        ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
    }
    void TearDown() override
    {
        ContactsDatabase::Reset();
        DeviceTest::TearDown();
    }
};

// The phone keys with their digit, keys 2 to 9 with the Latin letters too.
inline const KeyLetters::Entries kLatinKeyLetters = {
    u"0+", u"1", u"2abc", u"3def", u"4ghi", u"5jkl", u"6mno", u"7pqrs", u"8tuv", u"9wxyz", u"*", u"#",
};

// The language records of the key letters.
inline std::u16string KeyLetterRecords(const KeyLetters::Entries& entries)
{
    std::u16string records;
    for (size_t entry = 0; entry < entries.size(); ++entry)
        records += u"||" + platform::ToUtf16(std::to_string(entry + 1)) + u"|" + entries[entry] + u"||\n";
    return records;
}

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
