/*
 * Checks the queue behind the posted commands: they run one after another on a single worker
 * thread, which ends when the queue is empty and is started afresh by the next command. Two calls
 * are connected first, so that a digit command has a call to go to and a hold has something to
 * swap. The orders the network received show whether a command was lost, repeated or moved.
 */
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/sync.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Words = std::vector<std::string>;

class TapiLineCommandsTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        TapiLineTest::SetUp();
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
        ConnectTwoCalls();
    }

    // Reads the requests without taking them away, so it can be polled and TakeOrders still finds
    // them all.
    ptrdiff_t DigitsSent()
    {
        std::vector<CallOrder> requests;
        device().telephony().Requests(requests);
        return std::ranges::count(requests, CallAction::Digits, &CallOrder::action);
    }
};

} // namespace

TEST_F(TapiLineCommandsTest, DigitCommandsPostedInARowAreSentInOrderByOneWorkerThatEndsAfterTheLast)
{
    HANDLE worker = 0;
    {
        // The worker's first digit waits for the call list, so that the
        // others are posted while it runs.
        TapiLine::CallListLock held;
        // A digit's command is the base plus the digit, so these are 1, #, * and 9. Posting does
        // not need the list's lock, or this loop would block.
        for (const DWORD command : {TapiLine::kDigitCommand + 1, TapiLine::kHashCommand,
                                    TapiLine::kStarCommand, TapiLine::kDigitCommand + 9}) {
            TapiLine::PostCommand(command);
            if (!worker)
                worker = TapiLine::CommandWorker();
            EXPECT_EQ(TapiLine::CommandWorker(), worker) << "one worker";
        }
    }
    // The lock has to be gone by now, or the worker could not send its first digit and this wait
    // would fail.
    AwaitWorker();
    EXPECT_EQ(TakeOrders(), (Words{"digits b 1", "digits b #", "digits b *", "digits b 9"}));

    RunCommand(TapiLine::kDigitCommand);
    EXPECT_NE(TapiLine::CommandWorker(), worker) << "the next command started a new worker";
    EXPECT_EQ(TakeOrders(), Words{"digits b 0"});
}

TEST_F(TapiLineCommandsTest, ACommandPostedAsTheWorkerEndsIsCarriedOutAll)
{
    // Each command comes just after the worker sent the one before, when it
    // looks at the queue for the last time: a command it left behind would
    // never be sent.
    constexpr int kCommands = 50;
    for (int i = 0; i < kCommands; ++i) {
        // The digits repeat from 0 to 9, so the comparison at the end shows a swapped pair as well
        // as a lost command.
        TapiLine::PostCommand(TapiLine::kDigitCommand + DWORD(i % 10));
        ASSERT_TRUE(AwaitCondition([&] { return DigitsSent() == i + 1; })) << "command " << i;
    }
    AwaitWorker();
    Words expected;
    for (int i = 0; i < kCommands; ++i)
        expected.push_back("digits b " + std::to_string(i % 10));
    EXPECT_EQ(TakeOrders(), expected);
}

TEST_F(TapiLineCommandsTest, ShutdownWaitsForTheWorkerToFinishItsCommandAndStop)
{
    Act({.action = CallAction::NextReply, .other = DWORD(CallAction::SwapHold), .reply = ReplyMode::None});
    TapiLine::PostCommand(TapiLine::kHoldOrSwapCommand);
    // Taken now because the line gives up its handle in the shut-down.
    const HANDLE worker = TapiLine::CommandWorker();
    ASSERT_TRUE(AwaitCondition(Ordered(CallAction::SwapHold, 1)));
    ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "the worker waits for the swap's reply";
    AdvanceClock(1000);
    // Shutdown blocks until the worker is done, so it needs a thread of its own while this one
    // moves the clock.
    BoundedThread shutdown([] { TapiLine::Shutdown(); });
    ASSERT_TRUE(device().clock().AwaitWaiters(2)) << "the shut-down waits for the worker";
    // The worker has waited 1000 ms of its 5000, so 4000 more end its wait, and with it the
    // shut-down's.
    AdvanceClock(TapiLine::kHoldWaitMs - 1000);
    shutdown.Join();
    EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_FAILED) << "its handle is closed";
    EXPECT_EQ(TapiLine::CommandWorker(), 0u);
    EXPECT_NE(Log().find("Waiting (func LineEvent08) failed: timeout."), std::string::npos);
}
