/*
 * Drives the phone line's call operations against a simulated network and compares three things:
 * the orders the network received, the records in the call list and the log. Calls are set up or
 * changed from the network's side with Act, and the next answer to a request can be made to fail
 * or stay out with NextReply. An operation that waits is run through RunAdvancing, which moves the
 * clock by given steps while the operation blocks. In a record the first number is the call's
 * state, such as 2 for connected, 3 for held and 6 for ended, followed by the caller's or called
 * number.
 */
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "phone/TapiLineState.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/extapi.h"
#include "platform/windows.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Words = std::vector<std::string>;

class TapiLineCallsTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        TapiLineTest::SetUp();
        // A fatal failure in SetUp keeps the test's body from running, so no test works on a line
        // that did not open.
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    }
};

// A window that hears the End key through a hot key, down and up.
class EndKeyWatch {
public:
    EndKeyWatch()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"EndKeyWatch"};
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"EndKeyWatch", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        // MOD_KEYUP asks for a message on release as well as on the press. A constructor cannot
        // hold a fatal assertion, so a refusal is reported and the test goes on.
        EXPECT_TRUE(RegisterHotKey(window_, 1, MOD_KEYUP, VK_TEND));
    }
    ~EndKeyWatch() { DestroyWindow(window_); }

    // "down" and "up" for each WM_HOTKEY waiting.
    Words Presses()
    {
        Words presses;
        MSG message{};
        // The messages are removed as they are read, so a later call reports only newer presses.
        // In lParam the low word holds the modifiers and the high word the key.
        while (PeekMessageW(&message, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
            presses.push_back(
                HIWORD(message.lParam) == VK_TEND && (LOWORD(message.lParam) & MOD_KEYUP) ? "up" : "down");
        return presses;
    }

private:
    HWND window_ = 0;
};

} // namespace

TEST_F(TapiLineCallsTest, ARequestsFailureIsLoggedWithItsSlotsNameAndAMissingReplyTimesOutOnTheClock)
{
    struct Case {
        const char* name;
        CallAction kind;
        ReplyMode reply;
        std::function<void()> operation;
        // The clock's moves once the request waits for its reply.
        std::vector<uint64_t> steps;
        const char* logged;
    };
    // DropCallAndWait blocks its caller until the answer or the timeout, while the hold is only
    // posted and its wait happens on the worker.
    const auto dropAndWait = [this] { EXPECT_FALSE(TapiLine::DropCallAndWait(second_)); };
    const auto hold = [] { TapiLine::PostCommand(TapiLine::kHoldOrSwapCommand); };
    // The number in LineEvent is what tells the requests apart in the log: 01 for the drop, 08 for
    // the hold. The two timeouts stop 1 ms short first, so a wait that ended too early would not
    // match the steps.
    const Case cases[] = {
        {.name = "refused at once",
         .kind = CallAction::Drop,
         .reply = ReplyMode::Refuse,
         .operation = dropAndWait,
         .logged = "Call (func LineEvent01) failed: 0x80000048."},
        {.name = "a failing reply",
         .kind = CallAction::Drop,
         .reply = ReplyMode::Fail,
         .operation = dropAndWait,
         .logged = "LINE_REPLY (func LineEvent01) failed er=0x80000048"},
        {.name = "no reply within the drop's 3000 ms",
         .kind = CallAction::Drop,
         .reply = ReplyMode::None,
         .operation = dropAndWait,
         .steps = {TapiLine::kDropWaitMs - 1, 1},
         .logged = "Waiting (func LineEvent01) failed: timeout."},
        {.name = "no reply within the hold's 5000 ms",
         .kind = CallAction::SwapHold,
         .reply = ReplyMode::None,
         .operation = hold,
         .steps = {TapiLine::kHoldWaitMs - 1, 1},
         .logged = "Waiting (func LineEvent08) failed: timeout."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectTwoCalls();
        NextReply(c.kind, c.reply);
        // The steps move one wait to its end.
        uint64_t left = std::accumulate(c.steps.begin(), c.steps.end(), uint64_t(0));
        std::vector<ClockStep> steps;
        for (const uint64_t ms : c.steps) {
            // The wait expected at each step is what is left of the timeout: for the drop 3000 ms
            // before a move of 2999, then 1 before a move of 1. The order count is taken before
            // the operation runs, and the one added stands for the request about to be sent;
            // earlier cases have sent drops already.
            steps.push_back({.ms = ms, .wait = left, .after = Ordered(c.kind, OrdersOf(c.kind) + 1)});
            left -= ms;
        }
        RunAdvancing(c.operation, steps);
        // Only the hold leaves a worker behind; its log line is certain to be there once it has
        // ended.
        if (TapiLine::CommandWorker())
            AwaitWorker();
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        HangUpAll();
    }
}

TEST_F(TapiLineCallsTest, AReplyGoesToTheUssdExchangeBeforeTheSlotsAndThenToTheFirstSlotInOrder)
{
    TapiLineState& line = LineModule();
    // The hold slot begins first but comes second in the search, so the test tells the slots'
    // fixed order from the order in which they were begun. All three waiting requests share the
    // number 7.
    line.holdSlot.Begin(u"LineEvent06", TapiLine::kHoldWaitMs);
    line.holdSlot.Made(7);
    line.dropAndWaitSlot.Begin(u"LineEvent01", TapiLine::kDropWaitMs);
    line.dropAndWaitSlot.Made(7);
    {
        std::lock_guard held(line.ussdLock);
        line.ussdRequestId = 7;
    }
    // The lock was let go at the end of the block above, before the reply is handled. The
    // successful reply is used up by the USSD exchange and reaches no slot.
    TapiLine::OnLineReply(7, 0);
    {
        std::lock_guard held(line.ussdLock);
        EXPECT_TRUE(line.ussdOk);
        // With the number cleared, the next reply 7 no longer matches the exchange and goes on to
        // the slots.
        line.ussdRequestId = 0;
    }
    EXPECT_TRUE(line.dropAndWaitSlot.AwaitingReply());
    TapiLine::OnLineReply(7, LINEERR_OPERATIONFAILED);
    // A reply has come already, so this returns without the clock moving; -1 stands for the
    // failing one.
    EXPECT_EQ(line.dropAndWaitSlot.Wait(), -1);
    EXPECT_TRUE(line.holdSlot.AwaitingReply()) << "the first slot took it";
    line.holdSlot.End();
    line.dropAndWaitSlot.End();
}

TEST_F(TapiLineCallsTest, HoldAsksForWhatTheCallsStatesCallForAndGivesPrivilegesBack)
{
    struct Case {
        const char* name;
        std::function<void()> calls;
        Words orders;
        Words records;
    };
    // ConnectTwoCalls leaves the first call held and the second connected, called a and b in the
    // orders. Each case changes that from the network's side, and the order must follow from the
    // states found: a single call is toggled, one of each is swapped, and with two alike only the
    // first is touched.
    const Case cases[] = {
        {.name = "one connected call is held",
         .calls = [this] { Act({.action = CallAction::Hangup, .call = first_}); },
         .orders = {"hold b"},
         .records = {"6 1", "3 2"}},
        {.name = "one held call is taken back",
         .calls = [this] { Act({.action = CallAction::Hangup, .call = second_}); },
         .orders = {"unhold a"},
         .records = {"2 1", "6 2"}},
        {.name = "a connected and a held call swap, the connected one active",
         .calls = [] {},
         .orders = {"swap-hold b a"},
         .records = {"2 1", "3 2"}},
        {.name = "two connected calls: the first is held",
         .calls = [this] { Act({.action = CallAction::RemoteUnhold, .call = first_}); },
         .orders = {"hold a"},
         .records = {"3 1", "2 2"}},
        {.name = "two held calls: the first is taken back",
         .calls = [this] { Act({.action = CallAction::RemoteHold, .call = second_}); },
         .orders = {"unhold a"},
         .records = {"2 1", "3 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectTwoCalls();
        c.calls();
        Records();
        // Clears the change mark left by the preparation, so the check below sees the command's
        // own.
        TakeChanged();
        RunCommand(TapiLine::kHoldOrSwapCommand);
        EXPECT_EQ(TakeOrders(), c.orders);
        EXPECT_EQ(Records(), c.records);
        EXPECT_TRUE(TakeChanged());
        EXPECT_EQ(Privilege(first_), LINECALLPRIVILEGE_OWNER) << "an incoming call was the line's own";
        EXPECT_EQ(Privilege(second_), LINECALLPRIVILEGE_MONITOR) << "a call placed elsewhere is given back";
        HangUpAll();
    }
}

TEST_F(TapiLineCallsTest, OnANetworkThatHoldsByFlashHoldSendsTheFlashDigit)
{
    // The last entry shows that one matching bit is enough, even beside GSM.
    const DWORD systemTypes[] = {LINESYSTEMTYPE_NONE, LINESYSTEMTYPE_IS95A, LINESYSTEMTYPE_IS95B,
                                 LINESYSTEMTYPE_1XRTTPACKET | LINESYSTEMTYPE_GSM};
    for (const DWORD systemType : systemTypes) {
        SCOPED_TRACE(systemType);
        ConnectTwoCalls();
        Act({.action = CallAction::SetSystemType, .other = systemType});
        EXPECT_TRUE(TapiLine::NeedsFlashForHold());
        RunCommand(TapiLine::kHoldOrSwapCommand);
        // The exclamation mark is the hook flash in a TAPI digit string. It goes to the connected
        // call, and no hold or swap request is sent.
        EXPECT_EQ(TakeOrders(), Words{"digits b !"});
        EXPECT_EQ(Records(), (Words{"2 1", "3 2"})) << "the network swapped the calls";
        HangUpAll();
    }
    Act({.action = CallAction::SetSystemType, .other = LINESYSTEMTYPE_GSM | LINESYSTEMTYPE_GPRS});
    EXPECT_FALSE(TapiLine::NeedsFlashForHold());
    // A refused query counts as a network without flash, so the ordinary hold requests stay in
    // use.
    NextReply(CallAction::GetSystemType, ReplyMode::Refuse);
    EXPECT_FALSE(TapiLine::NeedsFlashForHold()) << "a line that cannot tell";
}

TEST_F(TapiLineCallsTest, EndCallsEndsTheConferenceOrTheCallFoundOrPressesTheEndKey)
{
    EndKeyWatch endKey;
    // With nothing to end, the key press is passed on so that the system can act on it.
    TapiLine::EndCalls();
    EXPECT_EQ(endKey.Presses(), (Words{"down", "up"})) << "no call at all";
    EXPECT_TRUE(TakeOrders().empty());

    MakeConferenceOfTwo();
    TapiLine::EndCalls();
    // Both members are dropped one by one, and no order goes to the conference call itself.
    EXPECT_EQ(TakeOrders(), (Words{"drop a", "drop b"}));
    EXPECT_EQ(Records(), (Words{"6 1", "6 2"}));
    EXPECT_TRUE(endKey.Presses().empty());
    {
        // Ended records stay in the list until they are removed. The block lets go of the lock
        // before new calls are made.
        TapiLine::CallListLock held;
        CallList::Instance().RemoveEnded();
    }

    ConnectTwoCalls();
    TapiLine::EndCalls();
    EXPECT_EQ(TakeOrders(), Words{"drop b"}) << "the first call found, connected before held";
}

TEST_F(TapiLineCallsTest, RejectDropsTheRingingCallAndWaitsForTheLinesAnswer)
{
    EndKeyWatch endKey;
    TapiLine::RejectIncomingCall();
    EXPECT_EQ(endKey.Presses(), (Words{"down", "up"})) << "nothing rings";

    // The call is named r so that the orders below can be read.
    const HCALL ringing = Act({.action = CallAction::Incoming, .text = u"5"}).call;
    Name(ringing, "r");
    Records();
    // Only the next drop stays unanswered. It leaves the call ringing, which is why the second
    // rejection finds it again and sends the same order.
    NextReply(CallAction::Drop, ReplyMode::None);
    RunAdvancing([] { TapiLine::RejectIncomingCall(); },
                 {{.ms = TapiLine::kDropWaitMs, .after = Ordered(CallAction::Drop, 1)}});
    EXPECT_EQ(TakeOrders(), Words{"drop r"});
    EXPECT_NE(Log().find("Waiting (func LineEvent01) failed: timeout."), std::string::npos)
        << "it waited for the answer that did not come";
    TapiLine::RejectIncomingCall();
    EXPECT_EQ(TakeOrders(), Words{"drop r"});
    EXPECT_EQ(Records(), Words{"6 5"});
    EXPECT_EQ(Privilege(ringing), LINECALLPRIVILEGE_OWNER);
    EXPECT_TRUE(endKey.Presses().empty());
}

TEST_F(TapiLineCallsTest, WaitForConnectedCallGivesTheConnectedCallOrAfterItsTriesTheConferenceCall)
{
    // Nothing moves the clock here, so a pause in this case would keep the test from going on.
    EXPECT_FALSE(TapiLine::WaitForConnectedCall()) << "no call, no wait";
    ConnectTwoCalls();
    const auto connected = TapiLine::WaitForConnectedCall();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->hCall, second_);

    Act({.action = CallAction::RemoteHold, .call = second_});
    Records();
    // One pause for each try; the same steps serve both searches, with and without a conference.
    std::vector<ClockStep> pauses;
    for (int tries = 1; tries <= TapiLine::kConnectedCallTries; ++tries)
        pauses.push_back({.ms = TapiLine::kConnectedCallPauseMs});
    std::optional<CallRecord> found;
    RunAdvancing([&] { found = TapiLine::WaitForConnectedCall(); }, pauses);
    EXPECT_FALSE(found) << "two held calls and no conference";

    HangUpAll();
    // No member counts as a connected call, so the search runs through all its tries before it
    // falls back on the conference's parent record.
    MakeConferenceOfTwo();
    RunAdvancing([&] { found = TapiLine::WaitForConnectedCall(); }, pauses);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isConferenceParent);
}

TEST_F(TapiLineCallsTest, SetMuteSwitchesOnlyWhatIsNotSoAndTellsWhetherItMuted)
{
    // Asks the network itself, so the result does not rest on what the line believes.
    const auto muted = [this] {
        NetworkState state;
        device().telephony().State(state);
        return state.muted;
    };
    EXPECT_TRUE(TapiLine::SetMute(true));
    EXPECT_TRUE(muted());
    // The result is true only for a call that switched the mute on: already muted, unmuted and
    // failed all give false.
    EXPECT_FALSE(TapiLine::SetMute(true)) << "muted already";
    EXPECT_EQ(TakeOrders(), Words{"mute"});
    EXPECT_FALSE(TapiLine::SetMute(false));
    EXPECT_FALSE(muted());
    EXPECT_FALSE(TapiLine::SetMute(false));
    EXPECT_EQ(TakeOrders(), Words{"unmute"});

    TapiLine::Shutdown();
    EXPECT_FALSE(TapiLine::SetMute(true));
    EXPECT_NE(Log().find("lineGetMuteState failed: error=0x8000002b."), std::string::npos) << "no line";
}

TEST_F(TapiLineCallsTest, DigitsGoToTheConferenceElseTheConnectedCallAndAFailureIsLogged)
{
    EXPECT_FALSE(TapiLine::GenerateDigits(u"1")) << "no call";
    ConnectTwoCalls();
    EXPECT_TRUE(TapiLine::GenerateDigits(u"12#"));
    EXPECT_EQ(TakeOrders(), Words{"digits b 12#"});
    // The x is no digit that can be sent. The log entry adds the call's state, 2 for connected,
    // and cf=0 for a call outside a conference.
    EXPECT_FALSE(TapiLine::GenerateDigits(u"1x"));
    EXPECT_NE(Log().find("lineGenerateDigits (st=2 cf=0) failed: 0x80000032."), std::string::npos) << Log();
    // Unlike after a hold, the ownership taken to send digits is not given back.
    EXPECT_EQ(Privilege(second_), LINECALLPRIVILEGE_OWNER) << "kept";
    HangUpAll();
    // Empties the list of orders, so that only the conference's digits are compared below.
    TakeOrders();

    MakeConferenceOfTwo();
    EXPECT_TRUE(TapiLine::GenerateDigits(u"*"));
    EXPECT_EQ(TakeOrders(), Words{"digits conf *"});
}

TEST_F(TapiLineCallsTest, RejectAndDialDropsTheRingingCallAndCallsTheCallerBackWithTheAreaCode)
{
    EndKeyWatch endKey;
    TapiLine::RejectAndDial(u"030");
    EXPECT_EQ(endKey.Presses(), (Words{"down", "up"})) << "nothing rings";

    // A call in progress keeps the list at two calls once the ringing one
    // ended, so the call back is not looked for.
    const HCALL connected = Act({.action = CallAction::Incoming, .text = u"1"}).call;
    Act({.action = CallAction::Answer, .call = connected});
    const HCALL ringing = Act({.action = CallAction::Incoming, .text = u"5550100"}).call;
    Name(ringing, "r");
    ASSERT_EQ(Records(), (Words{"2 1", "0 5550100"}));
    // Once the line has told of the drop and its answer, the only wait left
    // is the pause before the call back.
    const auto dropped = [this] { return Records().at(1).starts_with("6 "); };
    RunAdvancing(
        [] { TapiLine::RejectAndDial(u"0 30"); },
        {{.ms = TapiLine::kCallBackPauseMs - 1, .wait = TapiLine::kCallBackPauseMs, .after = dropped},
         {.ms = 1}});
    EXPECT_EQ(TakeOrders(), Words{"drop r"});
    NetworkState network;
    device().telephony().State(network);
    // Fatal, because the index 2 below needs all three calls: the one in progress, the rejected
    // one and the call back.
    ASSERT_EQ(network.calls.size(), 3u);
    EXPECT_EQ(network.calls[2].calledNumber, u"0305550100");
    EXPECT_EQ(Records(), (Words{"3 1", "6 5550100", "1 0305550100"}));
    EXPECT_TRUE(endKey.Presses().empty());
}

TEST_F(TapiLineCallsTest, RejectAndDialLooksForTheCallBackABoundedTimeAndKeepsAnInternationalNumber)
{
    // The drop goes unanswered, so the waits are the drop's, the pause and
    // each look's.
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    Records();
    NextReply(CallAction::Drop, ReplyMode::None);
    // The refused dial means that the call back never shows up in the list, so the search has to
    // use up all its tries and then stop.
    NextReply(CallAction::Dial, ReplyMode::Refuse);
    std::vector<ClockStep> steps{{.ms = TapiLine::kDropWaitMs}, {.ms = TapiLine::kCallBackPauseMs}};
    for (int look = 0; look < TapiLine::kCallBackTries; ++look)
        steps.push_back({.ms = TapiLine::kCallBackLookPauseMs});
    RunAdvancing([] { TapiLine::RejectAndDial(u"030"); }, steps);
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    const auto dial = std::find_if(requests.begin(), requests.end(),
                                   [](const CallOrder& order) { return order.action == CallAction::Dial; });
    ASSERT_NE(dial, requests.end());
    // The leading plus marks an international number, so the area code 030 is not put in front.
    EXPECT_EQ(dial->text, u"+4930123");
    HangUpAll();

    Act({.action = CallAction::Incoming, .late = true});
    Records();
    NextReply(CallAction::Drop, ReplyMode::None);
    RunAdvancing([] { TapiLine::RejectAndDial(u"030"); },
                 {{.ms = TapiLine::kDropWaitMs}, {.ms = TapiLine::kCallBackPauseMs}});
    // The one dial is still that of the first half. The steps hold no look pauses either, since
    // there is no call back to look for.
    EXPECT_EQ(OrdersOf(CallAction::Dial), 1) << "a caller without a number is not called back";
}
