/*
 * Checks the file that keeps the call history between runs: its exact bytes, its order, and what a
 * load makes of a file that is cut, of another version or left by an interrupted save. Most tests
 * write a cache, load it together with one call from the platform's log, and compare the list or
 * the file afterwards. A load ends with a save, so the file on disk is already rewritten when Init
 * returns. The list runs newest first and the file oldest first, which is why expected values
 * appear in both orders.
 */
#include "CallLogTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class CallsCacheTest : public CallLogTest {
protected:
    // A loaded history: one platform call and what the cache held.
    void Load(const std::string& cache)
    {
        WriteCache(cache);
        if (platformCall_.recordId == 0)
            platformCall_.recordId = AddPlatformCall(platformCall_);
        ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    }

    // Starts one second before kNow, later than the calls the tests put in the cache, so it heads
    // the list and comes last in the file.
    Call platformCall_{CallKind::Missed, u"5550100", -1, 0};
};

} // namespace

TEST_F(CallsCacheTest, IsWrittenOldestFirstByteForByte)
{
    CallLogEntry* entry = nullptr;
    Load(CacheFile({}));
    entry = CallLogDatabase::AddCall(MakeEntry({CallKind::Incoming, u"+4420", -500, 61, 0, u"Ada"}),
                                     CallLogDatabase::DuplicateCheck::Off);
    ASSERT_NE(entry, nullptr);
    // Set on the listed entry itself, since Call has no such field. It must happen before the save
    // below.
    entry->Extra = u"x";

    ASSERT_TRUE(CallLogDatabase::SaveCache());

    // Spelled out by hand instead of through CacheRecord, so that a mistake in the helper cannot
    // hide one in the format. The digits sit in separate literals because a hex escape takes in
    // any hex digits after it: \x00 followed by 4 would read as one character. The call starts at
    // -500 and lasts 61 s, hence the end at -439.
    const std::string expected = std::string("\x01\0\0\0\x02\0\0\0", 8) +
                                 // kind, number, name, extra
                                 std::string("\x01\0\0\0\x05\0\0\0+\x00"
                                             "4\x00"
                                             "4\x00"
                                             "2\x00"
                                             "0\x00",
                                             18) +
                                 std::string("\x03\0\0\0A\0d\0a\0", 10) + std::string("\x01\0\0\0x\0", 6) +
                                 Time(kNow - 500 * kSecond) + Time(kNow - 439 * kSecond) +
                                 CacheRecord({CallKind::Missed, u"5550100", -1, 0});
    EXPECT_EQ(Cache(), expected);
}

TEST_F(CallsCacheTest, SavingAndLoadingKeepTheOrder)
{
    const std::vector<Call> oldestFirst = {{CallKind::Outgoing, u"1", -400, 10},
                                           {CallKind::Incoming, u"2", -300, 20},
                                           {CallKind::Missed, u"3", -200, 0}};
    Load(CacheFile(oldestFirst));
    ASSERT_TRUE(CallLogDatabase::SaveCache());
    const std::string saved = Cache();

    // The saved file now holds the platform's call as well, and the log still has its record. The
    // list must show it once, with its record id, while the calls known from the cache alone have
    // 0.
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));

    EXPECT_THAT(Listed(), ElementsAre(platformCall_, oldestFirst[2], oldestFirst[1], oldestFirst[0]));
    EXPECT_EQ(Cache(), saved);
}

TEST_F(CallsCacheTest, AnEmptyHistoryIsEightBytes)
{
    Load(CacheFile({}));
    // Deleting writes the file by itself; there is no SaveCache here. What remains is the header,
    // version 1 and a count of 0.
    ASSERT_TRUE(CallLogDatabase::DeleteCall(ListedEntry(u"5550100")));
    EXPECT_EQ(Cache(), std::string("\x01\0\0\0\0\0\0\0", 8));
}

TEST_F(CallsCacheTest, ACacheOfAnotherVersionIsDeletedAndWrittenAgainAsVersionOne)
{
    for (const DWORD version : {0u, 2u, 8u}) {
        SCOPED_TRACE(version);
        // The record inside is well formed, so the version number alone makes the load discard it.
        Load(CacheFile({{CallKind::Incoming, u"5550199", -50, 5}}, version));
        EXPECT_THAT(Listed(), ElementsAre(platformCall_)) << "nothing of it is read";
        EXPECT_EQ(Cache(), CacheFile({platformCall_}));
    }
}

TEST_F(CallsCacheTest, AFileCutInsideARecordKeepsTheCallsBeforeTheCut)
{
    const Call first{CallKind::Incoming, u"5550101", -50, 5};
    const std::string whole = CacheFile({first, {CallKind::Outgoing, u"5550102", -40, 5}});
    // Cut inside the second record's number.
    Load(whole.substr(0, 8 + CacheRecord(first).size() + 8));

    EXPECT_THAT(Listed(), ElementsAre(platformCall_, first));
    EXPECT_THAT(Log(), HasSubstr("CL::ICL"));
}

TEST_F(CallsCacheTest, AnUnknownKindReadsAsOutgoing)
{
    std::string cache = CacheFile({{CallKind::Incoming, u"5550101", -50, 5}});
    // Byte 8 is the low byte of the first record's kind, right after the header. Kinds run from 0
    // to 2, so 9 matches none.
    cache[8] = 9;
    Load(cache);
    EXPECT_EQ(ListedEntry(u"5550101")->Kind, CallKind::Outgoing);
}

TEST_F(CallsCacheTest, SavingFailsWhereTheFileCannotBeReplaced)
{
    Load(CacheFile({}));
    // Without its folder the file cannot be created, and the save must report that and not bring
    // the folder back with a file in it.
    std::filesystem::remove_all(Host(u"\\data"));
    EXPECT_FALSE(CallLogDatabase::SaveCache());
    EXPECT_FALSE(CacheExists());
}

TEST_F(CallsCacheTest, AStopAtAnyStepOfASaveLeavesTheOldOrTheNewCallsListed)
{
    const Call older{CallKind::Incoming, u"5550101", -50, 5};
    const Call newer{CallKind::Outgoing, u"5550102", -40, 5};
    const std::string oldCache = CacheFile({older});
    const std::string newCache = CacheFile({older, newer});
    const std::u16string pending = u"\\data\\qlcaldb.qdb.new";
    // This test calls Init directly and not through Load, so it writes the platform's call itself,
    // once for all cases.
    platformCall_.recordId = AddPlatformCall(platformCall_);
    // The files as each step of a replacement leaves them.
    const struct {
        const char* name;
        std::optional<std::string> main;
        std::optional<std::string> pendingCopy;
        std::vector<Call> listed;
    } cases[] = {
        {"only the old file", oldCache, std::nullopt, {platformCall_, older}},
        {"the old file with the new one written beside it", oldCache, newCache, {platformCall_, older}},
        {"the new one alone, the old one deleted", std::nullopt, newCache, {platformCall_, newer, older}},
        {"a cut new one alone", std::nullopt, newCache.substr(0, newCache.size() - 3), {platformCall_}},
        {"the new file in place", newCache, std::nullopt, {platformCall_, newer, older}},
        {"a cut file beside a whole new one",
         oldCache.substr(0, oldCache.size() - 3),
         newCache,
         {platformCall_, newer, older}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Both files go first, because the load of the previous case ended by saving a main file
        // that would otherwise stand in for an absent one.
        DeleteFileW(u"\\data\\qlcaldb.qdb");
        DeleteFileW(pending.c_str());
        if (test.main)
            WriteCache(*test.main);
        if (test.pendingCopy)
            WriteHostFile(pending, *test.pendingCopy);

        ASSERT_TRUE(CallLogDatabase::Init(nullptr));

        EXPECT_THAT(Listed(), ::testing::ElementsAreArray(test.listed));
        EXPECT_FALSE(std::filesystem::exists(Host(pending)))
            << "the save at the load's end replaced the file";
    }
}
