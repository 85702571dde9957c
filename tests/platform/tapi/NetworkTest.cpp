/*
 * Tests the network itself, below the line functions: orders go into LocalTelephony::Act, and what
 * its lines are told comes back through a handler. The fixture turns those events into short texts
 * joined by spaces, so a whole sequence can be compared as one string. Calls appear there by order
 * of first appearance and not by handle, which keeps the expected texts independent of handle
 * values. Clearing the events between steps keeps the numbering, as that lives in a map of its
 * own.
 */
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/Device.h"
#include "platform/device/local/LocalTelephony.h"
#include "platform/tapi/tapi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The network with one open line whose events are written down as
// "N:event", N numbering the calls in the order they first appear.
class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(network_.OpenLine(0x100, 2, [this](const LineEvent& event) { Record(event); }),
                  ERROR_SUCCESS);
    }

    // For orders whose resulting call does not matter. A test that needs the handle goes to the
    // network directly with its own outcome.
    DWORD Act(const CallOrder& order)
    {
        CallOutcome outcome;
        return network_.Act(order, outcome);
    }

    std::string Events() const
    {
        std::string text;
        for (const std::string& each : events_)
            text += (text.empty() ? "" : " ") + each;
        return text;
    }

    void Record(const LineEvent& event)
    {
        // A reply answers a request and not a call, so it gets no call number. Leaving early also
        // keeps it from using one up.
        if (event.message == LINE_REPLY) {
            events_.push_back("reply:" + std::to_string(event.param1) + "=" +
                              std::to_string(LONG(event.param2)));
            return;
        }
        // An unknown handle gets the map's size plus one, while for a known handle emplace changes
        // nothing and returns the stored entry. Two new calls become 1 and 2, and a later event of
        // the first still reads 1.
        const auto [at, added] = numbers_.emplace(event.call, numbers_.size() + 1);
        std::string text = std::to_string(at->second) + ":";
        // For a state change param1 is the state and param2 may tell why it ended. Only a busy
        // disconnect is spelled out, as "disconnected/busy"; other reasons read as the plain
        // state.
        if (event.message == LINE_APPNEWCALL)
            text += event.incoming ? "new-in" : "new-out";
        else if (event.message == LINE_CALLINFO)
            text += "info";
        else
            text += std::string(CallStateName(event.param1)) +
                    (event.param2 == LINEDISCONNECTMODE_BUSY ? "/busy" : "");
        events_.push_back(text);
    }

    // Has to stay declared before the network, which is built from it: members are initialised in
    // the order of their declaration.
    std::shared_ptr<Clock> clock_ = std::make_shared<Clock>(ClockMode::Virtual, Device::kDefaultStartTime);
    LocalTelephony network_{clock_};
    std::vector<std::string> events_;
    std::map<DWORD, size_t> numbers_;
};

} // namespace

TEST_F(NetworkTest, OrdersTakeCallsThroughTheirStatesAndTellTheLineInOrder)
{
    struct Case {
        const char* name;
        // Most orders name no call, which leaves the choice to the network. Answer goes to the
        // waiting call and not the connected one, and SetupConference, AddToConference and
        // RemoveFromConference find their calls by state.
        std::vector<CallOrder> orders;
        const char* events;
    };
    // In the conference cases calls 1 and 2 are the parties. Setting up adds 3, the conference,
    // and 4, a consultation call with a dial tone. Call 2, the connected one, joins at once and 3
    // waits in onholdpendconf; adding then joins the held call 1, ends 4 and connects 3. Removing
    // a member before that step ends 4 and 3 and leaves 2 connected. Hanging up the conference
    // ends the members first, 1 and then 2, and 3 last.
    const Case cases[] = {
        {.name = "incoming call answered, then hung up by the caller",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Hangup}},
         .events = "1:new-in 1:offering 1:connected 1:disconnected 1:idle"},
        {.name = "busy while still offering",
         .orders = {{.action = CallAction::Incoming, .text = u"+4930123"}, {.action = CallAction::Busy}},
         .events = "1:new-in 1:offering 1:disconnected/busy 1:idle"},
        {.name = "outgoing call meets a busy line",
         .orders = {{.action = CallAction::Dial, .text = u"0301234"}, {.action = CallAction::Busy}},
         .events = "1:new-out 1:dialing 1:proceeding 1:disconnected/busy 1:idle"},
        {.name = "outgoing call answered by the remote side, then dropped",
         .orders = {{.action = CallAction::Dial, .text = u"0301234"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Drop}},
         .events = "1:new-out 1:dialing 1:proceeding 1:connected 1:disconnected 1:idle"},
        {.name = "caller number arriving after the call",
         .orders = {{.action = CallAction::Incoming, .late = true},
                    {.action = CallAction::CallerNumber, .text = u"+4930123"}},
         .events = "1:new-in 1:offering 1:info"},
        {.name = "answering a waiting call holds the connected one",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Incoming, .text = u"2"},
                    {.action = CallAction::Answer}},
         .events = "1:new-in 1:offering 1:connected 2:new-in 2:offering 1:onhold 2:connected"},
        {.name = "swapping the held and the connected call",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::SwapHold}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "2:onhold 1:connected"},
        {.name = "the other side takes back the call the device held: two calls are connected",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::RemoteUnhold},
                    {.action = CallAction::RemoteHold}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "1:connected 2:onhold"},
        {.name = "hold and unhold",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Hold},
                    {.action = CallAction::Unhold}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 1:connected"},
        {.name = "conference set up from a connected and a held call",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::SetupConference},
                    {.action = CallAction::AddToConference}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "3:new-out 4:new-out 2:conferenced 4:dialtone 3:onholdpendconf "
                   "1:conferenced 4:idle 3:connected"},
        {.name = "a member leaves a conference of two: the conference ends and the other is held",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::SetupConference},
                    {.action = CallAction::AddToConference},
                    {.action = CallAction::RemoveFromConference}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "3:new-out 4:new-out 2:conferenced 4:dialtone 3:onholdpendconf "
                   "1:conferenced 4:idle 3:connected 1:onhold 3:idle 2:connected"},
        {.name = "a conference whose member leaves before the join ends with its consultation call",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::SetupConference},
                    {.action = CallAction::RemoveFromConference}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "3:new-out 4:new-out 2:conferenced 4:dialtone 3:onholdpendconf "
                   "4:idle 3:idle 2:connected"},
        {.name = "hanging up the conference call ends its members with it",
         .orders = {{.action = CallAction::Incoming, .text = u"1"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::Dial, .text = u"2"},
                    {.action = CallAction::Answer},
                    {.action = CallAction::SetupConference},
                    {.action = CallAction::AddToConference},
                    {.action = CallAction::Hangup, .call = 0}},
         .events = "1:new-in 1:offering 1:connected 1:onhold 2:new-out 2:dialing 2:proceeding 2:connected "
                   "3:new-out 4:new-out 2:conferenced 4:dialtone 3:onholdpendconf "
                   "1:conferenced 4:idle 3:connected 1:disconnected 1:idle 2:disconnected 2:idle "
                   "3:disconnected 3:idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a network of its own, so calls left over by one cannot be picked by an
        // order of the next. It shares only the fixture's clock, and the fixture's own network
        // stays idle.
        LocalTelephony network(clock_);
        events_.clear();
        // The numbers must be cleared along with the events, or the first call of the second case
        // would not be number 1.
        numbers_.clear();
        // The line number 0x100 is free again, because lines belong to a network and this one is
        // new.
        ASSERT_EQ(network.OpenLine(0x100, 2, [this](const LineEvent& event) { Record(event); }),
                  ERROR_SUCCESS);
        for (const CallOrder& order : c.orders) {
            CallOutcome outcome;
            // Does not stop at a refused order, so the event text is still compared and shows how
            // far the calls came.
            EXPECT_EQ(network.Act(order, outcome), ERROR_SUCCESS) << CallActionName(order.action);
        }
        EXPECT_EQ(Events(), c.events);
    }
}

TEST_F(NetworkTest, OrdersThatDoNotFitTheCallsAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        CallOrder order;
        LONG status;
    };
    // One call that is still offering is the setting for the whole table: it exists, but is not
    // connected, so holding it or sending digits does not fit its state.
    ASSERT_EQ(Act({.action = CallAction::Incoming, .text = u"+4930123"}), ERROR_SUCCESS);
    const std::string before = Events();
    // The digits "1x" fail on two counts, the text and the call's state. The answer is
    // LINEERR_INVALPARAM, so the text is looked at first, while the valid "1" gets as far as the
    // state.
    const Case cases[] = {
        {.name = "holding a call that is not connected",
         .order = {.action = CallAction::Hold},
         .status = LINEERR_INVALCALLSTATE},
        {.name = "a call the network does not have",
         .order = {.action = CallAction::Answer, .call = 0x4242},
         .status = LINEERR_INVALCALLHANDLE},
        {.name = "digits on a call that is not connected",
         .order = {.action = CallAction::Digits, .text = u"1"},
         .status = LINEERR_INVALCALLSTATE},
        {.name = "digits that cannot be dialled",
         .order = {.action = CallAction::Digits, .text = u"1x"},
         .status = LINEERR_INVALPARAM},
        {.name = "dialling nothing", .order = {.action = CallAction::Dial}, .status = LINEERR_INVALADDRESS},
        {.name = "a conference without a conference call",
         .order = {.action = CallAction::AddToConference},
         .status = LINEERR_INVALCALLHANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Act returns a DWORD and the line errors are negative LONG values, so the result is cast
        // back before it is compared.
        EXPECT_EQ(LONG(Act(c.order)), c.status);
    }
    EXPECT_EQ(Events(), before);
}

TEST_F(NetworkTest, AMemberHangingUpLeavesTheOtherConnectedAndEndsAConferenceOfTwo)
{
    CallOutcome first;
    CallOutcome second;
    CallOutcome conference;
    network_.Act({.action = CallAction::Incoming, .text = u"1"}, first);
    Act({.action = CallAction::Answer});
    network_.Act({.action = CallAction::Dial, .text = u"2"}, second);
    Act({.action = CallAction::Answer});
    network_.Act({.action = CallAction::SetupConference}, conference);
    Act({.action = CallAction::AddToConference});
    // Drops the events of the setup but not the call numbers, so below 1 and 2 are still the
    // parties and 3 is the conference.
    events_.clear();
    ASSERT_EQ(Act({.action = CallAction::Hangup, .call = second.call}), ERROR_SUCCESS);
    // The member that hangs up ends first. One party alone is no conference, so call 1 goes back
    // to connected as an ordinary call, and then the conference call 3 ends.
    EXPECT_EQ(Events(), "2:disconnected 2:idle 1:connected 3:idle");
    NetworkState state;
    network_.State(state);
    std::vector<DWORD> active;
    // Ended calls stay in the network's list as idle, so they have to be filtered out before
    // counting what is left.
    for (const NetworkCall& call : state.calls) {
        if (call.state != LINECALLSTATE_IDLE)
            active.push_back(call.handle);
    }
    EXPECT_EQ(active, std::vector<DWORD>{first.call});
    // The surviving call must also lose its tie to the conference, or it would still point to a
    // call that has ended.
    EXPECT_EQ(state.calls[0].conference, 0u);
    EXPECT_EQ(LONG(Act({.action = CallAction::Hangup, .call = second.call})), LINEERR_INVALCALLSTATE)
        << "an ended call takes no more orders";
}

TEST_F(NetworkTest, WithheldAndLateNumbersAreToldApartInTheCallerFlags)
{
    CallOutcome hidden;
    CallOutcome late;
    // Neither call comes with a number, but for different reasons: the first caller withholds it,
    // the second one's is still to come. The flags have to keep blocked and unknown apart.
    ASSERT_EQ(network_.Act({.action = CallAction::Incoming, .hidden = true}, hidden), ERROR_SUCCESS);
    ASSERT_EQ(network_.Act({.action = CallAction::Incoming, .late = true}, late), ERROR_SUCCESS);
    NetworkState state;
    network_.State(state);
    ASSERT_EQ(state.calls.size(), 2u);
    EXPECT_EQ(state.calls[0].callerFlags, LINECALLPARTYID_BLOCKED);
    EXPECT_EQ(state.calls[1].callerFlags, LINECALLPARTYID_UNKNOWN);
    // Two calls are offering, so the order names the one it means.
    EXPECT_EQ(Act({.action = CallAction::CallerNumber, .call = late.call, .text = u"+4930123"}),
              ERROR_SUCCESS);
    // The state is filled in when asked for, so it has to be fetched again to see the new number.
    // With the number the flag changes from unknown to address.
    network_.State(state);
    EXPECT_EQ(state.calls[1].callerNumber, u"+4930123");
    EXPECT_EQ(state.calls[1].callerFlags, LINECALLPARTYID_ADDRESS);
}

TEST_F(NetworkTest, ARequestWithARequestIdIsAnsweredOnItsLineAfterTheEventsItCaused)
{
    ASSERT_EQ(Act({.action = CallAction::Incoming, .text = u"+4930123"}), ERROR_SUCCESS);
    events_.clear();
    // With a request id the return value only says that the request was taken, and the result goes
    // to the given line as a reply.
    EXPECT_EQ(Act({.action = CallAction::Answer, .line = 0x100, .requestId = 7}), ERROR_SUCCESS);
    // Without a request id, an order for an unknown call returns its error directly. Here Act
    // reports success and the error comes in reply 8, with no event before it because no call
    // changed.
    EXPECT_EQ(Act({.action = CallAction::Hold, .call = 0x4242, .line = 0x100, .requestId = 8}),
              ERROR_SUCCESS);
    EXPECT_EQ(Events(), "1:connected reply:7=0 reply:8=" + std::to_string(LINEERR_INVALCALLHANDLE));
}

TEST_F(NetworkTest, EveryOrderIsRecordedWithWhoGaveItAndMuteIsKept)
{
    // The process tells who gave an order. The Busy order further down leaves it out and is
    // recorded with 0, which stands for the network's own orders.
    Act({.action = CallAction::Dial, .text = u"0301234", .process = 0x10000});
    Act({.action = CallAction::Mute, .process = 0x10000});
    Act({.action = CallAction::Busy});
    std::vector<CallOrder> requests;
    ASSERT_EQ(network_.Requests(requests), ERROR_SUCCESS);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].action, CallAction::Dial);
    EXPECT_EQ(requests[0].text, u"0301234");
    EXPECT_EQ(requests[0].process, 0x10000u);
    EXPECT_EQ(requests[1].action, CallAction::Mute);
    EXPECT_EQ(requests[2].process, 0u);
    NetworkState state;
    network_.State(state);
    // The mute was set while the call was under way and is still on after the call has ended, so
    // it belongs to the network and not to a call.
    EXPECT_TRUE(state.muted);
    ASSERT_EQ(state.calls.size(), 1u);
    EXPECT_EQ(state.calls[0].state, LINECALLSTATE_IDLE) << "an ended call is kept, idle";
}

TEST_F(NetworkTest, ANextReplyModeIsForTheNextOrderOfItsKindThatAProcessGives)
{
    constexpr DWORD kProcess = 0x10000;
    ASSERT_EQ(Act({.action = CallAction::Incoming, .text = u"1"}), ERROR_SUCCESS);
    // Arms a refusal for the next Answer: the kind of order goes in "other" and the way to treat
    // it in "reply".
    ASSERT_EQ(Act({.action = CallAction::NextReply,
                   .other = DWORD(CallAction::Answer),
                   .reply = ReplyMode::Refuse}),
              ERROR_SUCCESS);
    events_.clear();
    // The call is still offering, so this Hold fails by its own state error. The armed refusal is
    // for another kind and stays in place.
    EXPECT_EQ(Act({.action = CallAction::Hold, .process = kProcess}), DWORD(LINEERR_INVALCALLSTATE))
        << "another kind";
    // Names no process, so it passes and does not use up the refusal. It also connects the call,
    // which lets the Hold that failed before succeed in the next step.
    EXPECT_EQ(Act({.action = CallAction::Answer}), ERROR_SUCCESS) << "the network's own order";
    EXPECT_EQ(Act({.action = CallAction::Hold, .process = kProcess}), ERROR_SUCCESS);
    // The first Answer given by a process meets the refusal. LINEERR_OPERATIONFAILED sets it apart
    // from the state error seen above.
    EXPECT_EQ(LONG(Act({.action = CallAction::Answer, .process = kProcess})), LINEERR_OPERATIONFAILED);
    EXPECT_EQ(Events(), "1:connected 1:onhold") << "the refused answer changed nothing";
    // The call is still on hold after the refused answer, so it can be taken back, and orders of
    // other kinds work as before.
    EXPECT_EQ(Act({.action = CallAction::Unhold, .process = kProcess}), ERROR_SUCCESS);
    EXPECT_EQ(LONG(Act({.action = CallAction::NextReply, .other = 0, .reply = ReplyMode::Fail})),
              LINEERR_INVALPARAM)
        << "no such kind";
}

TEST_F(NetworkTest, ReinitRefusesTheGivenNumberOfInitialisations)
{
    // The number counts down with each attempt: of three initialisations the first two are refused
    // and the third goes through.
    ASSERT_EQ(Act({.action = CallAction::Reinit, .other = 2}), ERROR_SUCCESS);
    EXPECT_EQ(LONG(Act({.action = CallAction::Initialize})), LINEERR_REINIT);
    EXPECT_EQ(LONG(Act({.action = CallAction::Initialize})), LINEERR_REINIT);
    EXPECT_EQ(Act({.action = CallAction::Initialize}), ERROR_SUCCESS);
}

TEST_F(NetworkTest, OnlyTheCellularLineHearsOfCallsAndAClosedLineHearsNothing)
{
    std::vector<LineEvent> modem;
    // A second line, on device 0. It stays open during the call, so its silence comes from its
    // device and not from being closed.
    ASSERT_EQ(network_.OpenLine(0x104, 0, [&](const LineEvent& event) { modem.push_back(event); }),
              ERROR_SUCCESS);
    // The empty handler is not reached, since device 3 is refused before a line exists.
    EXPECT_EQ(LONG(network_.OpenLine(0x108, 3, {})), LINEERR_BADDEVICEID);
    // Closed before the call comes in, so the fixture's events stay empty. Closing it a second
    // time at the end is refused, as the number no longer names a line.
    ASSERT_EQ(network_.CloseLine(0x100), ERROR_SUCCESS);
    Act({.action = CallAction::Incoming, .text = u"+4930123"});
    EXPECT_TRUE(modem.empty());
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(LONG(network_.CloseLine(0x100)), LINEERR_INVALLINEHANDLE);
}
