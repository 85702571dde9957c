// The device's SIM as a device-wide service: one card, held by the device
// service and kept in the device's state folder, so that every process of the
// device and the tools see one phone book. The phone book has a size and may
// have holes; its entries count from 1. The card can be taken out and put
// back: while it is out, the phone book cannot be reached, but it is kept.
//
// Every change of an entry, whoever makes it, is told to every watch, with
// the platform's notification codes (stored, deleted).
//
// Results are ERROR_SUCCESS or a Win32 error code: ERROR_DEVICE_NOT_CONNECTED
// while no card is in, ERROR_INVALID_INDEX for an index outside the phone
// book, ERROR_NOT_FOUND for an empty entry.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The longest number and text an entry holds, in UTF-16 units.
inline constexpr size_t kSimEntryTextUnits = 256;
// The phone book of a new card.
inline constexpr DWORD kDefaultSimPhoneBookSize = 250;

inline constexpr DWORD kSimEntryStored = 0x104;
inline constexpr DWORD kSimEntryDeleted = 0x105;

struct SimEntry {
    DWORD index = 0;
    std::u16string number;
    DWORD addressType = 0;
    DWORD numberingPlan = 0;
    std::u16string text;

    friend bool operator==(const SimEntry&, const SimEntry&) = default;
};

// One change as a watch hears it: the notification code and the entry's
// index.
struct SimChange {
    DWORD code = 0;
    DWORD index = 0;

    friend bool operator==(const SimChange&, const SimChange&) = default;
};

// Runs with the service's lock held: it must only queue or post the change.
using SimChangeSink = std::function<void(const SimChange& change)>;

class SimService {
public:
    virtual ~SimService() = default;

    virtual DWORD PhoneBookStatus(DWORD& used, DWORD& total) = 0;
    virtual DWORD ReadEntry(DWORD index, SimEntry& entry) = 0;
    // Stores the entry at its index, over what was there; a number or text
    // longer than an entry holds is ERROR_INVALID_PARAMETER.
    virtual DWORD WriteEntry(const SimEntry& entry) = 0;
    virtual DWORD DeleteEntry(DWORD index) = 0;

    // The card as the device keeps it, whether it is in or not: every entry
    // in index order, the phone book's size and whether the card is in.
    virtual DWORD Card(std::vector<SimEntry>& entries, DWORD& size, bool& inserted) = 0;
    // A phone book of another size; the entries beyond it are deleted.
    virtual DWORD SetSize(DWORD size) = 0;
    virtual DWORD SetInserted(bool inserted) = 0;

    // watch is the caller's own number for it.
    virtual DWORD Watch(DWORD watch, SimChangeSink sink) = 0;
    virtual DWORD Unwatch(DWORD watch) = 0;
};

} // namespace platform
