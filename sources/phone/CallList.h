// The calls the line knows, in order of arrival, with a flag that tells the
// screens something they show has changed, and the handles of calls that are
// not voice calls and so are not followed. One list for the program; whoever
// reads or changes it holds the call-list lock (TapiLine).
#pragma once

#include "phone/CallRecord.h"

#include <set>
#include <vector>

class CallList {
public:
    static CallList& Instance();

    // Records, less the conference parent.
    size_t Count() const;
    // Empty, or every record but the conference parent in state Ended (one
    // ended busy makes it false).
    bool AllEnded() const;
    bool AnyDialed() const;
    // Two or more records are conferenced.
    bool IsConference() const;
    // The first record in state that is neither the conference parent nor
    // excluded; null when there is none.
    CallRecord* FindByState(CallState state, const CallRecord* excluded = nullptr);
    CallRecord* GetConferenceParent();
    // The first record dialing, connected, on hold, conferenced, ended or
    // ended busy, tried in that order.
    CallRecord* FindAnyCall();
    // -1 when no record has the handle.
    int IndexOf(HCALL call) const;
    CallRecord* Find(HCALL call);
    // Clears changed and every wasDialed, then erases the ended records,
    // setting changed again when it erased one.
    void RemoveEnded();

    bool changed = false;
    std::vector<CallRecord> records;
    std::set<HCALL> ignoredCalls;
};
