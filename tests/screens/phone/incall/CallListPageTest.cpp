/*
 * Call records go into the shared CallList, Rebuild turns them into the page's entries, and the
 * tests read back the entries, the primary and second index and the texts made from them. Contacts
 * come from the contacts database and are matched to an entry by number. The list outlives a
 * single table row, so the table tests replace it before each row. A change to a record or a
 * contact is followed by another Rebuild, except where a test checks what happens without one.
 */
#include "screens/phone/incall/InCallTest.h"

#include "data/ContactsListener.h"

#include <vector>

namespace {

using CallListPageTest = InCallTest;

// Calls that are neither primary nor second get no entry. With Dialing 10, OnHold 20 and Connected
// 30, call 10 is primary and the connected call 30 is preferred to the held one, so 20 is left
// out.
TEST_F(CallListPageTest, ThePrimaryCallAndOneSecondCallGetEntries)
{
    using enum CallState;
    // The expected handles must be given in ascending order, since the result is sorted before it
    // is compared.
    struct Case {
        const char* name;
        std::vector<CallState> states;
        // Handles are 10, 20, 30, ... in list order.
        std::vector<HCALL> entries;
    };
    // In the row with Dialing, Ended, OnHold, OnHold the ended call 20 is passed over, and of the
    // two held calls the earlier one, 30, is taken.
    const Case cases[] = {
        {"one call", {Connected}, {10}},
        {"dialing comes first", {Connected, Dialing}, {10, 20}},
        {"three calls: the first connected besides the primary", {Dialing, OnHold, Connected}, {10, 30}},
        {"else the first held", {Dialing, Ended, OnHold, OnHold}, {10, 30}},
        {"else the first conferenced", {Connected, Conferenced, Conferenced}, {10, 20}},
        {"a call held before the primary one", {OnHold, Connected}, {10, 20}},
        {"only one second call", {OnHold, Connected, OnHold}, {10, 20}},
        {"no call", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallList::Instance() = CallList();
        HCALL handle = 10;
        for (const CallState state : c.states) {
            // The last digit follows the handle, so the numbers differ within a row: handle 10
            // gets 5551 and handle 30 gets 5553.
            AddRecord(handle, state, u"555" + std::u16string(1, char16_t(u'0' + handle / 10)));
            handle += 10;
        }
        Rebuild();
        std::vector<HCALL> entries;
        for (const CallEntry& entry : page_->entries())
            entries.push_back(entry.callHandle);
        // Which calls have entries matters here, not the order the page keeps them in.
        std::ranges::sort(entries);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(page_->primaryIndex() >= 0, !c.entries.empty());
        EXPECT_EQ(page_->secondIndex() >= 0, c.entries.size() == 2);
    }
}

TEST_F(CallListPageTest, AnEntryLeavesOnceItsCallIsNeitherPrimaryNorSecond)
{
    AddRecord(10, CallState::Connected, u"111");
    AddRecord(20, CallState::OnHold, u"222");
    Rebuild();
    ASSERT_EQ(page_->entries().size(), 2u);
    // Call 10 was primary and 20 second. With the record of 10 gone, the held call moves up to
    // primary at index 0 and no second call remains, which reads as -1.
    CallList::Instance().records.erase(CallList::Instance().records.begin());
    Rebuild();
    ASSERT_EQ(page_->entries().size(), 1u);
    EXPECT_EQ(page_->entries().front().callHandle, 20u);
    EXPECT_EQ(page_->primaryIndex(), 0);
    EXPECT_EQ(page_->secondIndex(), -1);
}

TEST_F(CallListPageTest, StateTextsGiveTheStateAndTheCallsTime)
{
    using enum CallState;
    // A running call takes its time from connectedSecondsAgo, an ended one from the length stored
    // in its record.
    struct Case {
        const char* name;
        CallState state;
        std::optional<uint64_t> connectedSecondsAgo;
        uint64_t storedSeconds;
        std::u16string text;
    };
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so 1:02:05. 90000 seconds are 25 hours:
    // the hours run on past 24 instead of starting over.
    const Case cases[] = {
        {"dialing", Dialing, {}, 0, u"Dialing..."},
        {"connected for 62 seconds", Connected, 62, 0, u"Connected 01:02"},
        {"connected for over an hour", Connected, 3725, 0, u"Connected 1:02:05"},
        {"connected for a day and an hour", Connected, 90000, 0, u"Connected 25:00:00"},
        {"connected without a connect time", Connected, {}, 0, u"Connected 00:00"},
        {"on hold", OnHold, 62, 0, u"On hold (01:02)"},
        {"ended with its length", Ended, {}, 3725, u"Call ended (1:02:05)"},
        {"ended a day-long call", Ended, {}, 90000, u"Call ended (25:00:00)"},
        {"ended without connecting", Ended, {}, 0, u"Call ended"},
        {"busy", EndedBusy, {}, 0, u"Busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallList::Instance() = CallList();
        CallRecord& record = AddRecord(10, c.state, u"111", c.connectedSecondsAgo);
        const uint64_t stored = c.storedSeconds * kSecond;
        // The low 32 bits go first and the high 32 bits second, so a length too large for one
        // DWORD keeps its upper part.
        record.duration = {DWORD(stored), DWORD(stored >> 32)};
        Rebuild();
        ASSERT_EQ(page_->entries().size(), 1u);
        EXPECT_EQ(page_->GetStateText(page_->entries().front()), c.text);
        // The one entry is also the primary call, whose state text serves as the title.
        EXPECT_EQ(page_->GetTitleText(), c.text);
        if (c.state == OnHold) {
            // Never a primary call, a call held for a conference reads as held.
            const CallEntry pending{.callHandle = 10, .state = HoldPendingConference};
            // This entry is built by hand with just a handle and a state, so the time 01:02 has to
            // be found through handle 10.
            EXPECT_EQ(page_->GetStateText(pending), c.text);
        }
    }
    EXPECT_EQ(page_->GetDurationText(99), u"00:00") << "no entry";
}

TEST_F(CallListPageTest, AConferencedCallAloneTakesItsConferencesState)
{
    using enum CallState;
    // An empty parent means that no conference call is put in the list.
    struct Case {
        const char* name;
        std::vector<CallState> members;
        std::optional<CallState> parent;
        std::u16string text;
    };
    // Two members read as a conference although the parent is merely connected. A single member
    // takes over the parent's state, and without a parent it keeps its own.
    const Case cases[] = {
        {"a conference", {Conferenced, Conferenced}, Connected, u"Conference (01:02)"},
        {"left alone, the conference held", {Conferenced}, OnHold, u"On hold (01:02)"},
        {"left alone, the conference connected", {Conferenced}, Connected, u"Connected 01:02"},
        {"left alone, the conference conferenced", {Conferenced}, Conferenced, u"Conference (01:02)"},
        {"no conference call", {Conferenced}, {}, u"Conference (01:02)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallList::Instance() = CallList();
        // Parent and members are all connected for 62 seconds, so the time is 01:02 whichever
        // record it comes from, and the rows differ by the state alone.
        if (c.parent)
            AddRecord(5, *c.parent, u"", 62).isConferenceParent = true;
        HCALL handle = 10;
        for (const CallState state : c.members)
            AddRecord(handle++, state, u"111", 62);
        Rebuild();
        ASSERT_FALSE(page_->entries().empty());
        EXPECT_EQ(page_->GetStateText(page_->entries().front()), c.text);
    }
}

TEST_F(CallListPageTest, ACallerWithoutANumberKeepsTheUnknownTextAndGetsNoContact)
{
    // The pattern turns 555123 into 555-123 for display, while the contact is still found by the
    // plain digits.
    PhoneNumber::SetPatterns({u"xxx-xxx"});
    AddContact(u"Anna Berg", u"555123");
    AddRecord(10, CallState::Connected, u"Unknown number");
    AddRecord(20, CallState::OnHold, u"555123");
    Rebuild();
    ASSERT_EQ(page_->entries().size(), 2u);
    const CallEntry& unknown = page_->entries()[size_t(page_->FindEntry(10))];
    EXPECT_EQ(unknown.displayText, u"Unknown number");
    EXPECT_EQ(unknown.contact, nullptr);
    const CallEntry& known = page_->entries()[size_t(page_->FindEntry(20))];
    EXPECT_EQ(known.displayText, u"555-123") << "formatted by the patterns";
    ASSERT_NE(known.contact, nullptr);
    EXPECT_EQ(std::u16string(known.contact->fileAs.view()), u"Anna Berg");
}

TEST_F(CallListPageTest, TheContactIsMatchedOncePerEntry)
{
    ContactRecord& anna = AddContact(u"Anna Berg", u"555123");
    AddRecord(10, CallState::Dialing, u"555123");
    Rebuild();
    ASSERT_EQ(page_->entries().front().contact, &anna);
    // A second contact with the number would win a new match.
    ContactRecord& later = AddContact(u"Later", u"555123", -20);
    // The state changes but the handle stays, so the rebuild has to keep the entry and the contact
    // it already holds.
    CallList::Instance().records.front().state = CallState::Connected;
    Rebuild();
    EXPECT_EQ(page_->entries().front().contact, &anna);
    // Two distinct records make the check above mean something: it could not tell a kept contact
    // from a new match if both were one object.
    EXPECT_NE(&later, &anna);
}

TEST_F(CallListPageTest, AContactDeletedDuringTheCallLeavesNoPointerBehind)
{
    AddContact(u"Anna Berg", u"555123", -10);
    AddRecord(10, CallState::Connected, u"555123", 5);
    Rebuild();
    ASSERT_NE(page_->entries().front().contact, nullptr);
    {
        // RemoveFromMap hands over ownership, so the record is still alive while the listeners are
        // told and is freed at the end of this block. A pointer kept past that point would dangle.
        std::unique_ptr<ContactRecord> gone = ContactsDatabase::RemoveFromMap(-10);
        ASSERT_NE(gone, nullptr);
        ContactsListener::NotifyDeleted(*gone);
    }
    // No Rebuild has run since the deletion, so the notification itself must have cleared the
    // pointer.
    EXPECT_EQ(page_->entries().front().contact, nullptr);
    // The caller display reads the entry: freed memory would show here
    // under the address sanitizer.
    Paint();
    Rebuild();
    EXPECT_EQ(page_->entries().front().contact, nullptr) << "no contact has the number now";

    // An entry that holds a contact keeps it, but one without a contact is matched again at each
    // of these rebuilds, which is how the new record is found.
    ContactRecord& again = AddContact(u"Anna New", u"555123", -11);
    Rebuild();
    EXPECT_EQ(page_->entries().front().contact, &again) << "the next rebuild matches anew";
}

TEST_F(CallListPageTest, BusyCallsAreMarkedEndedAndResetCanKeepOrClearTheEntries)
{
    AddRecord(10, CallState::EndedBusy, u"111");
    Rebuild();
    // This changes the entry in place, without a Rebuild. The title then turns from busy to ended,
    // with no time because the call has no length.
    page_->MarkBusyEnded();
    EXPECT_EQ(page_->entries().front().state, CallState::Ended);
    EXPECT_EQ(page_->GetTitleText(), u"Call ended");
    // Reset(false) leaves the entry there, while Reset(true) removes it and with it the title.
    page_->Reset(false);
    EXPECT_EQ(page_->entries().size(), 1u);
    page_->Reset(true);
    EXPECT_TRUE(page_->entries().empty());
    EXPECT_EQ(page_->GetTitleText(), u"");
}

} // namespace
