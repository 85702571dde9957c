#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/objectstore/objectstore.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::PimProperties;
using platform::PimProperty;

constexpr DWORD kTextProperty = platform::PropertyId(0x7, platform::CEVT_LPWSTR);

auto Comparable(const PimProperties& properties)
{
    std::vector<std::tuple<DWORD, uint64_t, std::u16string, std::vector<uint8_t>>> values;
    for (const PimProperty& property : properties)
        values.emplace_back(property.id, property.number, property.text, property.bytes);
    return values;
}

auto Comparable(const platform::PimRecordRead& read)
{
    return std::tuple(read.oid, read.status, read.record.oid, read.record.database,
                      Comparable(read.record.properties), read.item, read.summary.itemType, read.summary.oid,
                      Comparable(read.summary.texts), read.summary.pictureBytes);
}

// A contacts database as a damaged, busy store leaves it: items with long
// texts and pictures, records that are no item's, gaps where records were
// deleted, a record whose read fails, and one that carries another's item
// number.
class RecordBatchTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(volume().Mount(), DWORD(ERROR_SUCCESS));
        for (int i = 0; i < 14; ++i) {
            const std::u16string notes = u"notes of item " + std::u16string(size_t(i + 1), u'n');
            PimProperties properties = {{.id = platform::kNotesProperty, .text = notes}};
            if (i % 3 == 0)
                properties.push_back({.id = platform::kCategoriesProperty, .text = u"Family, Work"});
            if (i % 4 == 1)
                properties.push_back({.id = platform::kPictureProperty, .bytes = {0xFF, 0xD8, uint8_t(i)}});
            DWORD item = 0;
            CEOID oid = 0;
            ASSERT_EQ(volume().SaveItem(platform::kContactItem, item, oid, properties), DWORD(ERROR_SUCCESS));
            items_.push_back(item);
            records_.push_back(oid);
            contacts_ = PimDatabaseOf(oid);
            CEOID plain = 0;
            ASSERT_EQ(volume().WriteRecord(contacts_, plain, {{.id = kTextProperty, .text = u"plain"}}),
                      DWORD(ERROR_SUCCESS));
            records_.push_back(plain);
        }
        CEOID twin = 0;
        ASSERT_EQ(volume().WriteRecord(
                      contacts_, twin,
                      {{.id = platform::kItemNumberProperty, .number = items_[2] & ~platform::kItemIdBit}}),
                  DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().DeleteItem(items_[5]), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().DeleteRecord(records_[1]), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(volume().DeleteRecord(records_[3]), DWORD(ERROR_SUCCESS));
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
        std::vector<platform::PimRecordRead> reads;
        CEOID at = 0;
        DWORD status = volume().Seek(contacts_, 0, CEDB_SEEK_BEGINNING, 0, at);
        while (status == ERROR_SUCCESS) {
            platform::PimRecordRead& read = reads.emplace_back();
            read.oid = at;
            read.status = volume().ReadRecord(at, platform::PimRead::Raw, read.record);
            platform::PimRecord whole;
            EXPECT_EQ(volume().ReadRecord(at, platform::PimRead::Whole, whole), DWORD(ERROR_SUCCESS));
            for (const PimProperty& property : whole.properties) {
                if (property.id != platform::kItemNumberProperty)
                    continue;
                const DWORD item = DWORD(property.number) | platform::kItemIdBit;
                platform::PimItemSummary summary;
                if (volume().ItemSummary(item, summary) == ERROR_SUCCESS && summary.oid == at) {
                    read.item = item;
                    read.summary = summary;
                }
            }
            status = volume().Seek(contacts_, at, CEDB_SEEK_CURRENT, 1, at);
        }
        EXPECT_EQ(status, DWORD(ERROR_FILE_NOT_FOUND));
        return reads;
    }
    std::vector<platform::PimRecordRead> InBatches(DWORD size)
    {
        std::vector<platform::PimRecordRead> reads;
        for (CEOID after = 0;;) {
            std::vector<platform::PimRecordRead> batch;
            EXPECT_EQ(volume().ReadRecords(contacts_, after, size, batch), DWORD(ERROR_SUCCESS));
            EXPECT_LE(batch.size(), size);
            if (batch.empty())
                return reads;
            after = batch.back().oid;
            reads.insert(reads.end(), batch.begin(), batch.end());
        }
    }

    CEOID contacts_ = 0;
    std::vector<DWORD> items_;
    std::vector<CEOID> records_;
};

TEST_F(RecordBatchTest, BatchesOfAnySizeReadWhatOneRequestARecordReads)
{
    const std::vector<platform::PimRecordRead> expected = OneAtATime();
    ASSERT_EQ(expected.size(), 2 * 14 + 1 - 3u);
    EXPECT_EQ(expected[4].status, DWORD(ERROR_READ_FAULT)) << "the fault stands in the walk";
    EXPECT_EQ(
        std::ranges::count_if(expected, [](const auto& read) { return read.summary.pictureBytes != 0; }), 3);

    for (const DWORD size : {1u, 2u, 5u, 1000u}) {
        SCOPED_TRACE(size);
        const std::vector<platform::PimRecordRead> batched = InBatches(size);
        ASSERT_EQ(batched.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Comparable(batched[i]), Comparable(expected[i])) << "record " << i;
    }
    std::vector<platform::PimRecordRead> none;
    EXPECT_EQ(volume().ReadRecords(0x7FFFFFF0, 0, 8, none), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(none.empty());
}

TEST_F(RecordBatchTest, AnItemsSummaryFollowsItsChangesAfterABatchReadIt)
{
    InBatches(64);
    platform::PimItemSummary summary;
    ASSERT_EQ(volume().ItemSummary(items_[1], summary), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(summary.pictureBytes, 3u);

    DWORD item = items_[1];
    CEOID oid = 0;
    ASSERT_EQ(volume().SaveItem(
                  platform::kContactItem, item, oid,
                  {{.id = platform::kNotesProperty, .text = u"changed"}, {.id = platform::kPictureProperty}}),
              DWORD(ERROR_SUCCESS));
    ASSERT_EQ(volume().ItemSummary(items_[1], summary), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(summary.pictureBytes, 0u);
    ASSERT_EQ(summary.texts.size(), 1u);
    EXPECT_EQ(summary.texts[0].text, u"changed");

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
    const auto readCurrent = [&](std::vector<std::u16string>& texts) {
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        WORD count = 0;
        SetLastError(0xdeadbeef);
        const CEOID oid =
            CeReadRecordPropsEx(open, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, GetProcessHeap());
        const DWORD error = GetLastError();
        for (WORD i = 0; oid && i < count; ++i) {
            const CEPROPVAL& value = reinterpret_cast<const CEPROPVAL*>(buffer)[i];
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
        ASSERT_LT(index, expected.size());
        EXPECT_EQ(record, expected[index].oid);
        std::vector<std::u16string> texts;
        EXPECT_EQ(readCurrent(texts), expected[index].status) << "record " << index;
        EXPECT_EQ(texts, expectedTexts(expected[index])) << "record " << index;
    }
    EXPECT_EQ(index, expected.size());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    // Elsewhere and back: a seek by id, then on from there.
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CEOID, expected[10].oid, 0, nullptr), expected[10].oid);
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[11].oid);
    // The current record deleted through the handle keeps its place.
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_BEGINNING, 0, 0, nullptr), expected[0].oid);
    ASSERT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[1].oid);
    ASSERT_TRUE(CeDeleteRecord(open, expected[2].oid));
    ASSERT_TRUE(CeDeleteRecord(open, expected[1].oid));
    EXPECT_EQ(CeSeekDatabaseEx(open, CEDB_SEEK_CURRENT, 1, 0, nullptr), expected[3].oid);
    std::vector<std::u16string> texts;
    EXPECT_EQ(readCurrent(texts), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(texts, expectedTexts(expected[3]));
    CloseHandle(open);
}

} // namespace
