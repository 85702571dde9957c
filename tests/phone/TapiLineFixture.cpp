/*
 * Drives the line wrapper through the device's telephony service and turns the results into
 * strings that tests compare whole. Act hands an order to the network, whose events reach the
 * wrapper as line callbacks; these change the shared CallList and call the hooks, which write to
 * heard_. Records, TakeHeard and TakeChanged therefore wait for the callbacks before they read.
 * While the line runs, mutex_ guards the hooks' notes and probe threads, and the wrapper's own
 * call-list lock guards the records.
 */
#include "TapiLineFixture.h"

#include "app/LanguageTable.h"
#include "app/Log.h"
#include "phone/CallList.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Clock.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/tapi.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>

using namespace platform;
using namespace std::chrono_literals;

// The state goes in as its number, and the space after it stays even when the call has no number:
// a conference call in state 2 reads "2  parent", with two spaces.
std::string Describe(const CallRecord& record)
{
    std::string text = std::to_string(uint32_t(record.state)) + " " + ToUtf8(record.number);
    if (record.isConferenceParent)
        text += " parent";
    if (record.wasDialed)
        text += " dialed";
    if (record.isVideo)
        text += " video";
    return text;
}

void TapiLineTest::SetUp()
{
    DeviceTest::SetUp();
    WriteUtf16File(u"\\lang\\1033.lng",
                   u"||154|" + kUnknown + u"||\n||90|" + kUssdFailed + u"||\n||91|" + kUssdRefused + u"||\n");
    ASSERT_TRUE(LoadLanguageFile(u"\\lang\\1033.lng"));
    // The log stays where an earlier test of this process put it.
    std::filesystem::create_directories(Host(GetLogFilePath()).parent_path());
    // The list is one instance for the whole process, so records left by an earlier test would
    // show up in this one.
    CallList::Instance() = CallList();
}

void TapiLineTest::TearDown()
{
    // The line goes first so that no hook adds a probe while the loop walks probes_ without
    // mutex_. Each probe must be joined, since destroying a joinable std::thread ends the process.
    TapiLine::Shutdown();
    for (std::thread& each : probes_)
        each.join();
    CallList::Instance() = CallList();
    DeviceTest::TearDown();
}

TapiHooks TapiLineTest::Hooks()
{
    // The hooks capture this, so the line must not outlive the fixture.
    return {.callListRefreshed = [this] { Heard("refreshed"); },
            .callerNumber = [this](const std::u16string& number) { Heard("caller " + ToUtf8(number)); },
            .incomingCall = [this](bool show) { Heard(show ? "incoming 1" : "incoming 0"); }};
}

// Another thread tries to take the call-list lock and the hook waits for
// that: a held lock would keep it waiting until the hook gave up.
void TapiLineTest::Heard(std::string what)
{
    // Shared with the probe because the hook may give up after two seconds and return while the
    // probe still waits for the lock and has yet to set the promise.
    auto taken = std::make_shared<std::promise<void>>();
    auto future = taken->get_future();
    {
        std::lock_guard guard(mutex_);
        probes_.emplace_back([taken] {
            TapiLine::LockCallList();
            TapiLine::UnlockCallList();
            taken->set_value();
        });
    }
    // Nothing fails here. The added words make the entry differ from the one a test expects, as in
    // "refreshed (call-list lock held)".
    if (future.wait_for(2s) != std::future_status::ready)
        what += " (call-list lock held)";
    std::lock_guard guard(mutex_);
    heard_.push_back(std::move(what));
}

std::vector<std::string> TapiLineTest::TakeHeard()
{
    EXPECT_TRUE(control::WaitForLineCallbacks());
    std::lock_guard guard(mutex_);
    // Empties the list as it reads it, so the next call returns only hooks called after this one.
    return std::exchange(heard_, {});
}

CallOutcome TapiLineTest::Act(const CallOrder& order)
{
    CallOutcome outcome;
    // A refused order fails the test but does not stop it, and the outcome is returned either way.
    EXPECT_EQ(device().telephony().Act(order, outcome), ERROR_SUCCESS) << CallActionName(order.action);
    return outcome;
}

std::vector<std::string> TapiLineTest::Records()
{
    // The wait comes before the lock is taken: a callback that needs the list could not finish
    // while this thread held it.
    EXPECT_TRUE(control::WaitForLineCallbacks());
    TapiLine::CallListLock held;
    std::vector<std::string> records;
    for (const CallRecord& record : CallList::Instance().records)
        records.push_back(Describe(record));
    return records;
}

ptrdiff_t TapiLineTest::Initialisations()
{
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    // Counts from the start of the request log and for every process, so a test compares the
    // counts before and after.
    return std::count_if(requests.begin(), requests.end(),
                         [](const CallOrder& each) { return each.action == CallAction::Initialize; });
}

std::string TapiLineTest::NameOf(DWORD call)
{
    // A name given by the test wins over the conference words. Handles that match neither come out
    // as "?".
    if (const auto found = names_.find(call); found != names_.end())
        return found->second;
    NetworkState state;
    device().telephony().State(state);
    for (const NetworkCall& each : state.calls) {
        if (each.handle == call && each.origin == LINECALLORIGIN_CONFERENCE)
            return "conf";
        if (each.consultation == call)
            return "consult";
    }
    return "?";
}

std::vector<std::string> TapiLineTest::TakeOrders()
{
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    std::vector<std::string> orders;
    // Requests returns the log from its start, and ordersSeen_ is where the last look ended: with
    // 5 seen and 8 logged, entries 5 to 7 are read.
    for (size_t i = ordersSeen_; i < requests.size(); ++i) {
        const CallOrder& order = requests[i];
        // The network's and the test's own orders are of other kinds (a served
        // device names the test's orders this process's too).
        switch (order.action) {
        case CallAction::Drop:
        case CallAction::Hold:
        case CallAction::Unhold:
        case CallAction::SwapHold:
        case CallAction::SetupConference:
        case CallAction::AddToConference:
        case CallAction::RemoveFromConference:
        case CallAction::Digits:
        case CallAction::Mute:
        case CallAction::Unmute:
        case CallAction::SendUssd:
            break;
        default:
            continue;
        }
        if (order.process != GetCurrentProcessId())
            continue;
        std::string words = CallActionName(order.action);
        if (order.call)
            words += " " + NameOf(order.call);
        if (order.other)
            words += " " + NameOf(order.other);
        if (!order.text.empty())
            words += " " + ToUtf8(order.text);
        orders.push_back(words);
    }
    // Skipped orders count as seen too.
    ordersSeen_ = requests.size();
    return orders;
}

void TapiLineTest::ConnectTwoCalls()
{
    first_ = Act({.action = CallAction::Incoming, .text = u"1"}).call;
    Name(first_, "a");
    Act({.action = CallAction::Answer, .call = first_});
    second_ = Act({.action = CallAction::Dial, .text = u"2"}).call;
    Name(second_, "b");
    Act({.action = CallAction::Answer, .call = second_});
    // Called for its wait alone: the callbacks have run before ended records are removed and the
    // orders made so far are thrown away.
    Records();
    {
        TapiLine::CallListLock held;
        CallList::Instance().RemoveEnded();
    }
    TakeOrders();
}

void TapiLineTest::HangUpAll()
{
    // A call's end can end others (a conference's members with it), so the
    // calls are looked at again after each.
    while (true) {
        NetworkState state;
        device().telephony().State(state);
        const auto active = std::find_if(state.calls.begin(), state.calls.end(), [](const NetworkCall& call) {
            return call.state != LINECALLSTATE_IDLE;
        });
        if (active == state.calls.end())
            break;
        Act({.action = CallAction::Hangup, .call = active->handle});
    }
    // Waits until the last hang-up has reached the list; a record not yet marked as ended would
    // survive RemoveEnded.
    Records();
    TapiLine::CallListLock held;
    CallList::Instance().RemoveEnded();
}

void TapiLineTest::MakeConferenceOfTwo()
{
    ConnectTwoCalls();
    RunCommand(TapiLine::kConferenceCommand);
    // Both members are in state 4 and the parent, which has no number, in state 2. A failure here
    // leaves only this helper, not the test that called it.
    ASSERT_EQ(Records(), (std::vector<std::string>{"4 1", "4 2", "2  parent"}));
    TakeOrders();
}

void TapiLineTest::RunCommand(DWORD command)
{
    TapiLine::PostCommand(command);
    AwaitWorker();
}

void TapiLineTest::AwaitWorker()
{
    const HANDLE worker = TapiLine::CommandWorker();
    ASSERT_NE(worker, 0u);
    ASSERT_EQ(AwaitObject(worker), WAIT_OBJECT_0) << "the worker ends";
    // The worker's end does not mean that the callbacks its requests set off have run, so these
    // are awaited separately.
    EXPECT_TRUE(control::WaitForLineCallbacks());
}

void TapiLineTest::RunAdvancing(const std::function<void()>& work, const std::vector<ClockStep>& steps)
{
    platform::Clock& clock = device().clock();
    BoundedThread thread(work);
    for (const ClockStep& step : steps) {
        if (step.after) {
            ASSERT_TRUE(AwaitCondition(step.after))
                << "what the wait before " << step.ms << " ms comes after";
        }
        // With ms 500 and wait 2000, a thread must be waiting for the tick 2000 ms from now, and
        // the move leaves it 1500 ms. With wait 0 the move ends the wait exactly.
        const uint64_t left = step.wait ? step.wait : step.ms;
        ASSERT_TRUE(clock.AwaitWaiterUntil(clock.Ticks() + left))
            << "a wait with " << left << " ms left before a move of " << step.ms << " ms";
        AdvanceClock(step.ms);
    }
    thread.Join();
    EXPECT_TRUE(control::WaitForLineCallbacks());
}

ptrdiff_t TapiLineTest::OrdersOf(CallAction kind)
{
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    // Unlike TakeOrders this looks at the whole log each time and does not move ordersSeen_.
    return std::count_if(requests.begin(), requests.end(), [&](const CallOrder& each) {
        return each.action == kind && each.process == GetCurrentProcessId();
    });
}

std::function<bool()> TapiLineTest::Ordered(CallAction kind, ptrdiff_t count)
{
    // Reads the log afresh at each call, so it can serve as a ClockStep's after. At least count is
    // enough, as further orders may arrive between two looks.
    return [this, kind, count] { return OrdersOf(kind) >= count; };
}

std::string TapiLineTest::Log() const
{
    return ReadHostFile(GetLogFilePath());
}

bool TapiLineTest::TakeChanged()
{
    EXPECT_TRUE(control::WaitForLineCallbacks());
    TapiLine::CallListLock held;
    // Read and cleared under one hold of the lock, so a change made in between cannot be lost.
    return std::exchange(CallList::Instance().changed, false);
}

DWORD TapiLineTest::Privilege(HCALL call)
{
    std::vector<BYTE> buffer(kLineCallStatusSize);
    const DWORD size = kLineCallStatusSize;
    // TAPI reads the buffer's size from the structure's first field, so it must be filled in
    // before the call.
    std::memcpy(buffer.data(), &size, sizeof size);
    EXPECT_EQ(lineGetCallStatus(call, reinterpret_cast<LINECALLSTATUS*>(buffer.data())), 0);
    return reinterpret_cast<LINECALLSTATUS*>(buffer.data())->dwCallPrivilege;
}
