// The program's entry and its two start-up stages, the message loop of the
// one UI thread, the orderly shut-down and the restart after a failure. The
// program runs as a single instance: a second start brings the running one
// forward on its call-button page and ends, and one started while another
// copy is still starting ends at once. Each shut-down step runs only
// when its set-up step ran in this process, so a second copy or a start-up
// that stopped early closes only what it opened.
#pragma once

#include "platform/base/types.h"

#include <cstdint>

// Returns the wParam of the WM_QUIT that ended the loop, or -1 after a
// failure.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

// Start-up stage 1; ends with stage 2 and returns its result.
bool InitApplication(HINSTANCE instance, int show);
// Start-up stage 2: DirectDraw, the frame and the main window, the platform
// phone application's windows, the contacts object model, the incoming-call
// window, the wake-up notification, the rule event and the key aliases.
bool InitInstance();
// Loads the skin named by the "Theme" setting from the program's skins
// folder, or another usable one, and keeps the setting in step with what
// loaded; shows the skin failure message box when none loads.
bool LoadTheme();
// Initialises the TAPI line with the main window's hooks and prepares the
// TAPI phone wrapper.
bool InitTapi();
// After a failure: records the time in "Ct" and starts the launcher that
// restarts the program, unless the previous failure was at most 120 s ago.
void RestartAfterFailure();

inline constexpr WCHAR kFailureTimeValue[] = u"Ct";
// The launcher waits this long before it starts the program again.
inline constexpr DWORD kRestartDelayMs = 3000;
// In 100-ns units: a failure within 120 s of the previous one starts nothing.
inline constexpr uint64_t kRestartQuietPeriod = 1'200'000'000;
