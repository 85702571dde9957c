#include "phone/MainWindowMessages.h"

#include "phone/ShellIntegration.h"
#include "platform/base/format.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <string>

namespace {

constexpr std::u16string_view kProgramFile = u"\\Tolvar.exe";
constexpr DWORD kProgramStartWait = 5000;
// After the start, time for the program to make its main window.
constexpr DWORD kMainWindowWait = 500;
constexpr DWORD kLauncherWait = 2000;

// Set by the thread that is starting the program, so that no lookup starts
// it a second time meanwhile; the registry-state callbacks reach the main
// window from other threads.
std::atomic<bool> g_startingProgram = false;
platform::ProcessState::Holder g_startingProgramReset([] { g_startingProgram = false; });

void StartProgram(const std::u16string& folder)
{
    const std::u16string program = folder + std::u16string(kProgramFile);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &started))
        return;
    WaitForSingleObject(started.hProcess, kProgramStartWait);
    Sleep(kMainWindowWait);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery)
{
    if (delivery == MessageDelivery::Send)
        SendMessageW(window, message, wParam, lParam);
    else
        PostMessageW(window, message, wParam, lParam);
}

} // namespace

HWND FindMainWindow()
{
    return FindWindowW(kMainWindowClass, nullptr);
}

HWND FindOrStartMainWindow()
{
    if (const HWND window = FindMainWindow())
        return window;
    std::u16string folder;
    if (!GetAppPath(folder) || g_startingProgram.exchange(true))
        return 0;
    StartProgram(folder);
    const HWND window = FindMainWindow();
    g_startingProgram = false;
    return window;
}

void ActivateMainWindow(int offset, MessageDelivery delivery)
{
    const HWND window = FindOrStartMainWindow();
    if (!window)
        return;
    Deliver(window, kMainWindowOpenPage + UINT(offset), 0, 0, delivery);
    SetForegroundWindow(window | 1);
}

void PostToMainWindow(UINT message, MessageDelivery delivery)
{
    SendToMainWindow(message, 0, 0, delivery);
}

void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery)
{
    if (const HWND window = FindOrStartMainWindow())
        Deliver(window, message, wParam, lParam, delivery);
}

void RunHelperWithTimeout(DWORD milliseconds)
{
    std::u16string commandLine = milliseconds ? platform::Format(u"-timeout %d", int(milliseconds)) : u"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(kLauncherPath, milliseconds ? commandLine.data() : nullptr, nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, nullptr, &started))
        return;
    WaitForSingleObject(started.hProcess, kLauncherWait);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}
