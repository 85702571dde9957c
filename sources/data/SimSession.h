// One connection to the SIM Manager, reached through the cellular library's
// ordinals as the device exports them, closed when the session goes. A
// session that could not be opened refuses every call.
#pragma once

#include "platform/loader/loader.h"
#include "platform/sim/sim.h"

#include <algorithm>

#include <string>
#include <string_view>

class SimSession {
public:
    // A plain connection, told of no change.
    SimSession();
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    bool open() const { return sim_ != 0; }

    // Of the SIM's own phone book.
    bool Status(DWORD& used, DWORD& total);
    // A zeroed entry of the right size: what Read fills and Write takes.
    static SIMPHONEBOOKENTRY EmptyEntry();
    bool Read(DWORD index, SIMPHONEBOOKENTRY& entry);
    bool Write(DWORD index, SIMPHONEBOOKENTRY& entry);
    bool Delete(DWORD index);

    // A connection whose card notifications go to callback, which the SIM
    // Manager calls on a thread of its own; 0 when it cannot be opened. It
    // stays open until Close.
    static HSIM OpenWatch(SIMCALLBACK callback);
    static void Close(HSIM sim);

private:
    HMODULE library_ = 0;
    HSIM sim_ = 0;
};

// The text of an entry's array: up to its terminator, or the whole array when
// it has none.
template <size_t N> std::u16string EntryText(const WCHAR (&units)[N])
{
    return std::u16string(units, std::find(units, units + N, u'\0'));
}

// Writes at most one unit less than the array holds, so that the terminator
// always fits, and zeroes the rest.
template <size_t N> void SetEntryText(WCHAR (&units)[N], std::u16string_view text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::char_traits<char16_t>::copy(units, text.data(), length);
    std::char_traits<char16_t>::assign(units + length, N - length, u'\0');
}
