// The platform phone application's windows that the program has taken over:
// up to kCapacity records, each the window, the procedure it had before and
// its kind. The subclass procedure removes records while other code walks the
// table, so every walk works on a copy and every change is made under the
// table's lock, which lives as long as the table.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/window.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

// What a window is to the phone application, which decides the page the
// program brings forward when the window tries to show itself.
enum class PhoneWindowKind : uint32_t {
    // A dialog with a dial pad (13 or more phone buttons).
    DialPad = 0,
    // The call log and the dial window.
    CallLog = 1,
    Shortcuts = 2,
    // A dialog with fewer than 13 phone buttons: the incoming call.
    CallDialog = 3,
    Main = 4,
};

struct PhoneWindowRecord {
    HWND window = 0;
    // The procedure the window had before the takeover; for another
    // process's window, the platform's token for it.
    WNDPROC procedure = nullptr;
    PhoneWindowKind kind = PhoneWindowKind::DialPad;
};

class PhoneWindowTable {
public:
    static constexpr size_t kCapacity = 20;

    // False when the window is recorded already or the table is full.
    bool Add(const PhoneWindowRecord& record);
    std::optional<PhoneWindowRecord> Find(HWND window) const;
    bool Contains(HWND window) const { return Find(window).has_value(); }
    std::optional<PhoneWindowRecord> Remove(HWND window);
    void SetProcedure(HWND window, WNDPROC procedure);
    std::vector<PhoneWindowRecord> Copy() const;
    // Empties the table and gives what it held.
    std::vector<PhoneWindowRecord> TakeAll();
    size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<PhoneWindowRecord> records_;
};
