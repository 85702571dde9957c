/*
 * Checks the file of recent calls that CallLogDatabase writes for the Today item and reads back.
 * Most tests fill the contact map and the call log, then go through WriteTodayFile and
 * ReadTodayFile and compare the records, which shows how calls are merged, limited and named. The
 * others work on the bytes of the file, to fix its layout and what the reader does with a foreign
 * version or a cut file.
 */
#include "CallLogTest.h"

#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The high bit makes the id negative as an int32_t, which AddContact takes for a store contact;
// the record carries the same bits as a DWORD.
constexpr int32_t kAdaId = int32_t(0x80000011u);

class RecentCallsFileTest : public CallLogTest {
protected:
    void SetUp() override
    {
        CallLogTest::SetUp();
        ContactsDatabase::SetDataFolder(u"\\data");
        // With this one pattern +79161234567 is shown as +7 (916) 123-4567, while a short number
        // such as 5550101 does not fit it and is shown unchanged.
        PhoneNumber::SetPatterns({u"+7 (xxx) xxx-xxxx"});
    }

    // A contact of the map with the numbers at phone indexes 0, 1, ...
    ContactRecord& AddContact(int32_t id, std::u16string_view first, std::u16string_view last,
                              std::vector<std::u16string_view> numbers)
    {
        auto record = std::make_unique<ContactRecord>(id > 0 ? ContactKind::Sim : ContactKind::Store);
        record->id = id;
        record->firstName = first;
        record->lastName = last;
        for (size_t i = 0; i < numbers.size(); ++i)
            record->SetPhone(int(i), numbers[i]);
        // The record is moved into the map, so the reference comes from the pointer AddToMap
        // returns. A test may still change the contact through it before the file is written.
        return *ContactsDatabase::AddToMap(std::move(record));
    }

    void AddCalls(const std::vector<Call>& calls)
    {
        // The duplicate check is off, so calls of the same number all enter the log and any
        // merging seen in the records comes from writing the file.
        for (const Call& call : calls)
            ASSERT_NE(CallLogDatabase::AddCall(MakeEntry(call), CallLogDatabase::DuplicateCheck::Off),
                      nullptr);
    }

    // What the Today item reads after the program wrote the file.
    std::vector<RecentCallRecord> WrittenAndRead()
    {
        EXPECT_TRUE(CallLogDatabase::WriteTodayFile(u"\\data"));
        std::vector<RecentCallRecord> records;
        EXPECT_TRUE(CallLogDatabase::ReadTodayFile(u"\\data", records));
        return records;
    }

    static RecentCallRecord NoContact(CallKind kind, std::u16string_view number, std::u16string_view shown)
    {
        // The first name, photo path and contact id keep their defaults, which is how a call
        // without a contact must read back.
        return {.kind = DWORD(kind), .number = std::u16string(number), .displayText = std::u16string(shown)};
    }
};

} // namespace

TEST_F(RecentCallsFileTest, NumbersDifferingOnlyInSeparatorsGiveOneRecordForTheNewerCall)
{
    AddCalls(
        {{CallKind::Missed, u"+79161234567", -10, 0}, {CallKind::Incoming, u"+7 916 123-45-67", -20, 9}});
    EXPECT_THAT(WrittenAndRead(),
                ElementsAre(NoContact(CallKind::Missed, u"+79161234567", u"+7 (916) 123-4567")))
        << "a call without a contact shows its number as the patterns lay it out";
}

TEST_F(RecentCallsFileTest, TwoNumbersOfOneContactGiveOneRecordForTheNewerCall)
{
    // Both numbers lead to the same contact, so the older call from 5550101 gives no record of its
    // own. The last name becomes the display text, and the photo's file name is completed to a
    // path under the data folder.
    ContactRecord& ada = AddContact(kAdaId, u"Ada", u"Byron", {u"5550101", u"5550102"});
    ada.photoFileName = u"0000ADA0.dat";
    AddCalls({{CallKind::Outgoing, u"5550102", -10, 9}, {CallKind::Incoming, u"5550101", -20, 9}});

    EXPECT_THAT(WrittenAndRead(), ElementsAre(RecentCallRecord{.kind = DWORD(CallKind::Outgoing),
                                                               .number = u"5550102",
                                                               .displayText = u"Byron",
                                                               .firstName = u"Ada",
                                                               .photoPath = u"\\data\\images\\0000ADA0.dat",
                                                               .contactId = DWORD(kAdaId)}));
}

TEST_F(RecentCallsFileTest, ThirtyOneCallersGiveTheThirtyNewest)
{
    std::vector<Call> calls;
    // Call i is i units older than the first, so the numbers run from 5550110, the newest, to
    // 5550140, the oldest. The limit of 30 drops the last, which leaves 5550139 at the end.
    for (int i = 0; i < 31; ++i)
        calls.push_back({CallKind::Missed, u"55501" + platform::ToUtf16(std::to_string(10 + i)), -i, 0});
    AddCalls(calls);

    const std::vector<RecentCallRecord> records = WrittenAndRead();

    ASSERT_EQ(records.size(), 30u);
    EXPECT_EQ(records.front().number, u"5550110");
    EXPECT_EQ(records.back().number, u"5550139");
}

TEST_F(RecentCallsFileTest, SimContactsGiveTheirWholeNameAndNoContactId)
{
    // A SIM contact has its whole name in the last name, which goes to the display text. Without
    // any name the display text stays empty and kNoName stands in the first name. The ids 3 and 4
    // do not reach the file.
    AddContact(3, u"", u"Ada Byron", {u"5550101"});
    AddContact(4, u"", u"", {u"5550102"});
    AddCalls({{CallKind::Incoming, u"5550101", -10, 9}, {CallKind::Missed, u"5550102", -20, 0}});

    EXPECT_THAT(WrittenAndRead(),
                ElementsAre(RecentCallRecord{.kind = 1, .number = u"5550101", .displayText = u"Ada Byron"},
                            RecentCallRecord{.kind = 0, .number = u"5550102", .firstName = kNoName}));
}

TEST_F(RecentCallsFileTest, IsWrittenInOnePieceNewestFirst)
{
    AddCalls({{CallKind::Incoming, u"5550101", -10, 9}});
    ASSERT_TRUE(CallLogDatabase::WriteTodayFile(u"\\data"));
    // The file starts with the version, 2, and the number of records, 1; the record itself begins
    // with its kind, 1 for an incoming call, and the number.
    EXPECT_EQ(ReadHostFile(u"\\data\\qltcaldb.qdb"), U32(2) + U32(1) + U32(1) + Text(u"5550101") +
                                                         Text(u"5550101") + Text(u"") + U32(0) + Text(u""));
}

TEST_F(RecentCallsFileTest, IsLeftAsItIsWhileALoadRuns)
{
    WriteHostFile(u"\\data\\qltcaldb.qdb", "old");
    CallLogDatabase::SetLoaderRunning(true);
    EXPECT_FALSE(CallLogDatabase::WriteTodayFile(u"\\data"));
    // The flag belongs to the database and not to this test, so it is set back before the test
    // ends.
    CallLogDatabase::SetLoaderRunning(false);
    EXPECT_EQ(ReadHostFile(u"\\data\\qltcaldb.qdb"), "old");
}

TEST_F(RecentCallsFileTest, TheReaderDeletesAFileOfAnyOtherVersion)
{
    for (const DWORD version : {0u, 1u, 3u}) {
        SCOPED_TRACE(version);
        WriteHostFile(u"\\data\\qltcaldb.qdb", U32(version) + U32(1) + U32(0) + Text(u"5550101") +
                                                   Text(u"x") + Text(u"") + U32(0) + Text(u""));
        // The read-only attribute must not keep the reader from deleting the file.
        ASSERT_TRUE(SetFileAttributesW(u"\\data\\qltcaldb.qdb", FILE_ATTRIBUTE_READONLY));
        // Starts with one record, to show that a failed read also empties the caller's list.
        std::vector<RecentCallRecord> records(1);

        EXPECT_FALSE(CallLogDatabase::ReadTodayFile(u"\\data", records));

        EXPECT_THAT(records, IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(Host(u"\\data\\qltcaldb.qdb")));
    }
}

TEST_F(RecentCallsFileTest, TheReaderKeepsTheRecordsBeforeACut)
{
    const std::string record = U32(0) + Text(u"5550101") + Text(u"x") + Text(u"") + U32(0) + Text(u"");
    // The header promises 30 records, but only one is whole and the second stops after seven
    // bytes. The read still succeeds, with the one record.
    WriteHostFile(u"\\data\\qltcaldb.qdb", U32(2) + U32(30) + record + record.substr(0, 7));
    std::vector<RecentCallRecord> records;
    EXPECT_TRUE(CallLogDatabase::ReadTodayFile(u"\\data", records));
    EXPECT_THAT(records, ElementsAre(NoContact(CallKind::Missed, u"5550101", u"x")));
}
