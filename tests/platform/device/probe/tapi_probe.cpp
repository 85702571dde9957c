// A program on a test's device that follows calls with the program's own line
// wrapper: it prints "ready" once the line is open, then one line per hook
// call ("caller NUMBER", "incoming 1" or "incoming 0", "refreshed"). When a
// ringing call stops ringing it clears the ended records as the in-call page
// would, prints "records N" with what is left, and ends.
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "platform/base/wstring.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_lock;
std::condition_variable g_done;
bool g_finished = false;

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main()
{
    TapiHooks hooks{
        .callListRefreshed = [] { Say("refreshed"); },
        .callerNumber = [](const std::u16string& number) { Say("caller " + platform::ToUtf8(number)); },
        .incomingCall =
            [](bool show) {
                Say(show ? "incoming 1" : "incoming 0");
                if (show)
                    return;
                TapiLine::LockCallList();
                CallList::Instance().RemoveEnded();
                const size_t left = CallList::Instance().records.size();
                TapiLine::UnlockCallList();
                Say("records " + std::to_string(left));
                std::lock_guard guard(g_lock);
                g_finished = true;
                g_done.notify_all();
            }};
    if (!TapiLine::Initialize(0, hooks))
        return 1;
    Say("ready");
    {
        std::unique_lock held(g_lock);
        g_done.wait(held, [] { return g_finished; });
    }
    TapiLine::Shutdown();
    return 0;
}
