/*
 * Tests the object store's volume calls: mounting, walking databases, opening them by id, seeking
 * and reading records, and the errors they report. Tests mostly prepare databases, records, faults
 * and limits through the PimService, then look at the result through the Ce calls, so the two
 * views of one volume are checked against each other. Mounting yields the guid that walking and
 * opening need, and a seek has to choose the current record before it can be read. Handles keep
 * their own place, and a read leaves that place where it was.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/objectstore/PimVolumeGuid.h"
#include "platform/objectstore/objectstore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PimProperties;

// The value-returning helpers check with EXPECT, since ASSERT needs a void function; after a
// failure the test therefore runs on with whatever the helper returns, such as a zero id.
class VolumeTest : public DeviceTest {
protected:
    platform::PimService& volume() { return *device().sharedPim(); }

    CEGUID Mount()
    {
        CEGUID guid{};
        EXPECT_TRUE(CeMountDBVolEx(&guid, u"\\pim.vol", nullptr, OPEN_EXISTING));
        return guid;
    }
    std::vector<CEOID> Walk(CEGUID& guid)
    {
        std::vector<CEOID> found;
        const HANDLE walk = CeFindFirstDatabaseEx(&guid, 0);
        EXPECT_NE(walk, INVALID_HANDLE_VALUE);
        // An id of 0 ends the walk, so the last error is what tells a finished walk from a failed
        // one.
        while (const CEOID oid = CeFindNextDatabaseEx(walk, &guid))
            found.push_back(oid);
        // Read before CloseHandle, which could replace the last error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
        CloseHandle(walk);
        return found;
    }
    CEOID NewDatabase(std::u16string_view name = u"test")
    {
        CEOID database = 0;
        // The type 0x999 is what the database information test expects to get back.
        EXPECT_EQ(volume().CreateDatabase(name, 0x999, database), DWORD(ERROR_SUCCESS));
        return database;
    }
    CEOID Add(CEOID database, const PimProperties& properties)
    {
        // Starting from id 0 asks for a new record; the service writes the id it gave into oid.
        CEOID oid = 0;
        EXPECT_EQ(volume().WriteRecord(database, oid, properties), DWORD(ERROR_SUCCESS));
        return oid;
    }
    HANDLE Open(CEGUID& guid, CEOID database, CENOTIFYREQUEST* request = nullptr)
    {
        return CeOpenDatabaseInSession(0, &guid, &database, nullptr, nullptr, 0, request);
    }
    // The current record's properties, read into a buffer of its own.
    std::vector<CEPROPVAL> Read(HANDLE database, CEOID& oid, std::vector<std::u16string>* texts = nullptr)
    {
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        // Starts with no buffer and size 0, so the call allocates the block from the process heap.
        // The null list of property ids asks for all of them.
        oid = CeReadRecordPropsEx(database, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size,
                                  GetProcessHeap());
        std::vector<CEPROPVAL> values;
        // A failed read gives id 0 and an empty list; no block is freed on this path.
        if (oid == 0)
            return values;
        const auto* first = reinterpret_cast<const CEPROPVAL*>(buffer);
        // This copies the CEPROPVAL entries but not what they point to. Strings and blobs lie in
        // the buffer, which is freed below, so callers may use ids and plain numbers from the
        // result but must not follow its pointers.
        values.assign(first, first + count);
        if (texts) {
            for (const CEPROPVAL& value : values) {
                // The type in the id says which member of the value union is valid, so lpwstr is
                // touched for strings alone; the text is copied while the buffer still exists.
                if (platform::PropertyType(value.propid) == platform::CEVT_LPWSTR)
                    texts->emplace_back(value.val.lpwstr);
            }
        }
        EXPECT_EQ(LocalFree(buffer), nullptr);
        return values;
    }
};

PimProperties Named(std::u16string text)
{
    return {{.id = platform::PropertyId(0x7, platform::CEVT_LPWSTR), .text = std::move(text)}};
}

TEST_F(VolumeTest, ADatabasesInformationCountsTheRecordsAWalkSeeks)
{
    const CEOID database = NewDatabase(u"counted");
    const CEOID other = NewDatabase(u"other");
    const CEOID empty = NewDatabase(u"empty");
    std::vector<CEOID> records;
    for (int i = 0; i < 6; ++i)
        records.push_back(Add(database, Named(u"r")));
    Add(other, Named(u"x"));
    // Gaps, and records whose reads fail, are counted as a walk seeks them.
    ASSERT_EQ(volume().DeleteRecord(records[0]), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().DeleteRecord(records[3]), DWORD(ERROR_SUCCESS));
    // The record stays in place and can be sought, though reading it now fails.
    ASSERT_EQ(volume().SetFault(platform::PimFault::ReadRecord, records[4], true), DWORD(ERROR_SUCCESS));
    CEGUID guid = Mount();

    // Covers a database with gaps, one with a single record and an empty one, where the first seek
    // gives 0 and walked stays 0.
    for (const CEOID each : {database, other, empty}) {
        const HANDLE open = Open(guid, each);
        ASSERT_NE(open, INVALID_HANDLE_VALUE);
        DWORD walked = 0;
        for (CEOID record = CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
             record = CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr))
            ++walked;
        BY_HANDLE_DB_INFORMATION information{};
        ASSERT_TRUE(CeGetDBInformationByHandle(open, &information));
        EXPECT_EQ(information.infDatabase.dwNumRecords, walked);
        EXPECT_EQ(information.oidDbase, each);
        EXPECT_EQ(information.infDatabase.dwDbaseType, 0x999u);
        CloseHandle(open);
    }
    const HANDLE open = Open(guid, database);
    BY_HANDLE_DB_INFORMATION information{};
    ASSERT_TRUE(CeGetDBInformationByHandle(open, &information));
    // Six records were added and two deleted, which leaves four; the one whose reads fail is among
    // them.
    EXPECT_EQ(information.infDatabase.dwNumRecords, 4u);
    EXPECT_EQ(std::u16string(information.infDatabase.szDbaseName), u"counted");
    EXPECT_TRUE(platform::IsPimVolume(&information.guidVol));

    // Cleared first, so that the error checked below must come from this call and not from an
    // earlier one.
    SetLastError(0);
    EXPECT_FALSE(CeGetDBInformationByHandle(open, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(open);
    EXPECT_FALSE(CeGetDBInformationByHandle(open, &information)) << "a closed handle";
}

} // namespace

TEST_F(VolumeTest, AFreshVolumeWalksItsDatabasesWithTheCallLogLast)
{
    CEGUID guid = Mount();
    std::vector<platform::PimDatabase> databases;
    ASSERT_EQ(volume().Databases(databases), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(databases.size(), platform::kPimVolumeDatabases.size());
    EXPECT_EQ(databases.back().name, u"call log");

    const std::vector<CEOID> walked = Walk(guid);
    ASSERT_EQ(walked.size(), databases.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        // The handle walk must give the same ids in the same order as the service's own list, not
        // just as many.
        EXPECT_EQ(walked[i], databases[i].oid);
        EXPECT_NE(walked[i], 0u);
        const HANDLE open = Open(guid, walked[i]);
        EXPECT_NE(open, INVALID_HANDLE_VALUE);
        EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), 0u)
            << "a fresh volume is empty";
        CloseHandle(open);
    }
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

TEST_F(VolumeTest, RecordsKeepTheirIdsAndOrderAcrossARestart)
{
    const CEOID database = NewDatabase();
    const std::vector<CEOID> records = {Add(database, Named(u"one")), Add(database, Named(u"two")),
                                        Add(database, Named(u"three"))};
    // Leaves a gap in the middle, so the restart has to keep both the order and the absence of
    // this record.
    ASSERT_EQ(volume().DeleteRecord(records[1]), DWORD(ERROR_SUCCESS));
    const CEOID later = Add(database, Named(u"four"));
    EXPECT_GT(later, records[2]) << "an id is never given twice";

    RestartDevice();

    // The guid is taken from a new mount after the restart, and the database is then reopened by
    // its old id.
    CEGUID guid = Mount();
    const std::vector<CEOID> walked = Walk(guid);
    ASSERT_FALSE(walked.empty());
    // A database made after the built-in ones comes last in the walk.
    EXPECT_EQ(walked.back(), database);
    const HANDLE open = Open(guid, database);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    std::vector<std::u16string> texts;
    std::vector<CEOID> read;
    for (CEOID at = CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at != 0;
         at = CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        CEOID oid = 0;
        // Reading does not move the handle, so the loop's own step of 1 visits each remaining
        // record once.
        Read(open, oid, &texts);
        read.push_back(oid);
    }
    // The second record stays deleted, and the one added after it follows the third.
    EXPECT_EQ(read, (std::vector<CEOID>{records[0], records[2], later}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"one", u"three", u"four"}));
    CloseHandle(open);

    const CEOID afterRestart = Add(database, Named(u"five"));
    EXPECT_GT(afterRestart, later) << "the counter survives the restart";
}

TEST_F(VolumeTest, EveryPropertyComesBackWithItsType)
{
    using namespace platform;
    const std::vector<uint8_t> blob = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Numbers are handed over in unsigned form: -5 as 16 bits is 65531 and -70000 as 32 bits is
    // 4294897296. The checks below read them back through the signed members. The list also holds
    // an empty text, a blob of odd length and a stream, and its order is the order expected from
    // the read.
    const PimProperties properties = {
        {.id = PropertyId(0x10, CEVT_I2), .number = uint16_t(-5)},
        {.id = PropertyId(0x11, CEVT_I4), .number = uint32_t(-70000)},
        {.id = PropertyId(0x12, CEVT_BOOL), .number = 1},
        {.id = PropertyId(0x13, CEVT_UI4), .number = 0xFEDCBA98},
        {.id = PropertyId(0x14, CEVT_LPWSTR), .text = u"Grüße"},
        {.id = PropertyId(0x15, CEVT_FILETIME), .number = 0x01DC123456789ABCull},
        {.id = PropertyId(0x16, CEVT_BLOB), .bytes = blob},
        {.id = PropertyId(0x17, CEVT_STREAM), .bytes = {0xFF, 0xD8}},
        {.id = PropertyId(0x18, CEVT_RECID), .number = 0x1234},
        {.id = PropertyId(0x19, CEVT_LPWSTR), .text = u""},
    };
    const CEOID database = NewDatabase();
    const CEOID record = Add(database, properties);
    CEGUID guid = Mount();
    const HANDLE open = Open(guid, database);
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), record);

    LPBYTE buffer = nullptr;
    DWORD size = 0;
    // Preset to a value that cannot be the right count, so the check shows that the call wrote it.
    WORD count = 0xDEAD;
    // A heap of 0 is accepted here because there is no buffer yet to reallocate.
    ASSERT_EQ(CeReadRecordPropsEx(open, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, 0), record);
    ASSERT_EQ(count, properties.size());
    const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(values[i].propid, properties[i].id) << i;
    EXPECT_EQ(values[0].val.iVal, -5);
    EXPECT_EQ(values[1].val.lVal, -70000);
    EXPECT_EQ(values[2].val.boolVal, TRUE);
    EXPECT_EQ(values[3].val.ulVal, 0xFEDCBA98u);
    EXPECT_EQ(std::u16string(values[4].val.lpwstr), u"Grüße");
    EXPECT_EQ(FileTimeToU64(values[5].val.filetime), 0x01DC123456789ABCull);
    // An ASSERT, because the next line reads nine bytes through the blob's pointer and must not
    // run with a shorter one.
    ASSERT_EQ(values[6].val.blob.dwCount, blob.size());
    EXPECT_EQ(std::vector<uint8_t>(values[6].val.blob.lpb, values[6].val.blob.lpb + blob.size()), blob);
    EXPECT_EQ(values[7].val.blob.dwCount, 0u) << "a stream's content is the object model's to give";
    EXPECT_EQ(values[8].val.ulVal, 0x1234u);
    // An empty text comes back as a pointer to a terminator; building the string from a null
    // pointer would be undefined.
    EXPECT_EQ(std::u16string(values[9].val.lpwstr), u"");
    EXPECT_EQ(LocalFree(buffer), nullptr);
    CloseHandle(open);
}

TEST_F(VolumeTest, ABufferReusedAcrossRecordsGrowsAsNeeded)
{
    const CEOID database = NewDatabase();
    Add(database, Named(u"a"));
    Add(database, Named(std::u16string(5000, u'x')));
    Add(database, Named(u"b"));
    CEGUID guid = Mount();
    const HANDLE open = Open(guid, database);

    // Declared outside the loop so that one block serves the three reads. The first read allocates
    // it, the second needs over 10000 bytes and makes it grow, and the third fits into what is
    // there.
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    std::vector<std::u16string> texts;
    for (CEOID at = CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at != 0;
         at = CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        WORD count = 0;
        // The buffer goes by address because growing it may move the block; a pointer kept from an
        // earlier read may then be stale.
        ASSERT_EQ(
            CeReadRecordPropsEx(open, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, GetProcessHeap()),
            at);
        ASSERT_EQ(count, 1);
        // Copied at once, as the next read overwrites the block.
        texts.emplace_back(reinterpret_cast<const CEPROPVAL*>(buffer)->val.lpwstr);
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"a", std::u16string(5000, u'x'), u"b"}));
    // 5000 characters of two bytes take 10000 bytes. The last record read is a short one, so this
    // also shows that size keeps the block's capacity and does not drop to what that record used.
    EXPECT_GE(size, 10000u);
    EXPECT_EQ(LocalFree(buffer), nullptr);
    CloseHandle(open);
}

TEST_F(VolumeTest, ABufferTooSmallWithoutReallocationFailsAndSaysTheSize)
{
    const CEOID database = NewDatabase();
    // The text is 29 characters, 58 bytes without its terminator, so it cannot fit in the 16 bytes
    // below.
    Add(database, Named(u"a text longer than the buffer"));
    CEGUID guid = Mount();
    const HANDLE open = Open(guid, database);
    ASSERT_NE(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), 0u);

    BYTE bytes[16];
    // The fill makes a stray write visible; the preset count and last error do the same for those
    // two.
    std::fill(std::begin(bytes), std::end(bytes), 0xFF);
    LPBYTE buffer = bytes;
    DWORD size = sizeof bytes;
    WORD count = 0xBEEF;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CeReadRecordPropsEx(open, 0, &count, nullptr, &buffer, &size, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // On failure size changes from the room offered to the room needed, while the buffer pointer
    // and count stay as they were.
    EXPECT_GT(size, sizeof bytes);
    EXPECT_EQ(buffer, bytes);
    EXPECT_EQ(count, 0xBEEF);
    EXPECT_EQ(bytes[0], 0xFF) << "nothing is written into a buffer too small";

    // Allocating just the reported size must be enough. No new seek is needed, since the failed
    // read left the current record in place.
    std::vector<BYTE> enough(size);
    buffer = enough.data();
    EXPECT_NE(CeReadRecordPropsEx(open, 0, &count, nullptr, &buffer, &size, 0), 0u);
    EXPECT_EQ(count, 1);

    SetLastError(0xdeadbeef);
    // The same small array is offered again, now with leave to reallocate but no heap named. An
    // array on the stack is no heap block, so the call has to refuse it instead of trying to grow
    // it.
    buffer = bytes;
    size = sizeof bytes;
    EXPECT_EQ(CeReadRecordPropsEx(open, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "only the process heap's blocks are reallocated";
    CloseHandle(open);
}

TEST_F(VolumeTest, SeeksReachRecordsByIdPlaceAndStepOnlyWhileThereIsOne)
{
    const CEOID database = NewDatabase();
    const CEOID other = NewDatabase(u"other");
    const CEOID first = Add(database, Named(u"1"));
    // Added between the records of the first database, so its id lies within their range and only
    // its owner sets it apart.
    const CEOID foreign = Add(other, Named(u"x"));
    const CEOID second = Add(database, Named(u"2"));
    const CEOID third = Add(database, Named(u"3"));
    ASSERT_EQ(volume().DeleteRecord(second), DWORD(ERROR_SUCCESS));
    CEGUID guid = Mount();
    const HANDLE open = Open(guid, database);
    const HANDLE again = Open(guid, database);

    // One seek and its outcome: found is what the seek returns, 0 for a failure, and currentAfter
    // is where the handle stands afterwards. A failed seek must leave the place alone.
    struct Case {
        const char* name;
        DWORD mode;
        DWORD value;
        CEOID found;
        CEOID currentAfter;
    };
    // The rows share one handle, so each starts where the one before ended and their order
    // matters. With the second record deleted, the database holds first and third: from third,
    // back one gives first, and another step back gives 0 and stays on first. From the beginning,
    // 1 gives third and 2 is past the end. DWORD(-1) is how a step backwards is passed in the
    // unsigned value.
    const Case cases[] = {
        {"by id", CEDB_SEEK_CEOID, third, third, third},
        {"a deleted record's id", CEDB_SEEK_CEOID, second, 0, third},
        {"another database's record", CEDB_SEEK_CEOID, foreign, 0, third},
        {"back one", CEDB_SEEK_CURRENT, DWORD(-1), first, first},
        {"before the first", CEDB_SEEK_CURRENT, DWORD(-1), 0, first},
        {"the beginning", CEDB_SEEK_BEGINNING, 0, first, first},
        {"second from the beginning", CEDB_SEEK_BEGINNING, 1, third, third},
        {"past the last", CEDB_SEEK_CURRENT, 1, 0, third},
        {"past the end from the beginning", CEDB_SEEK_BEGINNING, 2, 0, third},
        {"the end is not simulated", CEDB_SEEK_END, 0, 0, third},
    };
    for (const Case& seek : cases) {
        SCOPED_TRACE(seek.name);
        EXPECT_EQ(CeSeekDatabaseEx(open, seek.mode, seek.value, 1, nullptr), seek.found);
        // A step of 0 from the current record reports the place without moving it.
        EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 0, 1, nullptr), seek.currentAfter);
    }
    // This handle has not been sought yet, so it has no current record to step from.
    EXPECT_EQ(CeSeekDatabaseEx(again, CEDB_SEEK_CURRENT, 1, 1, nullptr), 0u)
        << "each handle has its own place";

    // Puts the handle on the record about to be deleted; the step after that must pass the earlier
    // gap at second as well and land on third.
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), first);
    EXPECT_TRUE(CeDeleteRecord(open, first));
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 1, nullptr), third)
        << "a deleted current record still leads to the next";
    EXPECT_FALSE(CeDeleteRecord(open, foreign)) << "a handle deletes its own database's records only";
    CloseHandle(open);
    CloseHandle(again);
}

TEST_F(VolumeTest, FaultsFailTheStepTheyName)
{
    const CEOID database = NewDatabase();
    const CEOID record = Add(database, Named(u"r"));

    // A mount fault takes 0 as its target, while the faults further down name a database or a
    // record. Each is switched off again before the same step is expected to work.
    ASSERT_EQ(volume().SetFault(platform::PimFault::Mount, 0, true), DWORD(ERROR_SUCCESS));
    CEGUID guid{};
    EXPECT_FALSE(CeMountDBVolEx(&guid, u"\\pim.vol", nullptr, OPEN_EXISTING));
    ASSERT_EQ(volume().SetFault(platform::PimFault::Mount, 0, false), DWORD(ERROR_SUCCESS));
    guid = Mount();

    ASSERT_EQ(volume().SetFault(platform::PimFault::OpenDatabase, database, true), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Open(guid, database), INVALID_HANDLE_VALUE);
    ASSERT_EQ(volume().SetFault(platform::PimFault::OpenDatabase, database, false), DWORD(ERROR_SUCCESS));

    const HANDLE open = Open(guid, database);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // The seek comes before the fault is set, so the failure below belongs to the read alone.
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), record);
    ASSERT_EQ(volume().SetFault(platform::PimFault::ReadRecord, record, true), DWORD(ERROR_SUCCESS));
    CEOID read = 0;
    EXPECT_TRUE(Read(open, read).empty());
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(volume().SetFault(platform::PimFault::ReadRecord, record, false), DWORD(ERROR_SUCCESS));
    // The same handle reads the record without a new seek, so the failed read did not lose its
    // place.
    EXPECT_EQ(Read(open, read).size(), 1u);
    EXPECT_EQ(read, record);
    CloseHandle(open);
}

TEST_F(VolumeTest, RawReadsCutLongCategoriesAndNotesToTheLimit)
{
    const CEOID database = NewDatabase();
    Add(database, {{.id = platform::kCategoriesProperty, .text = u"Family, Friends"},
                   {.id = platform::kNotesProperty, .text = u"notes"},
                   {.id = platform::PropertyId(0x82, platform::CEVT_LPWSTR), .text = u"Unchanged"}});
    // With a limit of 3, "Family, Friends" becomes "Fam" and "notes" becomes "not"; "Unchanged" is
    // longer than the limit too, but its property is neither categories nor notes.
    ASSERT_EQ(volume().SetTextLimit(3), DWORD(ERROR_SUCCESS));
    CEGUID guid = Mount();
    const HANDLE open = Open(guid, database);
    ASSERT_NE(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 1, nullptr), 0u);
    CEOID oid = 0;
    std::vector<std::u16string> texts;
    Read(open, oid, &texts);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Fam", u"not", u"Unchanged"}));

    platform::PimRecord whole;
    // The limit affects what the handle reads and not what is stored: a whole read through the
    // service still gives the full text. It uses the id that Read returned above.
    ASSERT_EQ(volume().ReadRecord(oid, platform::PimRead::Whole, whole), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(whole.properties[0].text, u"Family, Friends");
    CloseHandle(open);
}

TEST_F(VolumeTest, OpeningRefusesWhatIsNotSimulated)
{
    const CEOID database = NewDatabase();
    CEGUID guid = Mount();
    // A valid id and guid, so that each case below differs from a good call in the argument it is
    // named after.
    CEOID oid = database;
    CEOID none = 0;
    CEGUID otherVolume{1, 2, 3, 4};
    CENOTIFYREQUEST shortRequest{.dwSize = 16, .hwnd = 0, .dwFlags = CEDB_EXNOTIFICATION};
    struct Case {
        const char* name;
        HANDLE opened;
    };
    // The opens run here, while the array is built; the loop afterwards just labels and checks the
    // handles they returned.
    const Case cases[] = {
        {"a session", CeOpenDatabaseInSession(4, &guid, &oid, nullptr, nullptr, 0, nullptr)},
        {"by name", CeOpenDatabaseInSession(0, &guid, &none, u"test", nullptr, 0, nullptr)},
        {"another volume", CeOpenDatabaseInSession(0, &otherVolume, &oid, nullptr, nullptr, 0, nullptr)},
        {"a request of another size",
         CeOpenDatabaseInSession(0, &guid, &oid, nullptr, nullptr, 0, &shortRequest)},
    };
    for (const Case& open : cases) {
        SCOPED_TRACE(open.name);
        EXPECT_EQ(open.opened, INVALID_HANDLE_VALUE);
    }
    CEGUID unused{};
    EXPECT_FALSE(CeMountDBVolEx(&unused, u"\\other.vol", nullptr, OPEN_EXISTING));
    // The path is the one that mounts elsewhere, so it is the creation mode that gets refused; the
    // line above varies the path instead.
    EXPECT_FALSE(CeMountDBVolEx(&unused, u"\\pim.vol", nullptr, CREATE_NEW));
}
