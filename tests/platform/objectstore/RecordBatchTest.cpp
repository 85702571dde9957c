/*
 * Compares bulk reads of a contacts database with reads of one record or one item at a time, which
 * serve as the reference. OneAtATime and PictureReadWhole work out the expected answers through
 * single requests, InBatches and PicturesInBulk ask for the same in bulk, and Comparable turns
 * both into tuples that can be set side by side. Other tests change records between reads, so that
 * anything read ahead or kept from a batch would show up as stale. The tests address records by
 * their place in items_ and records_, so they depend on the exact order in which SetUp fills them.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/objectstore/objectstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::PimProperties;
using platform::PimProperty;

constexpr DWORD kTextProperty = platform::PropertyId(0x7, platform::CEVT_LPWSTR);

// Properties become plain tuples in their stored order, so two records match just when the order
// matches too. This overload has to stand before the next one, which calls it and needs its
// deduced return type.
auto Comparable(const PimProperties& properties)
{
    std::vector<std::tuple<DWORD, uint64_t, std::u16string, std::vector<uint8_t>>> values;
    for (const PimProperty& property : properties)
        values.emplace_back(property.id, property.number, property.text, property.bytes);
    return values;
}

auto Comparable(const platform::PimRecordRead& read)
{
    // Statuses are compared along with contents, so a read that fails must fail with the same
    // error in a batch.
    return std::tuple(read.oid, read.status, read.record.oid, read.record.database,
                      Comparable(read.record.properties), read.item, read.summary.itemType, read.summary.oid,
                      Comparable(read.summary.texts), read.summary.pictureBytes);
}

auto Comparable(const platform::PimPicture& picture)
{
    return std::tuple(picture.item, picture.status, picture.bytes);
}

// A contacts database as a damaged, busy store leaves it: items with long
// texts and pictures, records that are no item's, gaps where records were
// deleted, a record whose read fails, and one that carries another's item
// number.
class RecordBatchTest : public DeviceTest {
protected:
    // Record indexes follow one rule: item i has its record at records_[2 * i] and the plain
    // record written after it at records_[2 * i + 1]. So records_[6] belongs to items_[3]. Ids of
    // deleted records stay in the list, which keeps the rule true after the deletions below.
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(volume().Mount(), DWORD(ERROR_SUCCESS));
        for (int i = 0; i < 14; ++i) {
            // Item i ends in i + 1 letters n, so each item's notes differ: item 3 reads "notes of
            // item nnnn".
            const std::u16string notes = u"notes of item " + std::u16string(size_t(i + 1), u'n');
            PimProperties properties = {{.id = platform::kNotesProperty, .text = notes}};
            // Items 0, 3, 6, 9 and 12 have categories.
            if (i % 3 == 0)
                properties.push_back({.id = platform::kCategoriesProperty, .text = u"Family, Work"});
            // Items 1, 5, 9 and 13 have a picture of three bytes, the last being the item's index,
            // so that a picture given for the wrong item is noticed.
            if (i % 4 == 1)
                properties.push_back({.id = platform::kPictureProperty, .bytes = {0xFF, 0xD8, uint8_t(i)}});
            DWORD item = 0;
            CEOID oid = 0;
            ASSERT_EQ(volume().SaveItem(platform::kContactItem, item, oid, properties), DWORD(ERROR_SUCCESS));
            items_.push_back(item);
            records_.push_back(oid);
            // The database is not known beforehand; it is learned from the record just saved, and
            // the plain record below needs it.
            contacts_ = PimDatabaseOf(oid);
            CEOID plain = 0;
            ASSERT_EQ(volume().WriteRecord(contacts_, plain, {{.id = kTextProperty, .text = u"plain"}}),
                      DWORD(ERROR_SUCCESS));
            records_.push_back(plain);
        }
        // A record that claims the number of items_[2] without being that item's record. The
        // number is stored without kItemIdBit, which the item ids themselves carry.
        CEOID twin = 0;
        ASSERT_EQ(volume().WriteRecord(
                      contacts_, twin,
                      {{.id = platform::kItemNumberProperty, .number = items_[2] & ~platform::kItemIdBit}}),
                  DWORD(ERROR_SUCCESS));
        // Item 5 is one of the four with a picture, so three pictures remain. The two records
        // deleted next are the plain ones after items 0 and 1, which leaves gaps near the start of
        // the walk.
        ASSERT_EQ(volume().DeleteItem(items_[5]), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().DeleteRecord(records_[1]), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().DeleteRecord(records_[3]), DWORD(ERROR_SUCCESS));
        // This is the record of items_[3]. The fault is set after the writing is done, and it is
        // the raw read that the tests expect to fail from it.
        ASSERT_EQ(volume().SetFault(platform::PimFault::ReadRecord, records_[6], true), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().SetTextLimit(6), DWORD(ERROR_SUCCESS));
    }

    platform::PimService& volume() { return *device().sharedPim(); }
    CEOID PimDatabaseOf(CEOID record)
    {
        platform::PimRecord whole;
        EXPECT_EQ(volume().ReadRecord(record, platform::PimRead::Whole, whole), DWORD(ERROR_SUCCESS));
        return whole.database;
    }

    // What a walk of one request a step reads: seeks, raw reads, and for the
    // record of an item, the object model's own answers.
    std::vector<platform::PimRecordRead> OneAtATime()
    {
        // The reference for the batches: each record is reached by its own seek, starting at the
        // beginning and going on one step from the record just read.
        std::vector<platform::PimRecordRead> reads;
        CEOID at = 0;
        DWORD status = volume().Seek(contacts_, 0, CEDB_SEEK_BEGINNING, 0, at);
        while (status == ERROR_SUCCESS) {
            platform::PimRecordRead& read = reads.emplace_back();
            read.oid = at;
            // A failed raw read is recorded and the walk goes on, as a batch must do for the same
            // record.
            read.status = volume().ReadRecord(at, platform::PimRead::Raw, read.record);
            platform::PimRecord whole;
            // The whole read must succeed even where the raw one failed, since the item number is
            // taken from it.
            EXPECT_EQ(volume().ReadRecord(at, platform::PimRead::Whole, whole), DWORD(ERROR_SUCCESS));
            for (const PimProperty& property : whole.properties) {
                if (property.id != platform::kItemNumberProperty)
                    continue;
                // Puts back the bit that the stored number lacks, which gives the item's id.
                const DWORD item = DWORD(property.number) | platform::kItemIdBit;
                platform::PimItemSummary summary;
                // The summary names the record that really is the item's. For the twin of
                // items_[2] it names another record, so the twin is read as a record of no item.
                if (volume().ItemSummary(item, summary) == ERROR_SUCCESS && summary.oid == at) {
                    read.item = item;
                    read.summary = summary;
                }
            }
            status = volume().Seek(contacts_, at, CEDB_SEEK_CURRENT, 1, at);
        }
        // The walk must stop because no record follows; any other status would mean that it broke
        // off early and the reference is too short.
        EXPECT_EQ(status, DWORD(ERROR_FILE_NOT_FOUND));
        return reads;
    }
    std::vector<platform::PimRecordRead> InBatches(DWORD size)
    {
        std::vector<platform::PimRecordRead> reads;
        // Each request goes on after the last id of the batch before it, and 0 starts at the first
        // record. An empty batch marks the end, so a full last batch is followed by one more
        // request.
        for (CEOID after = 0;;) {
            std::vector<platform::PimRecordRead> batch;
            EXPECT_EQ(volume().ReadRecords(contacts_, after, size, batch), DWORD(ERROR_SUCCESS));
            // A batch may be smaller than asked without ending the walk, but not larger.
            EXPECT_LE(batch.size(), size);
            if (batch.empty())
                return reads;
            after = batch.back().oid;
            reads.insert(reads.end(), batch.begin(), batch.end());
        }
    }

    // What the object model reads of one item's picture: the item's record
    // whole.
    platform::PimPicture PictureReadWhole(DWORD item)
    {
        // An item that is not found keeps the id asked for, the status of the search and no bytes,
        // since the record is then still empty.
        platform::PimPicture picture{.item = item};
        DWORD type = 0;
        platform::PimRecord record;
        picture.status = volume().FindItem(item, type, record.oid);
        if (picture.status == ERROR_SUCCESS)
            picture.status = volume().ReadRecord(record.oid, platform::PimRead::Whole, record);
        for (const PimProperty& property : record.properties) {
            if (property.id == platform::kPictureProperty)
                picture.bytes = property.bytes;
        }
        return picture;
    }
    // Every item's picture, asking again for those an answer left out; each
    // answer holds at least one and stays within an answer's bytes unless it
    // holds one alone.
    std::vector<platform::PimPicture> PicturesInBulk(const std::vector<DWORD>& items)
    {
        std::vector<platform::PimPicture> pictures;
        // An answer covers the front of the list asked, in order, so the number of pictures
        // gathered so far is also the place where the next request starts.
        while (pictures.size() < items.size()) {
            std::vector<platform::PimPicture> answer;
            EXPECT_EQ(
                volume().ReadPictures({items.begin() + ptrdiff_t(pictures.size()), items.end()}, answer),
                DWORD(ERROR_SUCCESS));
            // Without this way out, an empty answer would repeat the same request for ever.
            if (answer.empty()) {
                ADD_FAILURE() << "an answer without the first item asked";
                break;
            }
            size_t bytes = 0;
            for (const platform::PimPicture& picture : answer)
                bytes += picture.bytes.size();
            // The limit counts the bytes of the pictures. One picture larger than the limit must
            // still come, or it could never be read.
            EXPECT_TRUE(answer.size() == 1 || bytes <= platform::kPimAnswerBytes) << bytes << " bytes";
            std::ranges::move(answer, std::back_inserter(pictures));
        }
        return pictures;
    }
    // The items of the fixture with an unknown one and a record's id among
    // them.
    std::vector<DWORD> ItemsAsked() const
    {
        std::vector<DWORD> asked = items_;
        // The unknown item goes in at index 3, so from there on an item's place is one higher: the
        // deleted items_[5] stands at 6.
        asked.insert(asked.begin() + 3, platform::kItemIdBit | 0x00FFFFFF);
        // The record of items_[1], which has a picture. Asked by its record id instead of its item
        // id, it must yield none.
        asked.push_back(records_[2]);
        return asked;
    }

    CEOID contacts_ = 0;
    std::vector<DWORD> items_;
    std::vector<CEOID> records_;
};

TEST_F(RecordBatchTest, BatchesOfAnySizeReadWhatOneRequestARecordReads)
{
    const std::vector<platform::PimRecordRead> expected = OneAtATime();
    // 14 items with a plain record each and the twin make 29; one deleted item and two deleted
    // records leave 26.
    ASSERT_EQ(expected.size(), 2 * 14 + 1 - 3u);
    // Records 1 and 3 are gone, so the walk meets records_[0], [2], [4], [5] and then [6], the one
    // with the fault, at index 4.
    EXPECT_EQ(expected[4].status, DWORD(ERROR_READ_FAULT)) << "the fault stands in the walk";
    EXPECT_EQ(
        std::ranges::count_if(expected, [](const auto& read) { return read.summary.pictureBytes != 0; }), 3);

    // With 26 records, full batches of 2 come out even, full batches of 5 leave one over, and 1000
    // takes in the whole database at once.
    for (const DWORD size : {1u, 2u, 5u, 1000u}) {
        SCOPED_TRACE(size);
        const std::vector<platform::PimRecordRead> batched = InBatches(size);
        ASSERT_EQ(batched.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Comparable(batched[i]), Comparable(expected[i])) << "record " << i;
    }
    std::vector<platform::PimRecordRead> none;
    // An id that no database has gives an error, not an empty success, so a caller can tell it
    // from the end of a walk.
    EXPECT_EQ(volume().ReadRecords(0x7FFFFFF0, 0, 8, none), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(none.empty());
}

TEST_F(RecordBatchTest, AnItemsSummaryFollowsItsChangesAfterABatchReadIt)
{
    // 64 is more than the 26 records, so one batch can take in all of them before the changes
    // below.
    InBatches(64);
    platform::PimItemSummary summary;
    ASSERT_EQ(volume().ItemSummary(items_[1], summary), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(summary.pictureBytes, 3u);

    // A copy, because the call takes the item by reference. An id other than 0 changes that item
    // instead of making a new one.
    DWORD item = items_[1];
    CEOID oid = 0;
    ASSERT_EQ(volume().SaveItem(
                  platform::kContactItem, item, oid,
                  {{.id = platform::kNotesProperty, .text = u"changed"}, {.id = platform::kPictureProperty}}),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().ItemSummary(items_[1], summary), DWORD(ERROR_SUCCESS));
    // A picture property without bytes removes the picture, and the new notes replace the old
    // ones.
    EXPECT_EQ(summary.pictureBytes, 0u);
    ASSERT_EQ(summary.texts.size(), 1u);
    EXPECT_EQ(summary.texts[0].text, u"changed");

    // The record of items_[3], changed by a record write that does not mention the item. The
    // summary must follow all the same: the notes are kept, since they were not written, and
    // "Golf" takes the place of "Family, Work".
    CEOID written = records_[6];
    ASSERT_EQ(
        volume().WriteRecord(contacts_, written, {{.id = platform::kCategoriesProperty, .text = u"Golf"}}),
        DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().ItemSummary(items_[3], summary), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(summary.texts.front().text, u"notes of item nnnn");
    EXPECT_EQ(summary.texts.back().text, u"Golf");

    ASSERT_EQ(volume().DeleteItem(items_[4]), DWORD(ERROR_SUCCESS));
    DWORD type = 0;
    EXPECT_EQ(volume().FindItem(items_[4], type, oid), DWORD(ERROR_FILE_NOT_FOUND));
    // The summary read by the batch must go with the item, instead of being answered from what was
    // kept.
    EXPECT_EQ(volume().ItemSummary(items_[4], summary), DWORD(ERROR_FILE_NOT_FOUND));
}

// The store's handles walk in batches: what a program reads through them is
// what one request a record gives, across the batches' ends, around a seek
// elsewhere and a deletion on the way.
TEST_F(RecordBatchTest, AWalkThroughAHandleReadsEachRecordAsItsOwnRequestWould)
{
    const std::vector<platform::PimRecordRead> expected = OneAtATime();
    CEGUID guid{};
    ASSERT_TRUE(CeMountDBVolEx(&guid, u"\\pim.vol", nullptr, OPEN_EXISTING));
    const HANDLE open = CeOpenDatabaseInSession(0, &guid, &contacts_, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    // Reads the record the handle stands on and appends its texts, returning the last error if no
    // record was read.
    const auto readCurrent = [&](std::vector<std::u16string>& texts) {
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        SetLastError(0xdeadbeef);
        const CEOID oid =
            CeReadRecordPropsEx(open, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, GetProcessHeap());
        // Taken at once, before LocalFree or another call can change it.
        const DWORD error = GetLastError();
        for (WORD i = 0; oid && i < count; ++i) {
            const CEPROPVAL& value = reinterpret_cast<const CEPROPVAL*>(buffer)[i];
            // The strings point into the buffer, so they are copied here, before it is freed.
            if (platform::PropertyType(value.propid) == platform::CEVT_LPWSTR)
                texts.emplace_back(value.val.lpwstr);
        }
        LocalFree(buffer);
        return oid ? DWORD(ERROR_SUCCESS) : error;
    };
    const auto expectedTexts = [](const platform::PimRecordRead& read) {
        std::vector<std::u16string> texts;
        for (const PimProperty& property : read.record.properties) {
            if (platform::PropertyType(property.id) == platform::CEVT_LPWSTR)
                texts.push_back(property.text);
        }
        return texts;
    };

    size_t index = 0;
    for (CEOID record = CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), ++index) {
        // Stops the test if the handle gives more records than the reference, before expected is
        // indexed past its end.
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(record, expected[index].oid);
        std::vector<std::u16string> texts;
        // The record with the fault must fail here with the same status, and the walk must go on
        // behind it.
        EXPECT_EQ(readCurrent(texts), expected[index].status) << "record " << index;
        EXPECT_EQ(texts, expectedTexts(expected[index])) << "record " << index;
    }
    EXPECT_EQ(index, expected.size());
    // The seek that ended the loop left this error, which tells the end of the database from a
    // failed seek.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // Elsewhere and back: a seek by id, then on from there.
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CEOID, expected[10].oid, 0, nullptr), expected[10].oid);
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[11].oid);
    // The current record deleted through the handle keeps its place.
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 0, nullptr), expected[0].oid);
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[1].oid);
    // The next record is deleted before the current one, so both the current place and what may
    // have been read ahead are gone. One step forward must then land on expected[3], neither on
    // the deleted record nor one too far.
    ASSERT_TRUE(CeDeleteRecord(open, expected[2].oid));
    ASSERT_TRUE(CeDeleteRecord(open, expected[1].oid));
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[3].oid);
    std::vector<std::u16string> texts;
    EXPECT_EQ(readCurrent(texts), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(texts, expectedTexts(expected[3]));
    CloseHandle(open);
}

// Deleted, unknown and twinned items, and a record whose raw read fails: the
// object model reads each item's picture alike, whichever way it asks.
TEST_F(RecordBatchTest, PicturesReadInBulkAreThoseEachItemsWholeRecordHolds)
{
    const std::vector<DWORD> asked = ItemsAsked();
    // Worked out before any bulk request, one whole record at a time, with the items in the order
    // they will be asked.
    std::vector<platform::PimPicture> expected;
    for (const DWORD item : asked)
        expected.push_back(PictureReadWhole(item));
    // The pictures of items 1, 9 and 13; item 5 is deleted, and the record id at the end adds
    // none.
    EXPECT_EQ(std::ranges::count_if(expected, [](const auto& picture) { return !picture.bytes.empty(); }), 3);
    EXPECT_EQ(expected[3].status, DWORD(ERROR_FILE_NOT_FOUND)) << "the unknown item";
    EXPECT_EQ(expected[6].status, DWORD(ERROR_FILE_NOT_FOUND)) << "the deleted item";

    const std::vector<platform::PimPicture> bulk = PicturesInBulk(asked);
    ASSERT_EQ(bulk.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Comparable(bulk[i]), Comparable(expected[i])) << "item " << i;
    // One at a time, in order, as a walk of the items asks after a batch read
    // them, and again in reverse.
    InBatches(64);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        // In reverse, anything read ahead for the following item is of no use, and the answers
        // must be the same.
        for (size_t n = 0; n < asked.size(); ++n) {
            const size_t i = reversed ? asked.size() - 1 - n : n;
            std::vector<platform::PimPicture> one;
            ASSERT_EQ(volume().ReadPictures({asked[i]}, one), DWORD(ERROR_SUCCESS));
            ASSERT_EQ(one.size(), 1u);
            EXPECT_EQ(Comparable(one[0]), Comparable(expected[i])) << "item " << i;
        }
    }
    // Starts with an entry in it, to show that asking for nothing clears the list instead of
    // leaving old answers.
    std::vector<platform::PimPicture> none = {{.item = 1}};
    EXPECT_EQ(volume().ReadPictures({}, none), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(none.empty());
}

TEST_F(RecordBatchTest, PicturesLargerThanAnAnswerComeOneAnAnswer)
{
    // Three fifths of an answer: one fits, two make six fifths and do not.
    const size_t large = platform::kPimAnswerBytes * 3 / 5;
    std::vector<DWORD> items;
    // The third is larger than a whole answer and has to come alone, while the small one and the
    // last fit into one together. Each picture is filled with its own number, 1 to 5, so a mix-up
    // shows in the bytes.
    for (const size_t size : {large, large, platform::kPimAnswerBytes * 3 / 2, size_t(3), large}) {
        DWORD item = 0;
        CEOID oid = 0;
        ASSERT_EQ(volume().SaveItem(platform::kContactItem, item, oid,
                                    {{.id = platform::kPictureProperty,
                                      .bytes = std::vector<uint8_t>(size, uint8_t(items.size() + 1))}}),
                  DWORD(ERROR_SUCCESS));
        items.push_back(item);
    }
    std::vector<platform::PimPicture> answer;
    ASSERT_EQ(volume().ReadPictures(items, answer), DWORD(ERROR_SUCCESS));
    // The call succeeds with fewer pictures than asked; leaving some out is no error, and the
    // caller asks again.
    EXPECT_EQ(answer.size(), 1u) << "two would fill more than an answer";

    const std::vector<platform::PimPicture> bulk = PicturesInBulk(items);
    ASSERT_EQ(bulk.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(Comparable(bulk[i]), Comparable(PictureReadWhole(items[i]))) << "item " << i;
}

// A walk through the items' pictures may have the next ones read ahead; a
// change of one after that reading shows as it would have without it.
TEST_F(RecordBatchTest, APictureChangedAfterAWalkBeganReadsAsChanged)
{
    // Six new items, so the pictures asked for in a row have neighbours known to this test.
    std::vector<DWORD> items;
    for (int i = 0; i < 6; ++i) {
        DWORD item = 0;
        CEOID oid = 0;
        ASSERT_EQ(volume().SaveItem(platform::kContactItem, item, oid,
                                    {{.id = platform::kPictureProperty, .bytes = {0x89, uint8_t(i)}}}),
                  DWORD(ERROR_SUCCESS));
        items.push_back(item);
    }
    InBatches(64);
    const auto picture = [&](DWORD item) {
        std::vector<platform::PimPicture> one;
        EXPECT_EQ(volume().ReadPictures({item}, one), DWORD(ERROR_SUCCESS));
        // A missing answer and an empty picture look alike here; the checks below compare bytes
        // alone.
        return one.empty() ? std::vector<uint8_t>() : one.front().bytes;
    };
    // Two items read in order are what begins a walk; items 2 to 5 may be read ahead from here on.
    EXPECT_EQ(picture(items[0]), (std::vector<uint8_t>{0x89, 0}));
    EXPECT_EQ(picture(items[1]), (std::vector<uint8_t>{0x89, 1}));

    // Three of the following items are changed, each in its own way: a new picture by SaveItem, a
    // deletion, and a picture emptied by a write to the record.
    DWORD changed = items[2];
    CEOID oid = 0;
    ASSERT_EQ(volume().SaveItem(platform::kContactItem, changed, oid,
                                {{.id = platform::kPictureProperty, .bytes = {0x47, 0x49}}}),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().DeleteItem(items[3]), DWORD(ERROR_SUCCESS));
    DWORD type = 0;
    CEOID written = 0;
    // The write below goes by record, so the item's record id is looked up first.
    ASSERT_EQ(volume().FindItem(items[4], type, written), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().WriteRecord(contacts_, written, {{.id = platform::kPictureProperty}}),
              DWORD(ERROR_SUCCESS));

    EXPECT_EQ(picture(items[2]), (std::vector<uint8_t>{0x47, 0x49}));
    EXPECT_EQ(picture(items[3]), std::vector<uint8_t>()) << "deleted";
    EXPECT_EQ(picture(items[4]), std::vector<uint8_t>()) << "emptied by a record write";
    // The untouched item still has its picture, so the changes to its neighbours did not disturb
    // it.
    EXPECT_EQ(picture(items[5]), (std::vector<uint8_t>{0x89, 5}));
}

} // namespace
