/*
 * Tests power notifications as a program receives them: a message queue is registered for certain
 * kinds of events, a transition is pushed or a power key is pressed, and the bytes in the queue
 * are compared with an expected record. The fixture makes queues and registrations and keeps both
 * for cleaning up. Tests that stop a registration themselves make it with the plain call, so that
 * the fixture does not stop it a second time. Reads do not wait, so an empty queue shows at once.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceControl.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/msgqueue.h"
#include "platform/kernel/sync.h"
#include "platform/power/power.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::control::DevicePowerOn;
using platform::control::PressPowerKey;
using platform::control::PushPowerTransition;

// Serves both as the default largest message of a queue and as the size of the buffer that Next
// reads into, so a record that fits the queue fits the buffer.
constexpr DWORD kRecordSize = 256;

class PowerTest : public DeviceTest {
protected:
    void TearDown() override
    {
        // Registrations are stopped before the queues they write to are closed.
        for (const HANDLE notifications : notifications_)
            StopPowerNotifications(notifications);
        for (const HANDLE queue : queues_)
            CloseMsgQueue(queue);
        DeviceTest::TearDown();
    }

    // A maxMessages of 0 sets no limit on the number of messages. The handle is for reading only,
    // so a writer that the queue reports later cannot be this one.
    HANDLE Queue(DWORD maxMessages = 0, DWORD maxMessage = kRecordSize)
    {
        MSGQUEUEOPTIONS options{.dwSize = kMsgQueueOptionsSize,
                                .dwMaxMessages = maxMessages,
                                .cbMaxMessage = maxMessage,
                                .bReadAccess = TRUE};
        const HANDLE queue = CreateMsgQueue(nullptr, &options);
        EXPECT_NE(queue, 0u);
        queues_.push_back(queue);
        return queue;
    }

    HANDLE Request(HANDLE queue, DWORD flags)
    {
        const HANDLE notifications = RequestPowerNotifications(queue, flags);
        EXPECT_NE(notifications, 0u);
        // A rule for the handle's value: its lowest bit is clear.
        EXPECT_EQ(notifications & 1, 0u);
        notifications_.push_back(notifications);
        return notifications;
    }

    // The next message of queue; empty when none waits.
    static std::vector<BYTE> Next(HANDLE queue)
    {
        std::vector<BYTE> buffer(kRecordSize, 0xFF);
        DWORD read = 0;
        DWORD flags = 0;
        // The timeout is 0, so the call fails at once when nothing waits. Only the bytes that were
        // read are kept, which lets a comparison catch a wrong length too.
        if (!ReadMsgQueue(queue, buffer.data(), DWORD(buffer.size()), &read, 0, &flags))
            return {};
        buffer.resize(read);
        return buffer;
    }

    // Builds the expected bytes: message, state flags and the name's length in bytes, then the
    // name. The length counts the terminator, which the zero filling supplies. For "on" it is (2 +
    // 1) * 2 = 6, and the whole record is 12 + 6 = 18 bytes.
    static std::vector<BYTE> Record(DWORD stateFlags, const std::u16string& name)
    {
        const DWORD fields[] = {PBT_TRANSITION, stateFlags, DWORD((name.size() + 1) * 2)};
        std::vector<BYTE> record(sizeof(fields) + (name.size() + 1) * 2, 0);
        std::memcpy(record.data(), fields, sizeof(fields));
        std::memcpy(record.data() + sizeof(fields), name.data(), name.size() * 2);
        return record;
    }

private:
    std::vector<HANDLE> queues_;
    std::vector<HANDLE> notifications_;
};

} // namespace

TEST_F(PowerTest, TransitionReachesTheQueueAsTheDevicesRecord)
{
    const HANDLE queue = Queue();
    Request(queue, PBT_TRANSITION);

    // The result is the number of queues that took the record, which the tests use to tell a
    // refused record from a delivered one.
    EXPECT_EQ(PushPowerTransition(POWER_STATE_ON, u"on"), 1u);
    // A queue handle can be waited on, and a waiting message signals it. The wait does not take
    // the message out.
    EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_OBJECT_0);
    const std::vector<BYTE> record = Next(queue);
    ASSERT_EQ(record.size(), 18u);
    EXPECT_EQ(record, Record(POWER_STATE_ON, u"on"));

    const auto* broadcast = reinterpret_cast<const POWER_BROADCAST*>(record.data());
    EXPECT_EQ(broadcast->Message, PBT_TRANSITION);
    EXPECT_EQ(broadcast->Flags, POWER_STATE_ON);
    EXPECT_EQ(broadcast->Length, 6u);
    EXPECT_EQ(std::u16string(broadcast->SystemPowerState), u"on");
}

TEST_F(PowerTest, TransitionsReachOnlyTheQueuesThatAskedForThem)
{
    const struct {
        const char* name;
        DWORD flags;
        bool told;
    } cases[] = {
        {.name = "transitions", .flags = PBT_TRANSITION, .told = true},
        {.name = "everything", .flags = POWER_NOTIFY_ALL, .told = true},
        {.name = "transitions among others", .flags = PBT_RESUME | PBT_TRANSITION, .told = true},
        {.name = "resume only", .flags = PBT_RESUME, .told = false},
        {.name = "status only", .flags = PBT_POWERSTATUSCHANGE, .told = false},
    };
    std::vector<HANDLE> queues;
    for (const auto& c : cases) {
        queues.push_back(Queue());
        // Queues and cases share an index, so the loop below can match each queue with its own
        // flags.
        Request(queues.back(), c.flags);
    }

    // Three of the five cases include PBT_TRANSITION, alone, among all the flags or next to
    // PBT_RESUME.
    EXPECT_EQ(PushPowerTransition(POWER_STATE_SUSPEND, u"suspend"), 3u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Next(queues[i]),
                  cases[i].told ? Record(POWER_STATE_SUSPEND, u"suspend") : std::vector<BYTE>());
    }
}

TEST_F(PowerTest, NothingArrivesAfterStopPowerNotifications)
{
    const HANDLE queue = Queue();
    const HANDLE notifications = RequestPowerNotifications(queue, POWER_NOTIFY_ALL);
    ASSERT_NE(notifications, 0u);
    PushPowerTransition(POWER_STATE_ON, u"on");

    EXPECT_EQ(StopPowerNotifications(notifications), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(PushPowerTransition(POWER_STATE_OFF, u"off"), 0u);
    EXPECT_EQ(Next(queue), Record(POWER_STATE_ON, u"on")) << "a record sent before the stop is lost";
    EXPECT_TRUE(Next(queue).empty());

    // A handle is good for one stop. The second stop, zero and a queue's handle are all refused
    // with the same error.
    EXPECT_EQ(StopPowerNotifications(notifications), ERROR_INVALID_HANDLE);
    EXPECT_EQ(StopPowerNotifications(0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(StopPowerNotifications(queue), ERROR_INVALID_HANDLE);
}

TEST_F(PowerTest, PowerManagerWritesThroughAnEndOfItsOwn)
{
    const HANDLE queue = Queue();
    MSGQUEUEINFO info{.dwSize = kMsgQueueInfoSize};
    const HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
    ASSERT_TRUE(GetMsgQueueInfo(queue, &info));
    // The queue was opened for reading only, so the one writer counted is the end that the
    // registration opened.
    EXPECT_EQ(info.wNumWriters, 1);

    ASSERT_EQ(StopPowerNotifications(notifications), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(GetMsgQueueInfo(queue, &info));
    EXPECT_EQ(info.wNumWriters, 0);
    // Closing the writing end must not look like a message to a program that waits on the queue.
    EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);
}

TEST_F(PowerTest, QueueThatCannotTakeTheRecordMissesIt)
{
    const HANDLE full = Queue(1);
    // The three leading fields alone take 12 bytes, so a record with any name is too big for this
    // queue. "screen off" would need 12 + 22 = 34.
    const HANDLE small = Queue(0, 12);
    Request(full, PBT_TRANSITION);
    Request(small, PBT_TRANSITION);

    // Only the queue with room for one message takes the first record. It is still full for the
    // second push, which is dropped and not held back until the reader makes room.
    EXPECT_EQ(PushPowerTransition(POWER_STATE_IDLE, u"screen off"), 1u);
    EXPECT_EQ(PushPowerTransition(POWER_STATE_ON, u"on"), 0u);
    EXPECT_EQ(Next(full), Record(POWER_STATE_IDLE, u"screen off"));
    EXPECT_TRUE(Next(full).empty());
    EXPECT_TRUE(Next(small).empty());
}

TEST_F(PowerTest, RequestNeedsAQueueAndFlags)
{
    const HANDLE queue = Queue();
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const struct {
        const char* name;
        HANDLE queue;
        DWORD flags;
    } cases[] = {
        {.name = "an event", .queue = event, .flags = PBT_TRANSITION},
        {.name = "no handle", .queue = 0, .flags = PBT_TRANSITION},
        {.name = "no flags", .queue = queue, .flags = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that the call would not leave by chance, so the check proves that the failure
        // set the error itself.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RequestPowerNotifications(c.queue, c.flags), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The refused requests, one of them with a valid queue, have left no registration behind.
    EXPECT_EQ(PushPowerTransition(POWER_STATE_ON, u"on"), 0u);
    CloseHandle(event);
}

TEST_F(PowerTest, VkOffSwitchesTheDeviceOffAndThePowerKeyOnEachWithOneTransition)
{
    const HANDLE queue = Queue();
    Request(queue, PBT_TRANSITION);
    ASSERT_TRUE(DevicePowerOn());

    // The key going down is enough to switch the device off. The release and the second press find
    // it off already and change nothing, so a single record is waiting.
    keybd_event(VK_OFF, 0, 0, 0);
    EXPECT_FALSE(DevicePowerOn());
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_OFF, 0, 0, 0);
    EXPECT_FALSE(DevicePowerOn());
    EXPECT_EQ(Next(queue), Record(POWER_STATE_SUSPEND, u"suspend"));
    EXPECT_TRUE(Next(queue).empty()) << "a device that is off already makes no transition";

    // The power key works as a toggle, while VK_OFF only ever switches off here. Each press makes
    // one record that names the new state.
    PressPowerKey();
    EXPECT_TRUE(DevicePowerOn());
    EXPECT_EQ(Next(queue), Record(POWER_STATE_ON, u"on"));
    EXPECT_TRUE(Next(queue).empty());

    PressPowerKey();
    EXPECT_FALSE(DevicePowerOn()) << "the power key switches a device that is on off";
    EXPECT_EQ(Next(queue), Record(POWER_STATE_SUSPEND, u"suspend"));
}

TEST_F(PowerTest, VkOffReachesNoWindow)
{
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"PowerWindow"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, u"PowerWindow", u"", WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    // Keyboard messages go to the window with the focus, so this window would be the one to get
    // the key.
    SetFocus(window);

    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    MSG message{};
    // The zero window handle takes in all windows of this thread, and the filter covers both the
    // key down and the key up message.
    EXPECT_FALSE(PeekMessageW(&message, 0, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    // The key leaves no trace in the key state either, neither held down nor pressed since the
    // last call.
    EXPECT_EQ(GetAsyncKeyState(VK_OFF), 0);
    DestroyWindow(window);
}
