/*
 * Keeps one list of heard messages for the whole process, which Callback fills under a lock
 * because messages come in on another thread. SetUp empties that list, and the readers wait for
 * pending callbacks before they copy or take it. Applications started through Initialize are
 * remembered, and TearDown shuts them down before the device goes.
 */
#include "LineFixture.h"

#include "platform/device/Device.h"

#include <mutex>
#include <utility>

using namespace platform;

namespace {

std::mutex g_heardLock;
std::vector<Heard> g_heard;

} // namespace

void Callback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
              DWORD_PTR param3)
{
    std::lock_guard guard(g_heardLock);
    g_heard.push_back({device, message, instance, param1, param2, param3});
}

std::u16string Text(const std::vector<BYTE>& buffer, DWORD size, DWORD offset)
{
    if (size == 0)
        return {};
    // The size is in bytes and includes the two-byte terminator: 18 bytes give 18 / 2 - 1 = 8
    // characters. Zero must return earlier, as the subtraction would wrap.
    std::u16string text(size / 2 - 1, u'\0');
    std::memcpy(text.data(), buffer.data() + offset, text.size() * 2);
    return text;
}

void LineTest::SetUp()
{
    DeviceTest::SetUp();
    std::lock_guard guard(g_heardLock);
    g_heard.clear();
}

void LineTest::TearDown()
{
    // A test may have shut its application down already, so the result is ignored.
    for (const HLINEAPP app : apps_)
        lineShutdown(app);
    DeviceTest::TearDown();
}

HLINEAPP LineTest::Initialize()
{
    HLINEAPP app = 0;
    DWORD devices = 0;
    EXPECT_EQ(lineInitialize(&app, 0, Callback, u"test", &devices), 0);
    EXPECT_EQ(devices, 3u);
    apps_.push_back(app);
    return app;
}

HLINE LineTest::Open(HLINEAPP app, DWORD privileges)
{
    HLINE line = 0;
    EXPECT_EQ(lineOpen(app, kCellular, &line, TAPI_CURRENT_VERSION, 0, 0x5A, privileges,
                       LINEMEDIAMODE_INTERACTIVEVOICE, nullptr),
              0);
    return line;
}

DWORD LineTest::Act(const CallOrder& order)
{
    CallOutcome outcome;
    EXPECT_EQ(device().telephony().Act(order, outcome), ERROR_SUCCESS) << CallActionName(order.action);
    return outcome.call;
}

std::vector<Heard> LineTest::HeardSoFar()
{
    // Wait before locking: Callback needs the same lock to append, so waiting with it held could
    // block forever.
    EXPECT_TRUE(control::WaitForLineCallbacks());
    std::lock_guard guard(g_heardLock);
    return g_heard;
}

std::vector<Heard> LineTest::TakeHeard()
{
    EXPECT_TRUE(control::WaitForLineCallbacks());
    std::lock_guard guard(g_heardLock);
    return std::exchange(g_heard, {});
}
