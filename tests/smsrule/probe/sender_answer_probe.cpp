// The main program as the message rule plug-in meets it: a hidden window of
// class "QLTolvar" and the auto-reset event "EventTolvarSMSFix". Installed as
// a program named Tolvar.exe, so that the plug-in reads its answers out of
// this process. Each WM_COPYDATA it gets is written, before it is answered,
// under HKCU "Software\SenderAnswerProbe": "Kind", "WParam", "Size",
// "Request" (the data's bytes) and "Count". How it answers is read from the
// same key at each request: "Mode" 0 leaves the event alone, 1 sets it with
// data 0, 2 copies the bytes of "Answer" (as they are, terminated or not) to
// the start of a buffer of its own and sets the event with the buffer's
// address, 3 hangs: the request is never answered, nor is anything after
// it. Once it is up it sets the named event "SenderAnswerProbeUp" and
// runs its message loop until it is ended.
#include "companion/MainWindowIdentity.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr WCHAR kKey[] = u"Software\\SenderAnswerProbe";

// The program's answer buffer is 8192 bytes; the margin behind it holds
// zeros, which a reader that stays within the answer never reaches.
std::array<BYTE, 8192 + 64> g_answer{};
HANDLE g_event = 0;

void WriteNumber(HKEY key, LPCWSTR name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

DWORD ReadNumber(HKEY key, LPCWSTR name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    return value;
}

void Answer(HKEY key)
{
    const DWORD mode = ReadNumber(key, u"Mode");
    if (mode == 0)
        return;
    if (mode == 3) {
        const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        WaitForSingleObject(never, INFINITE);
    }
    DWORD_PTR address = 0;
    if (mode == 2) {
        DWORD size = 0;
        RegQueryValueExW(key, u"Answer", nullptr, nullptr, nullptr, &size);
        std::vector<BYTE> answer(size);
        RegQueryValueExW(key, u"Answer", nullptr, nullptr, answer.data(), &size);
        g_answer.fill(0);
        std::copy_n(answer.begin(), std::min<size_t>(answer.size(), 8192), g_answer.begin());
        address = DWORD_PTR(g_answer.data());
    }
    SetEventData(g_event, address);
    SetEvent(g_event);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return DefWindowProcW(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    HKEY key = 0;
    if (!data ||
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    WriteNumber(key, u"Kind", DWORD(data->dwData));
    WriteNumber(key, u"WParam", DWORD(wParam));
    WriteNumber(key, u"Size", data->cbData);
    RegSetValueExW(key, u"Request", 0, REG_BINARY, static_cast<const BYTE*>(data->lpData), data->cbData);
    WriteNumber(key, u"Count", ReadNumber(key, u"Count") + 1);
    if (data->dwData == kCopyDataSenderLookup)
        Answer(key);
    RegCloseKey(key);
    return 0;
}

} // namespace

int main()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"QLTolvar";
    if (!RegisterClassW(&windowClass))
        return 1;
    g_event = CreateEventW(nullptr, FALSE, FALSE, u"EventTolvarSMSFix");
    const HWND window = CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    if (!window || !g_event)
        return 1;
    const HANDLE up = CreateEventW(nullptr, TRUE, FALSE, u"SenderAnswerProbeUp");
    SetEvent(up);
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    CloseHandle(up);
    CloseHandle(g_event);
    return 0;
}
