/*
 * Drives TapiLine's USSD codes, its general info and its radio state against the device's
 * telephony service. Each test first tells the service through Act how to answer, then calls the
 * line. A call that blocks runs on another thread while the clock is moved under it. The service's
 * recorded orders and requests show afterwards what really went to the network. The line is
 * initialised before each test, and two tests shut it down themselves to see what it answers then.
 */
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/TelephonyService.h"
#include "platform/loader/shellfunctions.h"
#include "platform/tapi/extapi.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

using Words = std::vector<std::string>;

// What the wait cursor's first show costs on the clock.
constexpr uint64_t kCursorMs = 100;

class TapiLineUssdTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        TapiLineTest::SetUp();
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    }

    // Counts the recorded requests of one kind by comparing only their action, so their texts and
    // other fields play no part.
    ptrdiff_t Requests(CallAction kind)
    {
        std::vector<CallOrder> requests;
        device().telephony().Requests(requests);
        return std::ranges::count(requests, kind, &CallOrder::action);
    }
};

// Whether each shell function ran normally, called on a thread of its own:
// switched off, it returns at once and leaves the last error alone.
std::vector<bool> ShellFunctionsRun()
{
    // Needs no lock: the thread is joined before the vector is read.
    std::vector<bool> ran;
    std::thread([&] {
        // The marker tells a skipped call from a normal one. With a null argument a normal run
        // replaces it by the error expected below, while a function that is switched off leaves
        // 0xdeadbeef standing and false is recorded. It is set again before each call, so no call
        // is judged by the error of the one before.
        SetLastError(0xdeadbeef);
        SHBoxEx(nullptr);
        ran.push_back(GetLastError() == ERROR_CALL_NOT_IMPLEMENTED);
        SetLastError(0xdeadbeef);
        SHNotificationAdd(nullptr);
        ran.push_back(GetLastError() == ERROR_INVALID_PARAMETER);
        SetLastError(0xdeadbeef);
        PlayEventSound(nullptr);
        ran.push_back(GetLastError() == ERROR_CALL_NOT_IMPLEMENTED);
    }).join();
    return ran;
}

} // namespace

TEST_F(TapiLineUssdTest, ACodeGetsTheNetworksAnswerOrTellsWhyNot)
{
    struct Case {
        const char* name;
        // Orders given to the service before the code is sent. Each case begins with its own
        // SetUssdAnswer and so does not rely on what the previous case left.
        std::vector<CallOrder> network;
        // Set when no reply comes, so that the clock has to run through the whole reply wait.
        bool silent;
        bool answered;
        std::u16string text;
    };
    // Cases without a text expect an empty string, so the unanswered code must clear the caller's
    // "untouched".
    const Case cases[] = {
        {.name = "answered",
         .network = {{.action = CallAction::SetUssdAnswer, .text = u"Balance: 5.00"}},
         .answered = true,
         .text = u"Balance: 5.00"},
        {.name = "refused by the network",
         .network = {{.action = CallAction::SetUssdAnswer, .reply = ReplyMode::Fail}},
         .text = kUssdRefused},
        {.name = "refused at once",
         .network = {{.action = CallAction::SetUssdAnswer, .text = u"Balance: 5.00"},
                     {.action = CallAction::NextReply,
                      .other = DWORD(CallAction::SendUssd),
                      .reply = ReplyMode::Refuse}},
         .text = kUssdFailed},
        {.name = "never answered: 21000 ms",
         .network = {{.action = CallAction::SetUssdAnswer, .reply = ReplyMode::None}},
         .silent = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CallOrder& order : c.network)
            Act(order);
        std::u16string text = u"untouched";
        // Starts as the opposite of what is expected, so a call that never returned a result
        // cannot pass.
        bool answered = !c.answered;
        std::vector<ClockStep> steps{{.ms = kCursorMs}};
        if (c.silent) {
            // The two steps add up to exactly the reply wait: one millisecond short of it, then
            // the missing one. The order count is taken before the code is sent, so the step is
            // tied to this case's request and not to that of an earlier case.
            steps.push_back({.ms = TapiLine::kUssdReplyWaitMs - 1,
                             .wait = TapiLine::kUssdReplyWaitMs,
                             .after = Ordered(CallAction::SendUssd, OrdersOf(CallAction::SendUssd) + 1)});
            steps.push_back({.ms = 1});
        }
        RunAdvancing([&] { answered = TapiLine::SendUssd(u"*100#", text, TapiLine::UssdMode::Normal); },
                     steps);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(text, c.text);
        // The code is ordered exactly once in each case, even when it is refused at once. Taking
        // the orders also has to empty the list, or the second case would find two.
        EXPECT_EQ(TakeOrders(), Words{"ussd *100#"});
    }
}

TEST_F(TapiLineUssdTest, ASecondCodeWhileOneWaitsGetsNothingAtOnce)
{
    // Without a reply the first code stays in its wait until the clock is moved past it.
    Act({.action = CallAction::SetUssdAnswer, .reply = ReplyMode::None});
    std::u16string first;
    BoundedThread waiting([&] { TapiLine::SendUssd(u"*100#", first, TapiLine::UssdMode::Normal); });
    // This first waiter is the wait cursor. The code goes out only after the clock has passed
    // kCursorMs, and the reply wait then begins as a second wait.
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    AdvanceClock(kCursorMs);
    ASSERT_TRUE(AwaitCondition(Ordered(CallAction::SendUssd, 1)));
    ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "the first code waits for its answer";
    std::u16string second = u"untouched";
    // Called on the test's own thread, where nobody moves the clock meanwhile: a second code that
    // waited for anything would hang here.
    EXPECT_FALSE(TapiLine::SendUssd(u"*101#", second, TapiLine::UssdMode::Normal));
    EXPECT_EQ(second, u"");
    AdvanceClock(TapiLine::kUssdReplyWaitMs);
    waiting.Join();
    // Only the first code reached the network; *101# left no order.
    EXPECT_EQ(TakeOrders(), Words{"ussd *100#"});
}

TEST_F(TapiLineUssdTest, AQuietCodeSwitchesTheShellFunctionsOffOnlyWhileItsAnswerIsAwaited)
{
    Act({.action = CallAction::SetUssdAnswer, .reply = ReplyMode::None});
    for (const auto mode : {TapiLine::UssdMode::Quiet, TapiLine::UssdMode::Normal}) {
        const bool quiet = mode == TapiLine::UssdMode::Quiet;
        SCOPED_TRACE(quiet ? "quiet" : "normal");
        EXPECT_EQ(ShellFunctionsRun(), (std::vector<bool>{true, true, true}));
        std::u16string text;
        // The second pass sends a further code on the same line, so the order to wait for is
        // counted from here and not from 0.
        const ptrdiff_t sent = OrdersOf(CallAction::SendUssd);
        BoundedThread waiting([&] { TapiLine::SendUssd(u"*100#", text, mode); });
        ASSERT_TRUE(device().clock().AwaitWaiters(1));
        AdvanceClock(kCursorMs);
        ASSERT_TRUE(AwaitCondition(Ordered(CallAction::SendUssd, sent + 1)));
        ASSERT_TRUE(device().clock().AwaitWaiters(1));
        // Checked while the answer is still awaited: three times false for the quiet code, three
        // times true for the normal one.
        EXPECT_EQ(ShellFunctionsRun(), std::vector<bool>(3, !quiet));
        AdvanceClock(TapiLine::kUssdReplyWaitMs);
        waiting.Join();
        // The functions have to work again although the code was never answered.
        EXPECT_EQ(ShellFunctionsRun(), (std::vector<bool>{true, true, true}));
    }
}

TEST_F(TapiLineUssdTest, TheSerialNumberCodeAnswersWithoutTheNetworkAndTheLineIsAskedOnce)
{
    Act({.action = CallAction::SetSerialNumber, .text = u"490154203237518"});
    std::u16string text;
    EXPECT_TRUE(TapiLine::SendUssd(u"*#06#", text, TapiLine::UssdMode::Normal));
    EXPECT_EQ(text, u"IMEI: 490154203237518");
    // The device now reports another number, yet the line must go on giving the one it read first.
    Act({.action = CallAction::SetSerialNumber, .text = u"111111111111111"});
    EXPECT_TRUE(TapiLine::SendUssd(u"*#06#", text, TapiLine::UssdMode::Normal));
    EXPECT_EQ(text, u"IMEI: 490154203237518") << "read once a run";
    std::u16string serialNumber;
    std::u16string manufacturer;
    std::u16string model;
    TapiLine::GetGeneralInfo(serialNumber, manufacturer, model);
    EXPECT_EQ(serialNumber, u"490154203237518");
    EXPECT_FALSE(manufacturer.empty());
    EXPECT_FALSE(model.empty());
    // Two codes and one GetGeneralInfo call together cost a single request, and no USSD code was
    // sent for them.
    EXPECT_EQ(Requests(CallAction::GetGeneralInfo), 1);
    EXPECT_EQ(Requests(CallAction::SendUssd), 0);

    TapiLine::Shutdown();
    // All three strings must be emptied. They are joined below, so one left as "untouched" is
    // enough to fail.
    serialNumber = manufacturer = model = u"untouched";
    TapiLine::GetGeneralInfo(serialNumber, manufacturer, model);
    EXPECT_EQ(serialNumber + manufacturer + model, u"") << "no line";
}

TEST_F(TapiLineUssdTest, ASerialNumberOfZerosIsNone)
{
    Act({.action = CallAction::SetSerialNumber, .text = u"000000000000000"});
    std::u16string text;
    EXPECT_TRUE(TapiLine::SendUssd(u"*#06#", text, TapiLine::UssdMode::Normal));
    // The code still counts as answered, with nothing after the label.
    EXPECT_EQ(text, u"IMEI: ");
}

TEST_F(TapiLineUssdTest, TheRadiosEquipmentStatesMapToOnOffOrUnknown)
{
    using TapiLine::RadioState;
    // Receiving only, sending only and full equipment count as on. The values 0 and 6 lie just
    // outside the named states and give Unknown instead of a guess.
    const struct {
        DWORD state;
        RadioState radio;
    } cases[] = {
        {0, RadioState::Unknown},
        {LINEEQUIPSTATE_MINIMUM, RadioState::Off},
        {LINEEQUIPSTATE_RXONLY, RadioState::On},
        {LINEEQUIPSTATE_TXONLY, RadioState::On},
        {LINEEQUIPSTATE_NOTXRX, RadioState::Off},
        {LINEEQUIPSTATE_FULL, RadioState::On},
        {6, RadioState::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Act({.action = CallAction::SetEquipmentState, .other = c.state});
        EXPECT_EQ(TapiLine::GetEquipmentState(), c.radio);
    }
    Act({.action = CallAction::NextReply,
         .other = DWORD(CallAction::GetEquipmentState),
         .reply = ReplyMode::Refuse});
    EXPECT_EQ(TapiLine::GetEquipmentState(), RadioState::Unknown) << "a line that cannot tell";
    TapiLine::Shutdown();
    EXPECT_EQ(TapiLine::GetEquipmentState(), RadioState::Unknown) << "no line";
}
