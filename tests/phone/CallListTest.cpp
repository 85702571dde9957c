/*
 * Checks how a call list answers questions about its records and how it drops the ended ones. The
 * tests fill the public records vector directly with made-up handles, so no telephony is involved.
 * A conference parent is a record of its own in that vector, but the count and the searches pass
 * over it, and it has its own getter. Removal also has two side effects that the last test pins
 * down: it rewrites the changed flag and clears the dialed marks.
 */
#include "phone/CallList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The handles passed in must not be 0, because the table below uses 0 for "no call found".
CallRecord Record(HCALL call, CallState state, bool parent = false, bool dialed = false)
{
    CallRecord record;
    record.hCall = call;
    record.state = state;
    record.isConferenceParent = parent;
    record.wasDialed = dialed;
    return record;
}

} // namespace

TEST(CallListTest, QueriesSkipTheConferenceParentAndCountConferencedMembers)
{
    using enum CallState;
    struct Case {
        const char* name;
        std::vector<CallRecord> records;
        size_t count;
        bool allEnded;
        bool conference;
        HCALL anyCall;
    };
    // FindAnyCall goes by state before list position: a held 0x14 wins over a conferenced 0x10
    // that stands earlier, and so does a dialing one over a connected one. A conference takes two
    // Conferenced members, so one beside a held call is not enough even with a parent there. A
    // parent still marked Connected does not keep AllEnded from being true.
    const Case cases[] = {
        {.name = "empty", .records = {}, .count = 0, .allEnded = true, .conference = false, .anyCall = 0},
        {.name = "a conference of two",
         .records = {Record(0x10, Conferenced), Record(0x14, Conferenced), Record(0x18, Connected, true)},
         .count = 2,
         .allEnded = false,
         .conference = true,
         .anyCall = 0x10},
        {.name = "one conferenced member is no conference",
         .records = {Record(0x10, Conferenced), Record(0x14, OnHold),
                     Record(0x18, HoldPendingConference, true)},
         .count = 2,
         .allEnded = false,
         .conference = false,
         .anyCall = 0x14},
        {.name = "ended calls and an ended conference parent",
         .records = {Record(0x10, Ended), Record(0x18, Connected, true)},
         .count = 1,
         .allEnded = true,
         .conference = false,
         .anyCall = 0x10},
        {.name = "a call ended busy is not all ended",
         .records = {Record(0x10, Ended), Record(0x14, EndedBusy)},
         .count = 2,
         .allEnded = false,
         .conference = false,
         .anyCall = 0x10},
        {.name = "dialing is found before connected",
         .records = {Record(0x10, Connected), Record(0x14, Dialing), Record(0x18, Offering)},
         .count = 3,
         .allEnded = false,
         .conference = false,
         .anyCall = 0x14},
        {.name = "an offering or new call is no call to act on",
         .records = {Record(0x10, Offering), Record(0x14, New)},
         .count = 2,
         .allEnded = false,
         .conference = false,
         .anyCall = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallList list;
        list.records = c.records;
        EXPECT_EQ(list.Count(), c.count);
        EXPECT_EQ(list.AllEnded(), c.allEnded);
        EXPECT_EQ(list.IsConference(), c.conference);
        const CallRecord* any = list.FindAnyCall();
        // A null result is turned into 0 so that it compares with the table's "no call".
        EXPECT_EQ(any ? any->hCall : 0, c.anyCall);
    }
}

TEST(CallListTest, FindByStateSkipsTheExcludedRecordAndTheParent)
{
    CallList list;
    // The parent comes first and in the state searched for, so a search that did not skip it would
    // return 0x10.
    list.records = {Record(0x10, CallState::Connected, true), Record(0x14, CallState::Connected),
                    Record(0x18, CallState::Connected)};
    CallRecord* first = list.FindByState(CallState::Connected);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hCall, 0x14u);
    EXPECT_EQ(list.FindByState(CallState::Connected, first)->hCall, 0x18u);
    EXPECT_EQ(list.GetConferenceParent()->hCall, 0x10u);
    // The index is the position in records with the parent counted: 0x10, 0x14, 0x18 gives 2.
    EXPECT_EQ(list.IndexOf(0x18), 2);
    EXPECT_EQ(list.IndexOf(0x1C), -1);
}

TEST(CallListTest, RemoveEndedClearsDialedMarksAndSetsChangedOnlyWhenItErased)
{
    CallList list;
    // Set beforehand, so that the first removal, which erases nothing, is seen to reset it.
    list.changed = true;
    list.records = {Record(0x10, CallState::Connected, false, true)};
    EXPECT_TRUE(list.AnyDialed());
    list.RemoveEnded();
    EXPECT_FALSE(list.changed);
    EXPECT_FALSE(list.AnyDialed());
    ASSERT_EQ(list.records.size(), 1u);

    // Both kinds of ended call are erased here, although AllEnded does not count EndedBusy as
    // ended.
    list.records.push_back(Record(0x14, CallState::Ended));
    list.records.push_back(Record(0x18, CallState::EndedBusy));
    list.RemoveEnded();
    EXPECT_TRUE(list.changed);
    ASSERT_EQ(list.records.size(), 1u);
    EXPECT_EQ(list.records[0].hCall, 0x10u);
}
