// What the in-call screen shows of the line's calls (element 2 under the
// in-call page): at most two entries, the primary call and one second call,
// with their callers, contacts, photos, states and times. It draws nothing
// itself; its one child, the call information view, draws the screen from
// these entries. It also runs the clock that makes the call time tick and
// writes the state lines of the screen and of the pages' call strip.
//
// The entries belong to the user-interface thread. Rebuild runs with the
// call-list lock held; the state texts take the lock themselves for what
// they read of the call list.
#pragma once

#include "data/ContactsListener.h"
#include "screens/phone/incall/CallEntry.h"
#include "screens/phone/incall/InCallPageHost.h"
#include "screens/phone/incall/InCallStatus.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <string>
#include <vector>

class CallInfoView;
class CallList;
class CallRecord;

class CallListPage : public SkinElement, private ContactsListener {
public:
    static constexpr int kElementId = 2;
    // The frame timer that makes the call time tick.
    static constexpr UINT_PTR kClockTimerId = 10;
    static constexpr UINT kClockPeriodMs = 240;

    // The in-call page that holds the list, and the frame around it.
    CallListPage(InCallStatus& calls, InCallPageHost& host);
    ~CallListPage() override;

    CallInfoView& view() const;
    const std::vector<CallEntry>& entries() const { return entries_; }
    int primaryIndex() const { return primaryIndex_; }
    int secondIndex() const { return secondIndex_; }
    // The clock timer's id; 0 while it does not run.
    UINT_PTR clockTimer() const { return clockTimer_; }

    // The primary call (the first dialing, else connected, held, conferenced,
    // ended, ended busy) and the first other connected, else held, else
    // conferenced call keep or get their entries; every other entry goes.
    void Rebuild(CallList& list);
    // Makes or refreshes the entry of one call. The contact is looked up,
    // and its photos made, only while the entry has none.
    void UpdateEntry(const CallRecord& record);
    // -1 when no entry has the handle.
    int FindEntry(HCALL call) const;
    // Clears what the view keeps of the calls, with clearEntries the entries
    // too, and stops the clock.
    void Reset(bool clearEntries);
    // The busy calls are shown as ended, with the view's buttons off.
    void MarkBusyEnded();
    // Starts the clock unless it runs, and the view's touch lock: at once
    // for a call taken from the incoming-call screen, else after the
    // countdown.
    void StartClock(bool fromIncoming);

    // The running time of a connected call; "00:00" for a call that never
    // connected and for a handle without an entry.
    std::u16string GetDurationText(HCALL call) const;
    // A span of 100-ns units as the call log writes a call's length.
    static std::u16string FormatDuration(const FILETIME& span);
    std::u16string GetStateText(const CallEntry& entry) const;
    // The first entry's state text; empty without entries.
    std::u16string GetTitleText() const;
    // Whether the entries' texts moved since the last look: the clock ticks
    // several times a second, their running times once.
    bool TakeClockChange();

private:
    void OnContactDeleted(ContactRecord& contact) override;
    void OnContactsReloaded() override;
    std::u16string StateTextOf(const CallEntry& entry, CallState state) const;

    int primaryIndex_ = -1;
    int secondIndex_ = -1;
    std::vector<CallEntry> entries_;
    UINT_PTR clockTimer_ = 0;
    // The entries' texts at the last look.
    std::u16string shownClock_;
};
