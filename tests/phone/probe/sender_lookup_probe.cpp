// The message rule plug-in's side of the main window's WM_COPYDATA requests,
// for tests: it sends one request to the window of class "QLTolvar" titled
// "Tolvar" and prints what came of it.
//
//   sender_lookup_probe request NAME NUMBER SUBJECT
//       sends data kind kCopyDataSenderLookup with the fields as the plug-in formats them
//   sender_lookup_probe send KIND TEXT [BYTES | null] [await]
//       sends TEXT with its terminator as data kind KIND; BYTES gives cbData
//       instead (the text is padded with zeros when BYTES is longer), null
//       sends no data pointer with the text's size; with await it waits for
//       the answer as after a request
//
// It prints "sent RESULT" once the send was answered ("sent none" when there
// is no window). After a request it then waits up to 5000 ms on the event
// "EventTolvarSMSFix" and prints "wait RESULT" and "data 0" or "data set";
// with data set it reads the answer out of the window's process at the
// address the event carries and prints "answer TEXT" (UTF-8), or "unread
// ERROR" when the read failed. Arguments are UTF-8. The device is the one
// TOLVAR_DEVICE_ROOT names, reached through its device service.
#include "companion/MainWindowIdentity.h"
#include "platform/base/errors.h"
#include "platform/base/format.h"
#include "platform/base/wstring.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kAnswerWaitMs = 5000;
constexpr DWORD kAnswerBytes = 8192;

void Print(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void ReadAnswer(HWND window, DWORD_PTR address)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(0, FALSE, processId);
    std::vector<char16_t> answer(kAnswerBytes / sizeof(char16_t), u'\0');
    DWORD read = 0;
    if (!process ||
        !ReadProcessMemory(process, reinterpret_cast<LPCVOID>(address), answer.data(), kAnswerBytes, &read)) {
        Print("unread " + std::to_string(GetLastError()));
    } else {
        const auto end = std::find(answer.begin(), answer.begin() + read / sizeof(char16_t), u'\0');
        Print("answer " + platform::ToUtf8(std::u16string(answer.begin(), end)));
    }
    if (process)
        CloseHandle(process);
}

void AwaitAnswer(HWND window)
{
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"EventTolvarSMSFix");
    Print("wait " + std::to_string(WaitForSingleObject(event, kAnswerWaitMs)));
    const DWORD_PTR address = GetEventData(event);
    Print(address == 0 ? "data 0" : "data set");
    if (address != 0)
        ReadAnswer(window, address);
    CloseHandle(event);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool await = !arguments.empty() && arguments.back() == "await";
    if (await)
        arguments.pop_back();
    ULONG_PTR kind = kCopyDataSenderLookup;
    std::u16string text;
    std::string bytesArgument;
    if (arguments.size() == 4 && arguments[0] == "request") {
        text = platform::Format(u"%%name%%=%s%%number%%=%s%%subject%%=%s", platform::ToUtf16(arguments[1]),
                                platform::ToUtf16(arguments[2]), platform::ToUtf16(arguments[3]));
    } else if ((arguments.size() == 3 || arguments.size() == 4) && arguments[0] == "send") {
        kind = std::strtoul(arguments[1].c_str(), nullptr, 10);
        text = platform::ToUtf16(arguments[2]);
        if (arguments.size() == 4)
            bytesArgument = arguments[3];
    } else {
        return 2;
    }
    std::vector<char16_t> units(text.begin(), text.end());
    units.push_back(u'\0');
    DWORD bytes = DWORD(units.size() * sizeof(char16_t));
    const bool noPointer = bytesArgument == "null";
    if (!bytesArgument.empty() && !noPointer) {
        bytes = DWORD(std::strtoul(bytesArgument.c_str(), nullptr, 10));
        units.resize(std::max(units.size(), (bytes + 1) / sizeof(char16_t)), u'\0');
    }

    const HWND window = FindWindowW(u"QLTolvar", u"Tolvar");
    if (!window) {
        Print("sent none");
        return 1;
    }
    COPYDATASTRUCT data{.dwData = kind, .cbData = bytes, .lpData = noPointer ? nullptr : units.data()};
    Print("sent " + std::to_string(SendMessageW(window, WM_COPYDATA, 0, LPARAM(&data))));
    if (arguments[0] == "request" || await)
        AwaitAnswer(window);
    return 0;
}
