/*
 * Checks how the call history is loaded, capped, deleted from and announced. A typical test
 * prepares a cache file and platform records, calls CallLogDatabase::Init to merge them, and
 * compares the listed calls, the rewritten cache and what the listeners heard. Start times are
 * seconds relative to kNow, so a more negative number is an older call. Listeners register
 * themselves when constructed, so the point where a test creates one decides which events it can
 * hear.
 */
#include "CallLogTest.h"

#include "app/DateTime.h"
#include "data/ContactsDatabase.h"
#include "platform/objectstore/objectstore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class CallLogDatabaseTest : public CallLogTest {};

// Counts the reloads it is told of.
class CountingListener : public CallLogListener {
public:
    void OnCallsReloaded() override
    {
        ++reloads;
        // The hook lets a test change the set of listeners while a notification is still under
        // way.
        if (onReload)
            onReload();
    }
    void OnCallAdded(const CallLogEntry&) override {}
    void OnCallDeleted(const CallLogEntry&) override {}

    int reloads = 0;
    std::function<void()> onReload;
};

// Writes down every value it reports.
class StepTracker : public ProgressTracker {
public:
    std::vector<DWORD> values;
    bool finished = false;

protected:
    void OnProgress(DWORD value) override { values.push_back(value); }
    void OnFinished() override { finished = true; }
};

// The load the frame makes after the last call of a series.
bool ReloadAfterCalls()
{
    // The loading check comes first, so Init is not entered again while a load is running.
    return !CallLogDatabase::IsLoading() && CallLogDatabase::Init(nullptr);
}

} // namespace

TEST_F(CallLogDatabaseTest, InitMergesTheCacheWithThePlatformLog)
{
    // The three cached calls cover the merge cases: one that the platform lacks, one that it has
    // too, and one whose start matches a platform call but whose end differs by 45 seconds.
    const Call cachedOnly{CallKind::Incoming, u"5550101", -4000, 60};
    const Call inBoth{CallKind::Outgoing, u"5550102", -3000, 30};
    const Call sameStart{CallKind::Missed, u"5550103", -2000, 0};
    WriteCache(CacheFile({cachedOnly, inBoth, sameStart}));
    const CEOID both = AddPlatformCall(inBoth);
    Call otherEnd{CallKind::Incoming, u"5550103", -2000, 45};
    otherEnd.recordId = AddPlatformCall(otherEnd);
    Call platformOnly{CallKind::Outgoing, u"5550104", -1000, 5, 0, u"Network name"};
    platformOnly.recordId = AddPlatformCall(platformOnly);

    EXPECT_TRUE(CallLogDatabase::Init(nullptr));

    EXPECT_TRUE(CallLogDatabase::IsLoaded());
    Call bothListed = inBoth;
    // The cached copy has no record id, so the merged entry has to take the platform's, which
    // later deletion needs.
    bothListed.recordId = both;
    EXPECT_THAT(Listed(), ElementsAre(platformOnly, sameStart, otherEnd, bothListed, cachedOnly))
        << "the same call is listed once, with the platform's record; an equal start with another end twice";
    EXPECT_EQ(Cache(), CacheFile({cachedOnly, inBoth, otherEnd, sameStart, platformOnly}))
        << "the cache holds the union, oldest first (calls of one start in either order)";
}

TEST_F(CallLogDatabaseTest, InitKeepsTheNewest5001Calls)
{
    std::vector<Call> cached;
    // The cached calls start at -6000 to -1001 and are numbered "10" to "14999". With the two
    // platform calls that makes 5002, one over the cap, so the call at -7000 has to go and "10"
    // becomes the oldest.
    for (int i = 0; i < 5000; ++i)
        cached.push_back({CallKind::Outgoing, u"1" + platform::ToUtf16(std::to_string(i)), i - 6000, 1});
    WriteCache(CacheFile(cached));
    AddPlatformCall({CallKind::Missed, u"oldest", -7000, 0});
    AddPlatformCall({CallKind::Missed, u"newest", 0, 0});

    ASSERT_TRUE(CallLogDatabase::Init(nullptr));

    ASSERT_EQ(CallLogDatabase::Calls().size(), 5001u);
    EXPECT_EQ(Listed().front().number, u"newest");
    EXPECT_EQ(Listed().back().number, u"10");
    EXPECT_EQ(ListedEntry(u"oldest"), nullptr);
    const std::string cache = Cache();
    // The call count sits at byte 4 and the records begin at byte 8, oldest first.
    EXPECT_EQ(cache.substr(4, 4), U32(5001));
    EXPECT_EQ(cache.find(CacheRecord({CallKind::Missed, u"oldest", -7000, 0})), std::string::npos);
    EXPECT_EQ(cache.substr(8, CacheRecord(cached.front()).size()), CacheRecord(cached.front()));
}

TEST_F(CallLogDatabaseTest, AnEmptyPlatformLogLoadsNothingAndSavesNothing)
{
    const std::string cache = CacheFile({{CallKind::Incoming, u"5550101", -60, 10}});
    WriteCache(cache);
    // A record of another database with the call log's times is no call.
    std::vector<platform::PimDatabase> databases;
    ASSERT_EQ(store().Databases(databases), DWORD(ERROR_SUCCESS));
    CEOID other = 0;
    ASSERT_EQ(store().WriteRecord(databases.front().oid, other, platform::CallLogProperties({})),
              DWORD(ERROR_SUCCESS));
    RecordingListener listener;

    // With no platform calls Init fails even though the cache holds one, and that cached call is
    // not listed.
    EXPECT_FALSE(CallLogDatabase::Init(nullptr));
    CallLogListener::NotifyReloaded();

    EXPECT_FALSE(CallLogDatabase::IsLoaded());
    EXPECT_TRUE(CallLogDatabase::Calls().empty());
    EXPECT_EQ(Cache(), cache);
    // Saving is refused while nothing is loaded; otherwise the empty list would overwrite the
    // cached call.
    EXPECT_FALSE(CallLogDatabase::SaveCache());
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(CallLogDatabaseTest, TheReloadAfterTheFirstCallLoadsTheLogAndTellsTheListeners)
{
    RecordingListener listener;
    // A failed load must not block later ones: the same function succeeds below once a call
    // exists.
    ASSERT_FALSE(ReloadAfterCalls()) << "no call yet";
    AddPlatformCall({CallKind::Missed, u"5550101", -30, 0});

    ASSERT_TRUE(ReloadAfterCalls());
    CallLogListener::NotifyReloaded();

    EXPECT_THAT(listener.heard, ElementsAre("reloaded"));
    // The record id is copied from the listed entry itself, so this compares the other fields and
    // not the id.
    EXPECT_THAT(Listed(), ElementsAre(Call{CallKind::Missed, u"5550101", -30, 0,
                                           CallLogDatabase::Calls().begin()->get()->RecordId}));
    EXPECT_NE(CallLogDatabase::GetCallLogId(), 0u);
}

TEST_F(CallLogDatabaseTest, InitReadsThePlatformLogAsOneProgressStep)
{
    for (int i = 0; i < 4; ++i)
        AddPlatformCall({CallKind::Outgoing, u"555010" + platform::ToUtf16(std::to_string(i)), -100 * i, 1});
    StepTracker tracker;

    ASSERT_TRUE(CallLogDatabase::Init(&tracker));

    // Progress runs to 1000, so four records advance it by 250 each.
    EXPECT_THAT(tracker.values, ElementsAre(250, 500, 750, 1000));
    EXPECT_TRUE(tracker.finished);
    EXPECT_EQ(CallLogDatabase::Calls().size(), 4u);
    EXPECT_FALSE(CallLogDatabase::IsLoading());
}

TEST_F(CallLogDatabaseTest, ARecordThatCannotBeReadIsLeftOut)
{
    AddPlatformCall({CallKind::Outgoing, u"5550101", -100, 1});
    const CEOID unreadable = AddPlatformCall({CallKind::Outgoing, u"5550102", -50, 1});
    AddPlatformCall({CallKind::Outgoing, u"5550103", -10, 1});
    // The fault hits one record between two good ones, which shows that reading goes on after a
    // failure instead of ending the load.
    ASSERT_EQ(store().SetFault(platform::PimFault::ReadRecord, unreadable, true), DWORD(ERROR_SUCCESS));

    ASSERT_TRUE(CallLogDatabase::Init(nullptr));

    std::vector<std::u16string> numbers;
    for (const Call& call : Listed())
        numbers.push_back(call.number);
    EXPECT_THAT(numbers, ElementsAre(u"5550103", u"5550101")) << "no call of time 0";
}

TEST_F(CallLogDatabaseTest, KindsFollowTheLowFourBitsOfTheFlags)
{
    // Of the sixteen low values, 4 is a missed call, 6 an incoming one and the rest outgoing.
    // Adding 0x30 sets two higher bits, which must not change the result.
    for (DWORD flags = 0; flags < 16; ++flags) {
        SCOPED_TRACE(flags);
        const CallKind expected =
            flags == 4 ? CallKind::Missed : (flags == 6 ? CallKind::Incoming : CallKind::Outgoing);
        EXPECT_EQ(CallKindFromFlags(flags), expected);
        EXPECT_EQ(CallKindFromFlags(flags | 0x30), expected) << "higher bits do not count";
    }
    // The same rule is checked through a load: 0x14 has the low bits 4 and 0x26 the low bits 6,
    // while 5 falls to outgoing.
    AddPlatformCall({.number = u"missed"}, 0x14);
    AddPlatformCall({.number = u"incoming", .startSeconds = 1}, 0x26);
    AddPlatformCall({.number = u"other", .startSeconds = 2}, 5);
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    EXPECT_EQ(ListedEntry(u"missed")->Kind, CallKind::Missed);
    EXPECT_EQ(ListedEntry(u"incoming")->Kind, CallKind::Incoming);
    EXPECT_EQ(ListedEntry(u"other")->Kind, CallKind::Outgoing);
}

TEST_F(CallLogDatabaseTest, DeletingACallThePlatformNoLongerHasNeedsNoVolume)
{
    AddPlatformCall({CallKind::Outgoing, u"kept", -10, 1});
    WriteCache(CacheFile({{CallKind::Incoming, u"cached", -100, 5}}));
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    // With mounting made to fail, the deletion can succeed only if it leaves the volume alone.
    // That is possible because the entry came from the cache and has no platform record.
    ASSERT_EQ(store().SetFault(platform::PimFault::Mount, 0, true), DWORD(ERROR_SUCCESS));
    RecordingListener listener;

    EXPECT_TRUE(CallLogDatabase::DeleteCall(ListedEntry(u"cached")));

    EXPECT_THAT(listener.heard, ElementsAre("deleted cached"));
    EXPECT_EQ(ListedEntry(u"cached"), nullptr);
    EXPECT_EQ(Cache(), CacheFile({{CallKind::Outgoing, u"kept", -10, 1}}));
    // The fault is lifted before the store is read again to show that the other call's record
    // survived.
    ASSERT_EQ(store().SetFault(platform::PimFault::Mount, 0, false), DWORD(ERROR_SUCCESS));
    platform::PimRecord record;
    EXPECT_EQ(store().ReadRecord(ListedEntry(u"kept")->RecordId, platform::PimRead::Whole, record),
              DWORD(ERROR_SUCCESS));
    // ListedEntry gives null for a call that is gone, so this also pins that DeleteCall answers
    // null with false.
    EXPECT_FALSE(CallLogDatabase::DeleteCall(ListedEntry(u"cached"))) << "it is gone";
}

TEST_F(CallLogDatabaseTest, DeletingCallsDropsTheirPlatformRecordsWithOneSave)
{
    const CEOID first = AddPlatformCall({CallKind::Outgoing, u"first", -30, 1});
    AddPlatformCall({CallKind::Outgoing, u"kept", -20, 1});
    const CEOID third = AddPlatformCall({CallKind::Missed, u"third", -10, 0});
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    RecordingListener listener;
    const CallLogEntry* firstEntry = ListedEntry(u"first");

    // The first entry is passed twice on purpose. The repeat must be skipped without failing the
    // whole deletion or announcing the call again. The entries are gone afterwards, so firstEntry
    // must not be used below.
    EXPECT_TRUE(CallLogDatabase::DeleteCalls({ListedEntry(u"third"), firstEntry, firstEntry}));

    EXPECT_THAT(listener.heard, ElementsAre("deleted third", "deleted first"))
        << "each once, in the order given";
    platform::PimRecord record;
    EXPECT_EQ(store().ReadRecord(first, platform::PimRead::Whole, record), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(store().ReadRecord(third, platform::PimRead::Whole, record), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_THAT(Listed(),
                ElementsAre(Call{CallKind::Outgoing, u"kept", -20, 1, ListedEntry(u"kept")->RecordId}));
    EXPECT_EQ(Cache(), CacheFile({{CallKind::Outgoing, u"kept", -20, 1}}));
}

TEST_F(CallLogDatabaseTest, DeletingOneOfTwoCallsOfTheSameStartKeepsTheOther)
{
    // The two calls share a start but last 5 and 9 seconds, so finding the entry by start time
    // alone could remove the wrong one.
    WriteCache(CacheFile({{CallKind::Incoming, u"cached", -100, 5}}));
    AddPlatformCall({CallKind::Incoming, u"platform", -100, 9});
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    ASSERT_EQ(CallLogDatabase::Calls().size(), 2u);
    RecordingListener listener;

    ASSERT_TRUE(CallLogDatabase::DeleteCall(ListedEntry(u"cached")));

    EXPECT_THAT(listener.heard, ElementsAre("deleted cached"));
    EXPECT_NE(ListedEntry(u"platform"), nullptr);
    // RemoveEntry hands the entry over to the caller, so its number can still be read after it has
    // left the list.
    const auto removed = CallLogDatabase::RemoveEntry(ListedEntry(u"platform"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->Number, u"platform");
    EXPECT_TRUE(CallLogDatabase::Calls().empty());
    // The pointer is still valid because removed owns the entry, but the entry is no longer
    // listed, so the second removal returns null.
    EXPECT_EQ(CallLogDatabase::RemoveEntry(removed.get()), nullptr);
}

TEST_F(CallLogDatabaseTest, CallsTheCapDropsAfterTheLoadAreAnnouncedBeforeTheyGo)
{
    AddPlatformCall({CallKind::Outgoing, u"platform", 0, 1});
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    // These 5000 calls, at -10 to -5009, and the platform call fill the history to exactly 5001,
    // so the next one added forces a drop. The listener is created after the filling to keep its
    // record to the two additions below.
    for (int i = 0; i < 5000; ++i)
        ASSERT_NE(CallLogDatabase::AddCall(MakeEntry({CallKind::Missed, u"x", -i - 10, 0}),
                                           CallLogDatabase::DuplicateCheck::Off),
                  nullptr);
    RecordingListener listener;

    // The call at +10 pushes out the one at -5009, which is the deletion the listener hears.
    const CallLogEntry* newest = CallLogDatabase::AddCall(MakeEntry({CallKind::Missed, u"newest", 10, 0}),
                                                          CallLogDatabase::DuplicateCheck::Off);
    // At -9000 this call is older than the rest of the full list, so the cap removes the new call
    // itself and AddCall returns null instead of a pointer to a destroyed entry.
    const CallLogEntry* tooOld = CallLogDatabase::AddCall(MakeEntry({CallKind::Missed, u"too old", -9000, 0}),
                                                          CallLogDatabase::DuplicateCheck::Off);

    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(tooOld, nullptr) << "a call older than the whole history does not stay";
    EXPECT_THAT(listener.heard, ElementsAre("deleted x"))
        << "the oldest went; the one never listed is not told";
    EXPECT_EQ(CallLogDatabase::Calls().size(), 5001u);
}

TEST_F(CallLogDatabaseTest, ListenersHearOnlyOnceTheHistoryIsLoaded)
{
    CountingListener listener;
    // Nothing is loaded yet, so the notification is swallowed; the same call after Init gets
    // through.
    CallLogListener::NotifyReloaded();
    EXPECT_EQ(listener.reloads, 0);
    AddPlatformCall({CallKind::Missed, u"5550101", -30, 0});
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    CallLogListener::NotifyReloaded();
    EXPECT_EQ(listener.reloads, 1);
}

TEST_F(CallLogDatabaseTest, ListenersEnterAndLeaveTheRegistryWithTheirLives)
{
    // The size is compared with this starting value, so listeners registered elsewhere do not
    // upset the test.
    const auto before = CallLogListener::Registry().size();
    {
        CountingListener first;
        auto second = std::make_unique<CountingListener>();
        EXPECT_TRUE(CallLogListener::Registry().contains(&first));
        EXPECT_TRUE(CallLogListener::Registry().contains(second.get()));
        // Destroying the second listener early shows that it leaves the registry at once, while
        // the first stays until the block ends.
        second.reset();
        EXPECT_EQ(CallLogListener::Registry().size(), before + 1);
    }
    EXPECT_EQ(CallLogListener::Registry().size(), before);
}

TEST_F(CallLogDatabaseTest, AListenerDestroyedByAnotherDuringAReloadIsNotTold)
{
    AddPlatformCall({CallKind::Missed, u"5550101", -30, 0});
    ASSERT_TRUE(CallLogDatabase::Init(nullptr));
    auto first = std::make_unique<CountingListener>();
    auto second = std::make_unique<CountingListener>();
    int told = 0;
    // Whichever is told first destroys the other.
    first->onReload = [&] {
        ++told;
        second.reset();
    };
    second->onReload = [&] {
        ++told;
        first.reset();
    };

    // The notification has to check that a listener is still registered before telling it; going
    // through a plain copy of the pointers would call a destroyed object.
    CallLogListener::NotifyReloaded();

    EXPECT_EQ(told, 1);
    // Exactly one of the two must survive: if both lived or both were gone, the two sides would
    // differ.
    EXPECT_EQ(first == nullptr, second != nullptr);
}

TEST_F(CallLogDatabaseTest, DurationsAreWholeSecondsAndNeverNegative)
{
    // Offsets are in FILETIME units of 100 nanoseconds. Part seconds are cut off, so one unit less
    // than a second gives 0. Hours appear only when needed and do not roll over into days: 90000
    // seconds is 25:00:00.
    const struct {
        const char* name;
        int64_t units;
        const char16_t* text;
        uint64_t seconds;
    } cases[] = {
        {"75 seconds", 75 * int64_t(kSecond), u"01:15", 75},
        {"an hour, two minutes and five seconds", 3725 * int64_t(kSecond), u"1:02:05", 3725},
        {"nearly a second", int64_t(kSecond) - 1, u"00:00", 0},
        {"a day and an hour", 25 * 3600 * int64_t(kSecond), u"25:00:00", 90000},
        {"an end before the start", -90 * int64_t(kSecond), u"00:00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallLogEntry entry;
        entry.StartTime = AsFileTime(kNow);
        // The sum is done in signed numbers so that the negative offset puts the end 90 seconds
        // before the start. Both the text and the seconds must then be zero rather than a huge
        // unsigned difference.
        entry.EndTime = AsFileTime(uint64_t(int64_t(kNow) + c.units));
        EXPECT_EQ(entry.FormatDuration(), c.text);
        EXPECT_EQ(entry.DurationSeconds(), c.seconds);
    }
}

TEST_F(CallLogDatabaseTest, TheStartTimeIsShownInLocalTime)
{
    // UTC is local time plus the bias, so -120 minutes puts local time two hours ahead of UTC.
    TIME_ZONE_INFORMATION zone{.Bias = -120};
    ASSERT_TRUE(SetTimeZoneInformation(&zone));
    const auto entry = MakeEntry({CallKind::Missed, u"5550101", 15 * 60, 0});
    EXPECT_EQ(entry->FormatStartTime(), FormatLocalTime(AsFileTime(kNow + 15 * 60 * kSecond)));
    EXPECT_NE(entry->FormatStartTime().find(u"12"), std::u16string::npos)
        << platform::ToUtf8(entry->FormatStartTime());
}
