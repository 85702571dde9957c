// Writes every call the phone application followed into the platform's call
// log, a record of the call-log database in \pim.vol, when the call ends: its
// start (when it was offered or dialled), its end, whether it was missed,
// answered or outgoing, the number and the network's caller name. Only calls
// that reached a party are calls: the network's conference call joins calls
// that are logged each on its own, and a call that ends at its dial tone,
// such as the consultation call a conference is set up with and never
// dialled, reached nobody.
#pragma once

#include "platform/base/types.h"
#include "platform/tapi/tapi.h"

#include <map>
#include <string>

class CallLogWriter {
public:
    // A state the line reported for the call.
    void OnCallState(HCALL call, DWORD state);
    // The number of a call it follows, as last read; empty for another.
    std::u16string NumberOf(HCALL call) const;

private:
    struct Call {
        uint64_t start = 0;
        DWORD origin = 0;
        bool connected = false;
        // It was offered or dialled.
        bool placed = false;
        std::u16string number;
        std::u16string name;
    };

    // Takes the number and the caller name as the network knows them now.
    static void ReadCallInfo(HCALL call, Call& into);
    static void Write(const Call& call);

    std::map<HCALL, Call> calls_;
};
