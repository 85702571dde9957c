/*
 * Runs the object calls of two processes against one object table inside the test, over
 * connections that carry the requests as bytes. A call on a process's RemoteObjects goes to its
 * channel and is answered from the table under that process's id; a wait on a remote object that
 * must block leaves a watch there. The table hands out grants, which are queued for the process
 * they name and delivered by that process's own thread. Time is virtual and separate for each
 * process, so the tests make sure a wait has begun before they signal or move a clock.
 */
#include "platform/device/wire/ObjectWire.h"

#include "platform/base/errors.h"
#include "platform/device/remote/RemoteObjects.h"
#include "platform/device/service/ServiceAnswers.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/kernel/EventObject.h"
#include "platform/kernel/LocalEvent.h"
#include "platform/kernel/sync.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

using namespace platform;
using namespace platform::wire;

namespace {

constexpr DWORD kFirst = 0x10000;
constexpr DWORD kSecond = 0x20000;

// One process of a device served inside the test: its own clock, a
// connection whose requests a thread answers from the test's object table as
// this process's, and a thread that hands it the grants pushed to it, as its
// link thread would. Its pushes can be held back, so that a grant arrives
// late.
class ServedProcess {
public:
    // The order matters here: objects is declared before connection_ but needs its channel, so it
    // is made in the body, and the thread starts last because it uses objects. The answering
    // function keeps a reference to calls, which must outlive this object.
    ServedProcess(const CallTable& calls, DWORD id)
        : clock(std::make_shared<Clock>(ClockMode::Virtual, 0)),
          connection_(DeviceServiceId::Objects,
                      [&calls, id](WireReader& request) { return AnswerObjectRequest(calls, id, request); })
    {
        objects = std::make_shared<RemoteObjects>(connection_.channel(), clock);
        pump_ = std::thread([this] { DeliverPushes(); });
    }

    // Grants still queued are dropped, since the thread looks at closing_ before the queue. It
    // must be joined before the members go: destroying a thread that can still be joined ends the
    // program.
    ~ServedProcess()
    {
        {
            std::lock_guard guard(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        pump_.join();
    }

    void Push(std::vector<uint8_t> push)
    {
        {
            std::lock_guard guard(mutex_);
            pushes_.push_back(std::move(push));
        }
        changed_.notify_all();
    }

    // Stops delivery, not Push: grants go on gathering and are delivered in their order once the
    // hold ends. A push the thread has already taken off the queue is not called back.
    void HoldPushes(bool hold)
    {
        {
            std::lock_guard guard(mutex_);
            held_ = hold;
        }
        changed_.notify_all();
    }

    // Waits on this process's clock, on another thread.
    std::future<DWORD> WaitAsync(std::vector<std::shared_ptr<Waitable>> objects, DWORD milliseconds)
    {
        // The explicit launch policy makes the wait run on a thread of its own; the default could
        // put it off until get(), and no watch would ever appear.
        return std::async(std::launch::async, [this, objects = std::move(objects), milliseconds]() mutable {
            const DWORD result = Waitable::Wait(*clock, objects, WaitMode::Any, milliseconds);
            // The future keeps this function; the handles go with the wait.
            objects.clear();
            return result;
        });
    }

    // A wait's result. A wait that is still blocked after a while never
    // would be released: the clock then ends it, so that the test fails
    // rather than hangs.
    DWORD Result(std::future<DWORD>& wait)
    {
        if (wait.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            clock->Advance(kLongWait);
        return wait.get();
    }

    // Long enough for no test to reach it unless it fails.
    static constexpr DWORD kLongWait = 1000000;

    const std::shared_ptr<Clock> clock;
    std::shared_ptr<RemoteObjects> objects;

private:
    void DeliverPushes()
    {
        std::unique_lock guard(mutex_);
        while (true) {
            changed_.wait(guard, [&] { return closing_ || (!held_ && !pushes_.empty()); });
            if (closing_)
                return;
            const std::vector<uint8_t> push = std::move(pushes_.front());
            pushes_.pop_front();
            // Unlocked while the grant is handled, so that Push and HoldPushes do not have to wait
            // for it.
            guard.unlock();
            WireReader reader(push);
            uint8_t service = 0;
            EXPECT_TRUE(reader.U8(service) && service == uint8_t(DeviceServiceId::Objects));
            objects->TakePush(reader);
            guard.lock();
        }
    }

    ServedChannel connection_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> pushes_;
    bool held_ = false;
    bool closing_ = false;
    std::thread pump_;
};

class ObjectWireTest : public ::testing::Test {
protected:
    // Any id but kFirst means the second process; code that gets an id from elsewhere has to check
    // it first, as the grant callback does.
    ServedProcess& Process(DWORD id) { return id == kFirst ? first_ : second_; }

    // Uses the same name each time, so the first call makes the event, unset, and a later one from
    // either process opens it.
    std::shared_ptr<EventObject> CreateEvent(DWORD process, EventReset reset, bool* created = nullptr)
    {
        std::shared_ptr<EventObject> event;
        bool wasCreated = false;
        EXPECT_EQ(Process(process).objects->Create(kName, reset, false, event, wasCreated), NO_ERROR);
        if (created)
            *created = wasCreated;
        return event;
    }

    // A wait of process for object that does not block.
    DWORD Poll(DWORD process, std::shared_ptr<Waitable> object)
    {
        const std::vector<std::shared_ptr<Waitable>> objects{std::move(object)};
        return Waitable::Wait(*Process(process).clock, objects, WaitMode::Any, 0);
    }

    // Blocks in real time until the table holds that many watches on the event. A wait started on
    // another thread is known to have reached the table only after this.
    bool Watched(uint32_t count)
    {
        return table_.AwaitState(kName, {.watchesAtLeast = count}, std::chrono::seconds(10));
    }

    static constexpr std::u16string_view kName = u"Tolvar.Wire";

    // The callback reaches first_ and second_, which are declared further down, so nothing may be
    // granted until both exist. It returns false for a process that is neither.
    SharedObjectTable table_{[this](const ObjectGrant& grant) {
        if (grant.process != kFirst && grant.process != kSecond)
            return false;
        Process(grant.process).Push(GrantPush(grant));
        return true;
    }};
    const CallTable calls_ = [this] {
        CallTable calls;
        AnswerObjectCalls(calls, table_);
        return calls;
    }();
    ServedProcess first_{calls_, kFirst};
    ServedProcess second_{calls_, kSecond};
};

} // namespace

TEST_F(ObjectWireTest, AGrantThatArrivesAfterItsWaitTimedOutGoesToTheNextWait)
{
    const auto first = CreateEvent(kFirst, EventReset::Auto);
    const auto second = CreateEvent(kSecond, EventReset::Auto);
    auto timesOut = Process(kFirst).WaitAsync({first}, 100);
    // Makes sure this watch is in the table before the second one, so that the event goes to the
    // process whose wait will time out.
    ASSERT_TRUE(Watched(1));
    auto waitsOn = Process(kSecond).WaitAsync({second}, ServedProcess::kLongWait);
    ASSERT_TRUE(Watched(2));

    Process(kFirst).HoldPushes(true);
    // The event resets itself, so the grant to the first process uses it up while the held push
    // keeps that process from knowing.
    ASSERT_EQ(second->Set(), NO_ERROR);
    Process(kFirst).clock->Advance(100);
    EXPECT_EQ(Process(kFirst).Result(timesOut), WAIT_TIMEOUT);
    EXPECT_EQ(waitsOn.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the event went to the first wait's process";

    // The grant now arrives with no wait left to take it, and the event has to find its way back
    // through the table to the second process.
    Process(kFirst).HoldPushes(false);
    EXPECT_EQ(Process(kSecond).Result(waitsOn), 0u);
    EXPECT_EQ(Poll(kFirst, first), WAIT_TIMEOUT) << "the event was set once and taken once";
}

TEST_F(ObjectWireTest, AWaitForAnyTakesRemoteAndLocalObjectsInOrder)
{
    const auto remote = CreateEvent(kFirst, EventReset::Auto);
    const auto setter = CreateEvent(kSecond, EventReset::Auto);
    const auto local = std::make_shared<LocalEvent>(Process(kFirst).clock, EventReset::Auto, false);
    const std::vector<std::shared_ptr<Waitable>> both{remote, local};

    ASSERT_EQ(setter->Set(), NO_ERROR);
    ASSERT_EQ(local->Set(), NO_ERROR);
    Clock& clock = *Process(kFirst).clock;
    // Both are signalled, and only the lowest index is taken: the remote event at 0 first, then
    // the local one at 1, then nothing is left.
    EXPECT_EQ(Waitable::Wait(clock, both, WaitMode::Any, 0), 0u);
    EXPECT_EQ(Waitable::Wait(clock, both, WaitMode::Any, 0), 1u);
    EXPECT_EQ(Waitable::Wait(clock, both, WaitMode::Any, 0), WAIT_TIMEOUT);

    auto released = Process(kFirst).WaitAsync(both, ServedProcess::kLongWait);
    ASSERT_TRUE(Watched(1));
    ASSERT_EQ(local->Set(), NO_ERROR);
    EXPECT_EQ(Process(kFirst).Result(released), 1u);

    released = Process(kFirst).WaitAsync(both, ServedProcess::kLongWait);
    ASSERT_TRUE(Watched(1)) << "the ended wait withdrew its watch, the new one watches";
    ASSERT_EQ(setter->Set(), NO_ERROR);
    EXPECT_EQ(Process(kFirst).Result(released), 0u);

    EXPECT_EQ(Waitable::Wait(clock, both, WaitMode::All, 0), WAIT_FAILED)
        << "a wait for all cannot take a remote object";
}

TEST_F(ObjectWireTest, TheDevicesOwnObjectReleasesEveryWaitOnceSignalled)
{
    const uint32_t id = table_.CreateHeld(EventReset::Manual);
    std::shared_ptr<Waitable> opened;
    ASSERT_EQ(Process(kFirst).objects->OpenObject(id, opened), NO_ERROR);
    // The table counts a handle for the second process here, and Adopt then wraps that one without
    // opening another; otherwise the check after both resets would still find the object.
    ASSERT_EQ(table_.OpenObject(kSecond, id), NO_ERROR);
    std::shared_ptr<Waitable> adopted = Process(kSecond).objects->Adopt(id);
    std::shared_ptr<Waitable> missing;
    EXPECT_EQ(Process(kFirst).objects->OpenObject(id + 1, missing), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(missing);
    EXPECT_EQ(std::dynamic_pointer_cast<EventObject>(opened), nullptr) << "it is no event";

    auto first = Process(kFirst).WaitAsync({opened}, ServedProcess::kLongWait);
    auto second = Process(kSecond).WaitAsync({adopted}, ServedProcess::kLongWait);
    // Watched looks for the event by its name and this object was given none, so the clock is
    // asked whether the wait has begun.
    ASSERT_TRUE(Process(kFirst).clock->AwaitWaiters(1));
    ASSERT_TRUE(Process(kSecond).clock->AwaitWaiters(1));
    table_.SignalHeld(id);
    EXPECT_EQ(Process(kFirst).Result(first), 0u);
    EXPECT_EQ(Process(kSecond).Result(second), 0u);
    EXPECT_EQ(Poll(kSecond, adopted), 0u) << "it stays signalled";

    table_.ReleaseHeld(id);
    EXPECT_EQ(Poll(kFirst, opened), 0u) << "the handles keep it once the device let go";
    // The waits cleared their own copies when they ended, so these two pointers hold the last
    // handles.
    opened.reset();
    adopted.reset();
    EXPECT_EQ(table_.OpenObject(kFirst, id), ERROR_INVALID_HANDLE) << "closing the last handle ended it";
}

TEST_F(ObjectWireTest, EventCallsTravelAndAnswerAsTheTableDoes)
{
    bool created = false;
    const auto event = CreateEvent(kFirst, EventReset::Manual, &created);
    EXPECT_TRUE(created);
    // The event exists, so the reset kind asked for here is ignored; the two polls further down
    // show it.
    const auto again = CreateEvent(kSecond, EventReset::Auto, &created);
    EXPECT_FALSE(created);
    std::shared_ptr<EventObject> opened;
    ASSERT_EQ(Process(kSecond).objects->Open(kName, opened), NO_ERROR);
    // A failed open must leave its result alone, because opened is used again below to reset the
    // event.
    EXPECT_EQ(Process(kSecond).objects->Open(u"Tolvar.Other", opened), ERROR_FILE_NOT_FOUND);

    // The upper half is not zero, so data cut to 32 bits would come back as 0x76543210.
    const DWORD_PTR pointer = DWORD_PTR(0xFEDCBA9876543210);
    ASSERT_EQ(event->SetData(pointer), NO_ERROR);
    DWORD_PTR data = 0;
    ASSERT_EQ(again->GetData(data), NO_ERROR);
    EXPECT_EQ(data, pointer);

    ASSERT_EQ(again->Set(), NO_ERROR);
    EXPECT_EQ(Poll(kFirst, event), 0u);
    EXPECT_EQ(Poll(kFirst, event), 0u) << "still manual reset";
    ASSERT_EQ(opened->Reset(), NO_ERROR);
    EXPECT_EQ(Poll(kFirst, event), WAIT_TIMEOUT);
    EXPECT_EQ(Process(kFirst).objects->Modify(1, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(ObjectWireTest, AServiceOutOfReachFailsTheCalls)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    auto gone = std::make_shared<SocketChannel>(std::move(ends->first));
    ends.reset();
    const auto clock = std::make_shared<Clock>(ClockMode::Virtual, 0);
    const auto objects = std::make_shared<RemoteObjects>(gone, clock);

    std::shared_ptr<EventObject> made;
    bool created = true;
    EXPECT_EQ(objects->Create(kName, EventReset::Auto, false, made, created), RPC_S_SERVER_UNAVAILABLE);
    EXPECT_FALSE(made);
    EXPECT_TRUE(created) << "left alone";
    EXPECT_EQ(objects->Open(kName, made), RPC_S_SERVER_UNAVAILABLE);
    const std::vector<std::shared_ptr<Waitable>> proxy{objects->Adopt(1)};
    EXPECT_EQ(Waitable::Wait(*clock, proxy, WaitMode::Any, 0), WAIT_TIMEOUT);
}

TEST_F(ObjectWireTest, AnUnreadableRequestGetsAnErrorAndChangesNothing)
{
    // Requests start with the call here, without the service byte, because they go to
    // AnswerObjectRequest directly and not through a channel.
    const auto request = [](ObjectCall call) {
        WireWriter writer;
        writer.U8(uint8_t(call));
        return writer;
    };
    // A whole create request is the name, two single bytes, a number and a last byte. One case has
    // 2 as a flag, one has a byte too many, and an open claims a name length of 0x7FFFFFFF with a
    // single byte behind it. From caller 0 the whole request is denied, while awaiting a state is
    // allowed.
    const struct {
        const char* name;
        std::vector<uint8_t> request;
        DWORD caller;
        DWORD status;
    } cases[] = {
        {.name = "empty", .request = {}, .caller = kFirst, .status = ERROR_INVALID_PARAMETER},
        {.name = "unknown call", .request = {99}, .caller = kFirst, .status = ERROR_INVALID_PARAMETER},
        {.name = "create without its flags",
         .request = request(ObjectCall::CreateEvent).Text(kName).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "create with a flag that is no flag",
         .request = request(ObjectCall::CreateEvent).Text(kName).U8(2).U8(0).U32(0).U8(0).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "create with bytes left over",
         .request = request(ObjectCall::CreateEvent).Text(kName).U8(1).U8(0).U32(0).U8(0).U8(0).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "create with an empty name",
         .request = request(ObjectCall::CreateEvent).Text(u"").U8(1).U8(0).U32(0).U8(0).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "name longer than the request",
         .request = request(ObjectCall::OpenEvent).U32(0x7FFFFFFF).U8('T').Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "watch without its token",
         .request = request(ObjectCall::Watch).U32(1).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "give back of no kind",
         .request = request(ObjectCall::GiveBack).U32(1).U8(0).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "give back of a kind unknown",
         .request = request(ObjectCall::GiveBack).U32(1).U8(9).Take(),
         .caller = kFirst,
         .status = ERROR_INVALID_PARAMETER},
        {.name = "a tool makes an event",
         .request = request(ObjectCall::CreateEvent).Text(kName).U8(1).U8(0).U32(0).U8(0).Take(),
         .caller = 0,
         .status = ERROR_ACCESS_DENIED},
        {.name = "a tool awaits a state",
         .request = request(ObjectCall::AwaitState).Text(kName).U32(0).U32(0).U32(0).Take(),
         .caller = 0,
         .status = NO_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireReader reader(c.request);
        const std::vector<uint8_t> answer = AnswerObjectRequest(calls_, c.caller, reader);
        WireReader read(answer);
        uint32_t status = 0xdeadbeef;
        ASSERT_TRUE(read.U32(status));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(read.AtEnd());
        // With no time to wait this checks the present state: not one handle to the name may exist
        // after any of the cases.
        EXPECT_TRUE(table_.AwaitState(kName, {.handlesAtMost = 0}, std::chrono::milliseconds(0)))
            << "no event was made";
    }
}
