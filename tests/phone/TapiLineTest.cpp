/*
 * Checks the line wrapper from the outside: orders go to the network, and the tests look at the
 * call records, the hooks called, the ignored calls and the number of initialisations that result.
 * A typical test opens the line, gives orders with Act, then compares Records and TakeHeard, which
 * both wait for the callbacks. The call list outlives the line and is shared by the cases of a
 * table, so each loop puts back what its next case depends on. While the line is open, tests touch
 * the list directly only under the call-list lock.
 */
#include "phone/TapiLine.h"
#include "app/Log.h"
#include "phone/CallList.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Clock.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;

TEST_F(TapiLineTest, NetworkEventsTakeTheRecordThroughTheProgramsCallStates)
{
    // The orders of a case run one after another. Those that name no call leave it to the network
    // to find the one they apply to.
    struct Case {
        const char* name;
        std::vector<CallOrder> orders;
        std::vector<std::string> records;
        std::vector<std::string> hooks;
    };
    // The digit in front is the record's state: 0 is ringing, 2 connected, 3 held, 6 ended and 7
    // busy. Two results are easy to miss: "dialed" appears on the outgoing call that was answered
    // but not on the one that met a busy line, and outgoing calls bring only "refreshed", with
    // neither a caller nor an incoming-screen hook. In the waiting-call case "3 1" is the first
    // caller, now on hold, and "2 2" the second.
    const Case cases[] = {
        {.name = "incoming call with caller ID",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"}},
         .records = {"0 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed"}},
        {.name = "incoming call answered",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"}, {.action = CallAction::Answer}},
         .records = {"2 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed", "incoming 0"}},
        {.name = "answered call put on hold",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Hold}},
         .records = {"3 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed", "incoming 0"}},
        {.name = "busy while still offering ends as ended, not busy",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"}, {.action = CallAction::Busy}},
         .records = {"6 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed", "incoming 0"}},
        {.name = "busy after the call was answered ends busy",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Busy}},
         .records = {"7 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed", "incoming 0"}},
        {.name = "hung up, then idle: the record stays ended until the list is cleared",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Hangup}},
         .records = {"6 +4930123"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed", "incoming 0"}},
        {.name = "outgoing call answered by the other side",
         .orders = {{.action = CallAction::Dial, .text = u"0301234"}, {.action = CallAction::Answer}},
         .records = {"2 0301234 dialed"},
         .hooks = {"refreshed"}},
        {.name = "outgoing call meeting a busy line",
         .orders = {{.action = CallAction::Dial, .text = u"0301234"}, {.action = CallAction::Busy}},
         .records = {"7 0301234"},
         .hooks = {"refreshed"}},
        {.name = "a waiting call answered holds the first",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Incoming, .text = u"2"},
                    {.action = CallAction::Answer}},
         .records = {"3 1", "2 2"},
         .hooks = {"caller 1", "incoming 1", "refreshed", "incoming 0", "caller 2", "incoming 1", "refreshed",
                   "incoming 0"}},
        {.name = "video call",
         .orders = {{.action = CallAction::Incoming,
                     .text = u"+4930123",
                     .mediaMode = LINEMEDIAMODE_VIDEOCALL}},
         .records = {"0 +4930123 video"},
         .hooks = {"caller +4930123", "incoming 1", "refreshed"}},
    };
    // One line serves all the cases, so each must end with no active call, no record and no hook
    // left over, or the next comparison fails.
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CallOrder& order : c.orders)
            Act(order);
        EXPECT_EQ(Records(), c.records);
        EXPECT_EQ(TakeHeard(), c.hooks);
        TapiLine::LockCallList();
        EXPECT_TRUE(CallList::Instance().changed);
        TapiLine::UnlockCallList();
        NetworkState state;
        device().telephony().State(state);
        // Some cases leave a call ringing, connected or held. These are dropped by handle, while
        // calls already idle are passed over.
        for (const NetworkCall& call : state.calls) {
            if (call.state != LINECALLSTATE_IDLE)
                Act({.action = CallAction::Drop, .call = call.handle});
        }
        // Discards the hooks that the dropping called and waits for its callbacks, so that the
        // records count as ended when RemoveEnded runs.
        TakeHeard();
        TapiLine::LockCallList();
        CallList::Instance().RemoveEnded();
        EXPECT_TRUE(CallList::Instance().records.empty());
        TapiLine::UnlockCallList();
    }
}

TEST_F(TapiLineTest, ACallWithoutCallerIdShowsTheUnknownTextUntilCallInfoBringsTheNumber)
{
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    // The late flag makes the call arrive without its number, which the CallerNumber order below
    // supplies for the same handle.
    const DWORD call = Act({.action = CallAction::Incoming, .late = true}).call;
    EXPECT_EQ(Records(), std::vector<std::string>{"0 " + ToUtf8(kUnknown)});
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"incoming 1", "refreshed"}))
        << "no caller-number hook without a number";
    TapiLine::LockCallList();
    // Cleared so that finding it set further down can only be due to what happens from here on.
    CallList::Instance().changed = false;
    TapiLine::UnlockCallList();

    Act({.action = CallAction::CallerNumber, .call = call, .text = u"+4930123"});
    EXPECT_EQ(Records(), std::vector<std::string>{"0 +4930123"});
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"caller +4930123"});
    TapiLine::LockCallList();
    EXPECT_TRUE(CallList::Instance().changed);
    TapiLine::UnlockCallList();

    // A second call, whose number is hidden, arrives while the first still rings. It gets the
    // unknown text and must leave the first record's number alone.
    Act({.action = CallAction::Incoming, .hidden = true});
    EXPECT_EQ(Records(), (std::vector<std::string>{"0 +4930123", "0 " + ToUtf8(kUnknown)}));
}

TEST_F(TapiLineTest, ADataCallIsIgnoredUntilItEndsAndTakesBackTheIncomingScreenItAskedFor)
{
    struct Case {
        const char* name;
        std::vector<CallAction> after;
        std::vector<std::string> hooks;
    };
    // None of the cases expects "refreshed", because no record is made. The answered case expects
    // the same two hooks as the others, so answering adds none of its own.
    const Case cases[] = {
        {.name = "hung up while ringing",
         .after = {CallAction::Hangup},
         .hooks = {"incoming 1", "incoming 0"}},
        {.name = "busy while ringing", .after = {CallAction::Busy}, .hooks = {"incoming 1", "incoming 0"}},
        {.name = "answered, then hung up",
         .after = {CallAction::Answer, CallAction::Hangup},
         .hooks = {"incoming 1", "incoming 0"}},
    };
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD call = Act({.action = CallAction::Incoming,
                                .bearerMode = LINEBEARERMODE_DATA,
                                .mediaMode = LINEMEDIAMODE_DATAMODEM})
                               .call;
        // Besides checking the list, this waits for the callbacks, so the handle is already among
        // the ignored calls when it is looked up below.
        EXPECT_TRUE(Records().empty());
        TapiLine::LockCallList();
        EXPECT_TRUE(CallList::Instance().ignoredCalls.contains(call));
        TapiLine::UnlockCallList();
        for (const CallAction action : c.after)
            Act({.action = action, .call = call});
        EXPECT_TRUE(Records().empty());
        EXPECT_EQ(TakeHeard(), c.hooks) << "whatever asked for the screen takes it back";
        TapiLine::LockCallList();
        // The handle must leave the set when the call ends; the next case starts from an empty
        // one.
        EXPECT_TRUE(CallList::Instance().ignoredCalls.empty());
        TapiLine::UnlockCallList();
    }
}

TEST_F(TapiLineTest, CallsPresentAtStartAreReadWithTheirStatesAndAConferenceIsCounted)
{
    // The calls are set up before the line is opened, so the wrapper gets no events for them and
    // has to read their states from the network.
    Act({.action = CallAction::Incoming, .text = u"+4930111"});
    Act({.action = CallAction::Answer});
    // Puts a minute between answering the first call and holding it. Without this the two times
    // would be equal, and the connectTime check could not tell which one was stored.
    AdvanceClock(60000);
    const uint64_t heldAt = device().clock().SystemTime();
    Act({.action = CallAction::Dial, .text = u"0302222"});
    Act({.action = CallAction::Answer});
    // Turns the second call into the conference's first member and opens a consultation call,
    // whose handle the fourth record must carry.
    const CallOutcome conference = Act({.action = CallAction::SetupConference});
    Act({.action = CallAction::Incoming,
         .bearerMode = LINEBEARERMODE_DATA,
         .mediaMode = LINEMEDIAMODE_DATAMODEM});

    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    EXPECT_EQ(Records(), (std::vector<std::string>{"3 ", "4 ", "5  parent", "8 "}))
        << "held, conferenced, the conference call and its consultation call at dial tone; a call that is "
           "not "
           "offering shows its called number, which an incoming call lacks";
    TapiLine::LockCallList();
    // A reference to the one list, so it shows later changes too. It is read only while the lock
    // is held.
    CallList& list = CallList::Instance();
    EXPECT_EQ(FileTimeToU64(list.records[0].connectTime), heldAt) << "the time it entered its present state";
    EXPECT_EQ(list.ignoredCalls.size(), 1u);
    EXPECT_EQ(list.records[3].hCall, conference.consultation);
    // There are four records, and the parent is left out of the count.
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_FALSE(list.IsConference()) << "one conferenced member only";
    TapiLine::UnlockCallList();

    Act({.action = CallAction::AddToConference});
    // The held call has become the second member, the parent goes from state 5 to 2, and the
    // consultation call has ended but keeps its record.
    EXPECT_EQ(Records(), (std::vector<std::string>{"4 ", "4 ", "2  parent", "6 "}));
    TapiLine::LockCallList();
    EXPECT_TRUE(list.IsConference());
    // Still three: two members and the ended consultation call. RemoveEnded takes the latter away,
    // which leaves two.
    EXPECT_EQ(list.Count(), 3u);
    list.RemoveEnded();
    EXPECT_EQ(list.Count(), 2u) << "the conference call is not counted";
    TapiLine::UnlockCallList();

    Act({.action = CallAction::RemoveFromConference});
    EXPECT_EQ(Records(), (std::vector<std::string>{"3 ", "2 "})) << "the conference call's record goes";
}

TEST_F(TapiLineTest, ACallAlreadyListedIsNotListedAgainWhenTheLineIsReinitialised)
{
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    Act({.action = CallAction::Incoming, .text = u"+4930111"});
    Act({.action = CallAction::Answer});
    const DWORD data = Act({.action = CallAction::Incoming,
                            .bearerMode = LINEBEARERMODE_DATA,
                            .mediaMode = LINEMEDIAMODE_DATAMODEM})
                           .call;
    // Two calls are in the network but only the voice call has a record.
    const std::vector<std::string> listed = Records();
    ASSERT_EQ(listed.size(), 1u);

    TapiLine::Shutdown();
    // The list kept its contents through Shutdown, and opening the line reads the calls present
    // once more. Each must be matched with its existing entry, or the voice call would show twice.
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    EXPECT_EQ(Records(), listed);
    TapiLine::LockCallList();
    EXPECT_EQ(CallList::Instance().ignoredCalls, std::set<HCALL>{data});
    TapiLine::UnlockCallList();
}

TEST_F(TapiLineTest, OpensTheCellularLineOnceAndAsksToBeOfferedVoiceCallsFirst)
{
    ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    EXPECT_TRUE(TapiLine::IsInitialised());
    EXPECT_NE(TapiLine::Line(), 0u);
    // A second Initialize on an open line is refused and logged, and the first line stays usable
    // until Shutdown below.
    EXPECT_FALSE(TapiLine::Initialize(0, Hooks()));
    EXPECT_NE(ReadHostFile(GetLogFilePath()).find("LINEERR_NOMULTIPLEINSTANCE"), std::string::npos);
    const auto priorities = control::LineAppPriorities();
    ASSERT_FALSE(priorities.empty());
    // The last entry is the one looked at, as other priorities may be listed before it.
    EXPECT_EQ(priorities.back().appName, device().modulePath());
    EXPECT_EQ(priorities.back().mediaMode, LINEMEDIAMODE_INTERACTIVEVOICE);
    EXPECT_EQ(priorities.back().priority, 1u);

    TapiLine::Shutdown();
    EXPECT_FALSE(TapiLine::IsInitialised());
    EXPECT_EQ(TapiLine::Line(), 0u);
    // Only the hooks are checked for this call: they belong to the line that was shut down and
    // must stay silent.
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    EXPECT_TRUE(TakeHeard().empty()) << "a line shut down hears nothing";
}

TEST_F(TapiLineTest, ALineThatKeepsAskingForReinitialisationIsTriedABoundedNumberOfTimesWithPauses)
{
    struct Case {
        const char* name;
        // How many tries the network refuses. The largest value is far beyond kReinitTries, so it
        // cannot run out during the test.
        DWORD reinits;
        bool initialised;
        size_t tries;
    };
    // Each try that is refused is followed by a pause, so both cases wait.
    const Case cases[] = {
        {.name = "asks twice, then lets the program in", .reinits = 2, .initialised = true, .tries = 3},
        {.name = "never stops asking",
         .reinits = 0xFFFFFFFF,
         .initialised = false,
         .tries = TapiLine::kReinitTries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the line open, and Initialize refuses an open line without trying.
        TapiLine::Shutdown();
        const ptrdiff_t before = Initialisations();
        Act({.action = CallAction::Reinit, .other = c.reinits});
        // Initialize blocks on the device clock, which this thread has to move, so it needs a
        // thread of its own.
        auto initialised =
            std::async(std::launch::async, [this] { return TapiLine::Initialize(0, Hooks()); });
        ASSERT_TRUE(device().clock().AwaitWaiters(1));
        EXPECT_EQ(initialised.wait_for(0ms), std::future_status::timeout) << "it pauses on the device clock";
        while (initialised.wait_for(0ms) != std::future_status::ready) {
            // The wait is kept short because after the last pause nobody waits on the clock again.
            // It then runs out, and the loop can see that Initialize has returned.
            if (device().clock().AwaitWaiters(1, 100ms))
                AdvanceClock(TapiLine::kReinitPauseMs);
        }
        EXPECT_EQ(initialised.get(), c.initialised);
        EXPECT_EQ(Initialisations() - before, ptrdiff_t(c.tries));
        // Stops the refusals, which would otherwise carry over to later initialisations on this
        // device.
        Act({.action = CallAction::Reinit, .other = 0});
    }
    EXPECT_NE(ReadHostFile(GetLogFilePath()).find("::lineInitialize failed."), std::string::npos);
}

TEST_F(TapiLineTest, ACallIsInProgressOnlyWhenTheLineCountsOneAndTheListHoldsOne)
{
    enum class Network { NoCall, AnsweredCall };
    enum class List { AsTheLineFillsIt, Emptied, WithAStrayRecord };
    // Each case sets the line's count and the list's contents independently. The answer is true
    // only in the last two, where both hold a call, and it is the same in either order of
    // checking.
    const struct {
        const char* name;
        bool line;
        Network network;
        List list;
        bool closeLine;
        bool checkListFirst;
        bool inProgress;
    } cases[] = {
        {.name = "no line",
         .line = false,
         .network = Network::NoCall,
         .list = List::WithAStrayRecord,
         .closeLine = false,
         .checkListFirst = false,
         .inProgress = false},
        {.name = "flag with an empty list",
         .line = true,
         .network = Network::AnsweredCall,
         .list = List::Emptied,
         .closeLine = false,
         .checkListFirst = true,
         .inProgress = false},
        {.name = "counts 0",
         .line = true,
         .network = Network::NoCall,
         .list = List::WithAStrayRecord,
         .closeLine = false,
         .checkListFirst = true,
         .inProgress = false},
        {.name = "failing count",
         .line = true,
         .network = Network::AnsweredCall,
         .list = List::AsTheLineFillsIt,
         .closeLine = true,
         .checkListFirst = false,
         .inProgress = false},
        {.name = "list empty with counts",
         .line = true,
         .network = Network::AnsweredCall,
         .list = List::Emptied,
         .closeLine = false,
         .checkListFirst = false,
         .inProgress = false},
        {.name = "a call in the network",
         .line = true,
         .network = Network::AnsweredCall,
         .list = List::AsTheLineFillsIt,
         .closeLine = false,
         .checkListFirst = false,
         .inProgress = true},
        {.name = "a call in the network, list first",
         .line = true,
         .network = Network::AnsweredCall,
         .list = List::AsTheLineFillsIt,
         .closeLine = false,
         .checkListFirst = true,
         .inProgress = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.line) {
            ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
        }
        if (c.network == Network::AnsweredCall) {
            const CallOutcome call = Act({.action = CallAction::Incoming, .text = u"0301234"});
            Act({.action = CallAction::Answer, .call = call.call});
        }
        // The callbacks must have filled the list before it is changed by hand, or a late one
        // could put a record back after the clear.
        Records();
        TapiLine::LockCallList();
        // Emptied leaves a call in the network with no record, and the stray record is the
        // reverse: an entry with no call behind it.
        if (c.list == List::Emptied)
            CallList::Instance().records.clear();
        else if (c.list == List::WithAStrayRecord)
            CallList::Instance().records.emplace_back();
        TapiLine::UnlockCallList();
        if (c.closeLine) {
            // Closes the handle behind the wrapper's back: it still takes its line for open, so
            // asking for the number of calls fails.
            ASSERT_EQ(lineClose(TapiLine::Line()), 0);
        }

        EXPECT_EQ(TapiLine::IsCallInProgress(c.checkListFirst), c.inProgress);

        TapiLine::Shutdown();
        // Shutdown leaves the records in place, so the list is replaced by hand before the next
        // case.
        CallList::Instance() = CallList();
        CallOutcome ended;
        // Goes straight to the service and leaves the result unchecked: two cases have no call to
        // hang up, and the fixture's Act would report a refusal as a failure.
        device().telephony().Act({.action = CallAction::Hangup}, ended);
        // Throws away this case's hook calls, which are not under test here, so they do not pile
        // up.
        TakeHeard();
    }
}
