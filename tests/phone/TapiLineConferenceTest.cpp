/*
 * Builds conferences, extends them and takes them apart, and compares the line's records with the
 * calls the simulated network still has. A first conference takes two requests: a set-up on the
 * connected call, then a join for the held one. The command is posted to the worker and works as a
 * toggle, so the same command takes an existing conference apart. In the records state 4 is a
 * conference member, and the conference call itself appears as a parent without a number.
 */
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "phone/TapiLineState.h"
#include "platform/device/TelephonyService.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Words = std::vector<std::string>;

// The ways a request can fail; one that is never answered is waited for.
struct FailedReply {
    const char* name;
    ReplyMode reply;
    // True when the clock has to be moved by the conference timeout; otherwise the worker goes on
    // by itself.
    bool waits;
};
constexpr FailedReply kFailedReplies[] = {
    {.name = "refused at once", .reply = ReplyMode::Refuse, .waits = false},
    {.name = "a failing reply", .reply = ReplyMode::Fail, .waits = false},
    {.name = "no reply", .reply = ReplyMode::None, .waits = true},
};

class TapiLineConferenceTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        TapiLineTest::SetUp();
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    }

    // The network's calls that are not idle, by the names the orders use.
    Words NetworkCalls()
    {
        // Read from the network and not from the call list, so a call left behind there shows even
        // if the line has no record of it.
        NetworkState state;
        device().telephony().State(state);
        Words calls;
        for (const NetworkCall& call : state.calls) {
            if (call.state == LINECALLSTATE_IDLE)
                continue;
            calls.push_back(std::string(call.origin == LINECALLORIGIN_CONFERENCE ? "conf" : "call") + " " +
                            CallStateName(call.state));
        }
        return calls;
    }

    HCALL ConferenceCall()
    {
        NetworkState state;
        device().telephony().State(state);
        for (const NetworkCall& call : state.calls) {
            // Idle conference calls are passed over, as one from an earlier case may still be
            // listed. Without a live one the result is 0.
            if (call.origin == LINECALLORIGIN_CONFERENCE && call.state != LINECALLSTATE_IDLE)
                return call.handle;
        }
        return 0;
    }

    // The parent record is not counted: two members and their parent give 2.
    size_t Count()
    {
        TapiLine::CallListLock held;
        return CallList::Instance().Count();
    }

    bool IsConference()
    {
        TapiLine::CallListLock held;
        return CallList::Instance().IsConference();
    }
};

} // namespace

TEST_F(TapiLineConferenceTest, AFirstConferenceJoinsBothCallsUnderItsConferenceCall)
{
    ConnectTwoCalls();
    TakeChanged();
    // The step's state watches must fire by themselves: a watch waited for on
    // the clock, which this test never moves, would keep the worker.
    RunCommand(TapiLine::kConferenceCommand);
    // The connected call b carries the set-up, and the held call a is then added to the new
    // conference call.
    EXPECT_EQ(TakeOrders(), (Words{"setup-conference b", "add-to-conference conf a"}));
    EXPECT_EQ(Records(), (Words{"4 1", "4 2", "2  parent"}))
        << "the consultation call is no record: it ended when the held call joined";
    EXPECT_EQ(Count(), 2u);
    EXPECT_TRUE(IsConference());
    EXPECT_TRUE(TakeChanged());
    EXPECT_EQ(Privilege(second_), LINECALLPRIVILEGE_MONITOR) << "the privileges taken are given back";
    EXPECT_EQ(NetworkCalls(), (Words{"call conferenced", "call conferenced", "conf connected"}));
}

TEST_F(TapiLineConferenceTest, AJoinThatFailsTakesTheConferenceApart)
{
    for (const FailedReply& c : kFailedReplies) {
        SCOPED_TRACE(c.name);
        ConnectTwoCalls();
        NextReply(CallAction::AddToConference, c.reply);
        std::vector<ClockStep> steps;
        if (c.waits)
            steps.push_back(
                {.ms = TapiLine::kConferenceWaitMs,
                 .after = Ordered(CallAction::AddToConference, OrdersOf(CallAction::AddToConference) + 1)});
        RunAdvancing([] { TapiLine::PostCommand(TapiLine::kConferenceCommand); }, steps);
        AwaitWorker();
        // The set-up had already made b a member, so b is taken out again. That brings back the
        // state before the command: a held and b connected.
        EXPECT_EQ(TakeOrders(),
                  (Words{"setup-conference b", "add-to-conference conf a", "remove-from-conference b"}));
        EXPECT_EQ(Records(), (Words{"3 1", "2 2"}));
        EXPECT_EQ(NetworkCalls(), (Words{"call onhold", "call connected"}))
            << "neither the conference call nor its consultation call is left";
        HangUpAll();
    }
}

TEST_F(TapiLineConferenceTest, ASetupThatFailsLeavesNoConferenceRecordBehind)
{
    // Connected once for all cases, because a failed set-up must leave both calls as they were,
    // ready for the next try.
    ConnectTwoCalls();
    for (const FailedReply& c : kFailedReplies) {
        SCOPED_TRACE(c.name);
        NextReply(CallAction::SetupConference, c.reply);
        std::vector<ClockStep> steps;
        if (c.waits)
            steps.push_back(
                {.ms = TapiLine::kConferenceWaitMs,
                 .after = Ordered(CallAction::SetupConference, OrdersOf(CallAction::SetupConference) + 1)});
        RunAdvancing([] { TapiLine::PostCommand(TapiLine::kConferenceCommand); }, steps);
        AwaitWorker();
        // No removal follows as it does after a failed join, since there is no conference yet.
        EXPECT_EQ(TakeOrders(), Words{"setup-conference b"});
        EXPECT_EQ(Records(), (Words{"3 1", "2 2"}));
        EXPECT_EQ(Count(), 2u);
    }
}

TEST_F(TapiLineConferenceTest, AThirdCallJoinsTheConferenceFromHoldTheConferenceCallHeldFirst)
{
    struct Case {
        const char* name;
        std::function<void(HCALL third)> arrange;
        Words orders;
    };
    // The third call joins while the conference call is held. Dialling it has already put the
    // conference on hold in the first case; the second case makes the conference active again, so
    // it has to be held before the join.
    const Case cases[] = {
        {.name = "placed while the conference waits on hold",
         .arrange = [this](HCALL third) { Act({.action = CallAction::Answer, .call = third}); },
         .orders = {"add-to-conference conf c"}},
        {.name = "held while the conference is connected",
         .arrange =
             [this](HCALL third) {
                 Act({.action = CallAction::Answer, .call = third});
                 Act({.action = CallAction::RemoteHold, .call = third});
                 // The handle is looked up when the case runs, since each case makes a conference
                 // of its own.
                 Act({.action = CallAction::RemoteUnhold, .call = ConferenceCall()});
             },
         .orders = {"hold conf", "add-to-conference conf c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeConferenceOfTwo();
        const HCALL third = Act({.action = CallAction::Dial, .text = u"3"}).call;
        Name(third, "c");
        c.arrange(third);
        Records();
        {
            // Clears records of calls that ended while the conference was made, so the comparison
            // below holds live ones only.
            TapiLine::CallListLock held;
            CallList::Instance().RemoveEnded();
        }
        TakeOrders();
        // Called directly on this thread, so there is no worker to wait for.
        TapiLine::MakeConference();
        EXPECT_EQ(TakeOrders(), c.orders);
        EXPECT_EQ(Records(), (Words{"4 1", "4 2", "2  parent", "4 3"}));
        // Three members; the fourth record is the parent.
        EXPECT_EQ(Count(), 3u);
        HangUpAll();
    }
}

TEST_F(TapiLineConferenceTest, TogglingTheConferenceOffTakesBothMembersOut)
{
    MakeConferenceOfTwo();
    // Drops the change mark from making the conference, so the one checked below comes from the
    // toggle.
    TakeChanged();
    RunCommand(TapiLine::kConferenceCommand);
    // Both removals are sent although the first already ends the conference. The second therefore
    // fails, which is logged and does not undo the result.
    EXPECT_EQ(TakeOrders(), (Words{"remove-from-conference a", "remove-from-conference b"}));
    EXPECT_EQ(Records(), (Words{"2 1", "3 2"}))
        << "the first left connected; the conference, left with the second alone, ended and held it";
    EXPECT_TRUE(TakeChanged());
    EXPECT_FALSE(IsConference());
    EXPECT_NE(Log().find("LINE_REPLY (func LineEvent14) failed"), std::string::npos)
        << "the second was no member any more";
}

TEST_F(TapiLineConferenceTest, AConferenceAnotherProgramSetsUpShowsItsConferenceCallAsTheParent)
{
    ConnectTwoCalls();
    // These requests are made on the network's side, not by the line, which has to learn of the
    // conference from its events alone.
    Act({.action = CallAction::SetupConference, .call = second_});
    Act({.action = CallAction::AddToConference, .other = first_});
    EXPECT_EQ(Records(), (Words{"4 1", "4 2", "2  parent", "6 "}))
        << "the consultation call, announced to this line, ended";
    EXPECT_TRUE(IsConference());
    TapiLine::CallListLock held;
    // Removes the ended consultation call. Three records are left, and the count is 2 because the
    // parent is not part of it.
    CallList::Instance().RemoveEnded();
    EXPECT_EQ(CallList::Instance().Count(), 2u);
}
