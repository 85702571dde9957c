// event_probe STEP...: another process of a test's device that works on one
// event handle, step by step, and prints one line per step:
//   create NAME manual|auto 0|1   "create ERROR" (the last error: 0 or 183)
//   open NAME                     "open ERROR"
//   wait MILLISECONDS|infinite    "wait RESULT"
//   poll                          "poll RESULT" (a wait of 0)
//   set | reset | pulse           "set 1" (EventModify's result)
//   setdata NUMBER | getdata      "setdata 1" | "data 0xNUMBER"
//   close                         "close 1"
// A step that fails to open or create leaves no handle. The device is the one
// TOLVAR_DEVICE_ROOT names.
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Print(const char* step, unsigned long long value)
{
    std::printf("%s %llu\n", step, value);
    std::fflush(stdout);
}

DWORD Number(const char* text)
{
    return std::string_view(text) == "infinite" ? INFINITE : DWORD(std::strtoul(text, nullptr, 0));
}

} // namespace

int main(int argc, char** argv)
{
    HANDLE event = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view step = argv[i];
        const auto argument = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (step == "create") {
            const std::u16string name = platform::ToUtf16(argument());
            const BOOL manual = std::string_view(argument()) == "manual";
            const BOOL initial = Number(argument()) != 0;
            event = CreateEventW(nullptr, manual, initial, name.c_str());
            Print("create", event ? GetLastError() : 0xFFFFFFFFu);
        } else if (step == "open") {
            const std::u16string name = platform::ToUtf16(argument());
            event = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
            Print("open", event ? NO_ERROR : GetLastError());
        } else if (step == "wait") {
            Print("wait", WaitForSingleObject(event, Number(argument())));
        } else if (step == "poll") {
            Print("poll", WaitForSingleObject(event, 0));
        } else if (step == "set") {
            Print("set", SetEvent(event));
        } else if (step == "reset") {
            Print("reset", ResetEvent(event));
        } else if (step == "pulse") {
            Print("pulse", PulseEvent(event));
        } else if (step == "setdata") {
            Print("setdata", SetEventData(event, DWORD_PTR(std::strtoull(argument(), nullptr, 0))));
        } else if (step == "getdata") {
            std::printf("data 0x%llx\n", static_cast<unsigned long long>(GetEventData(event)));
            std::fflush(stdout);
        } else if (step == "close") {
            Print("close", CloseHandle(event));
            event = 0;
        } else {
            std::fprintf(stderr, "event_probe: unknown step %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
