#include "launchers/OptionLauncher.h"

#include "companion/MainWindowIdentity.h"
#include "companion/MainWindowLookup.h"
#include "launchers/LauncherCommandLine.h"
#include "platform/base/wstring.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view kTimeoutWord = u"-timeout";
// A longer time-out is taken for a mistake and not waited.
constexpr DWORD kLongestTimeout = 59999;
// After a start that gave no window, one more chance for it to appear.
constexpr DWORD kLateWindowWait = 1000;

struct WordRequest {
    std::u16string_view word;
    UINT message;
    WPARAM wParam;
};

// The requests for a running program only.
constexpr WordRequest kWordRequests[] = {
    {u"-wakeup", kMessageWakeUp, 0},
    {u"-rmc", kMessageReminderCount, kReminderMissedCalls},
    {u"-rum", kMessageReminderCount, kReminderUnreadMessages},
};

HWND FindRunningMainWindow()
{
    return FindWindowW(kMainWindowClass, kMainWindowTitle);
}

void WaitForTimeout(std::u16string_view word)
{
    const DWORD milliseconds = DWORD(_wtoi(std::u16string(word).c_str()));
    if (milliseconds >= 1 && milliseconds <= kLongestTimeout)
        Sleep(milliseconds);
}

// True when the word was a request for a running program, handled or not.
bool HandleWordRequest(std::u16string_view word)
{
    for (const WordRequest& request : kWordRequests) {
        if (word != request.word)
            continue;
        if (const HWND window = FindRunningMainWindow())
            SendMessageW(window, request.message, request.wParam, 0);
        return true;
    }
    return false;
}

HWND FindOrStartProgram()
{
    if (const HWND window = FindRunningMainWindow())
        return window;
    if (const HWND window = FindOrStartMainWindow())
        return window;
    Sleep(kLateWindowWait);
    return FindRunningMainWindow();
}

void SendPhoneLink(HWND window, std::u16string_view link)
{
    // The receiver reads the link with its terminator.
    std::u16string text(link);
    COPYDATASTRUCT data{.dwData = kCopyDataPhoneLink,
                        .cbData = DWORD((text.size() + 1) * sizeof(WCHAR)),
                        .lpData = text.data()};
    SendMessageW(window, WM_COPYDATA, 0, LPARAM(&data));
}

void BringForward(HWND window)
{
    // Bit 0 brings the window's owned windows forward with it.
    if (window)
        SetForegroundWindow(window | 1);
}

void Forward(const LauncherCommandLine& command)
{
    if (!command.empty()) {
        const auto words = command.LeadingWords();
        if (words.size() == 2 && words[0] == kTimeoutWord)
            WaitForTimeout(words[1]);
        else if (words.size() == 1 && HandleWordRequest(words[0]))
            return;
    }
    const HWND window = FindOrStartProgram();
    if (window) {
        if (command.empty())
            SendMessageW(window, kMainWindowOpenPage + kPhoneKeyPageOffset, 0, 0);
        else if (const auto link = command.PhoneLink())
            SendPhoneLink(window, *link);
    }
    BringForward(window);
}

} // namespace

int OptionLauncherMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    try {
        Forward(LauncherCommandLine(commandLine ? std::u16string_view(commandLine) : std::u16string_view()));
    } catch (...) {
        // The launcher reports nothing; the request is lost as it would be
        // without the program.
    }
    return 0;
}
