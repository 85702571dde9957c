#include "companion/MainWindowLookup.h"

#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/window.h"

#include <atomic>
#include <string>

namespace {

constexpr std::u16string_view kProgramFile = u"\\Tolvar.exe";
constexpr DWORD kProgramStartWait = 5000;
// After the start, time for the program to make its main window.
constexpr DWORD kMainWindowWait = 500;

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
    if (!ReadAppPath(folder) || g_startingProgram.exchange(true))
        return 0;
    StartProgram(folder);
    const HWND window = FindMainWindow();
    g_startingProgram = false;
    return window;
}
