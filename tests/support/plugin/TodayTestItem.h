// A small Today item library for the tests of the shell's Today host. Each
// item is named after its subkey of the Today items; what it does and what
// reached it are values of HKLM "Software\TodayTestItem\<name>", where a test
// in another process reads them. The library counts its loads and unloads
// in "Attached" and "Detached" of HKLM "Software\TodayTestItem".
#pragma once

#include "platform/windows/message.h"

inline constexpr char16_t kTodayTestKey[] = u"Software\\TodayTestItem";
inline constexpr char16_t kTodayTestClass[] = u"TodayTestItem";

// DWORD "Mode" of the item's values: what its entry does.
enum class TodayTestMode : DWORD {
    Window,
    NoWindow,
    // Turns its own item off (and broadcasts that) inside the entry, then
    // answers null.
    DisableItself,
};

// Sent to an item window, which asks its host and answers what the host
// said: wParam the TODAYCOLOR_ id.
inline constexpr UINT kTestAskColour = WM_APP + 1;
// The background the host paints behind a tall strip of the item, from its
// top-left, as RGB: -1 when the host did not paint, -2 when the strip's first
// and last rows differ.
inline constexpr UINT kTestAskWatermark = WM_APP + 2;
