// Reaching the main window from anywhere in the program: code that runs
// before or after the main window exists, and other threads, send or post it
// the program's private messages. When the window is missing, the program is
// started from its stored folder (FindOrStartMainWindow); without a window
// the message is dropped. Also the direct start of the launcher that brings
// the program back. Any thread may call these.
#pragma once

#include "companion/MainWindowIdentity.h"
#include "companion/MainWindowLookup.h"
#include "platform/base/types.h"

inline constexpr WCHAR kLauncherPath[] = u"\\Windows\\TolvarNotify.exe";

enum class MessageDelivery { Post, Send };

// Sends or posts kMainWindowOpenPage + offset, then brings the window and the
// windows it owns forward.
void ActivateMainWindow(int offset, MessageDelivery delivery);
void PostToMainWindow(UINT message, MessageDelivery delivery);
void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery);

// Starts the launcher with "-timeout" and the milliseconds (without any
// command line for 0) and gives it up to 2 seconds to finish. Failures are
// not reported.
void RunHelperWithTimeout(DWORD milliseconds);
