/*
 * Runs a RemoteTelephony against a TelephonyServer over an in-process connection, to check that
 * orders, outcomes, states and line events survive the wire in both directions. Requests are
 * answered at once through a ServedChannel, while what the server pushes is queued in the fixture
 * and reaches the remote side only when a test calls DeliverPushes. Events then pass through the
 * remote's handler to Hear, and a test collects them with TakeEvents. Two connections share the
 * one server, one answered as a process and one as a tool, so tests can compare how the same order
 * is treated. Malformed messages and a missing channel are covered at the end.
 */
#include "platform/device/wire/TelephonyWire.h"

#include "ServedChannel.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/remote/RemoteTelephony.h"
#include "platform/device/service/TelephonyServer.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/tapi.h"

#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

using namespace platform;
using namespace platform::wire;

namespace {

// The process identity the server is told for each request on connection_. It has to differ from
// 0, which stands for a tool.
constexpr DWORD kProcess = 0x10000;
constexpr DWORD kLine = 7;
constexpr DWORD kCellular = 2;

// A line event as the process's sink heard it.
struct Heard {
    // The zero defaults let an expected event name just the fields that matter; the comparison
    // still covers the rest, so an unexpected value in an unnamed field fails the test.
    DWORD message = 0;
    DWORD call = 0;
    DWORD param1 = 0;
    DWORD param2 = 0;
    DWORD param3 = 0;
    bool incoming = false;
    bool requested = false;

    bool operator==(const Heard&) const = default;
};

// Lets gtest print events readably when a comparison fails; the numbers are in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Heard& heard)
{
    return out << std::hex << "{message " << heard.message << " call " << heard.call << " " << heard.param1
               << " " << heard.param2 << " " << heard.param3 << (heard.incoming ? " incoming" : "")
               << (heard.requested ? " requested}" : "}");
}

// The device service's network, reached over a connection as the process
// kProcess (or as a tool); what it pushes is kept for the test to hand to the
// remote side.
class TelephonyWireTest : public ::testing::Test {
protected:
    // Hands every push so far to the remote side's handler.
    void DeliverPushes()
    {
        std::vector<std::pair<DWORD, std::vector<uint8_t>>> pushes;
        {
            // The queue is swapped out under the lock and handled after the lock is released. A
            // handler that led to another push would otherwise wait for a mutex its own thread
            // holds.
            std::lock_guard held(mutex_);
            pushes.swap(pushes_);
        }
        const auto handler = remote_.PushHandler();
        for (const auto& [process, push] : pushes) {
            EXPECT_EQ(process, kProcess);
            WireReader reader(push);
            uint8_t service = 0;
            // The first byte of a push names the service. It is read off here because the handler
            // expects a reader that stands just after it.
            ASSERT_TRUE(reader.U8(service) && service == uint8_t(DeviceServiceId::Telephony));
            handler(reader);
        }
    }

    void Hear(const LineEvent& event)
    {
        events_.push_back({.message = event.message,
                           .call = event.call,
                           .param1 = event.param1,
                           .param2 = event.param2,
                           .param3 = event.param3,
                           .incoming = event.incoming,
                           .requested = event.requested});
    }
    // Empties the list as it returns it, so each check sees only the events heard since the one
    // before.
    std::vector<Heard> TakeEvents() { return std::exchange(events_, {}); }

    // The mutex guards pushes_, which the server's callback fills. Both are declared before
    // server_, so they are built before the server and outlive it. The channels follow the server
    // and remote_ follows the channels for the same reason.
    std::mutex mutex_;
    std::vector<std::pair<DWORD, std::vector<uint8_t>>> pushes_;
    std::vector<Heard> events_;
    TelephonyServer server_{std::make_shared<Clock>(ClockMode::Virtual, 0),
                            [this](DWORD process, std::vector<uint8_t> push) {
                                std::lock_guard held(mutex_);
                                pushes_.emplace_back(process, std::move(push));
                                // Reports the push as delivered, although it only waits in the
                                // queue until DeliverPushes.
                                return true;
                            }};
    ServedChannel connection_{DeviceServiceId::Telephony,
                              [this](WireReader& request) { return server_.Answer(kProcess, request); }};
    // Process 0 marks the requests on this connection as a tool's.
    ServedChannel toolConnection_{DeviceServiceId::Telephony,
                                  [this](WireReader& request) { return server_.Answer(0, request); }};
    RemoteTelephony remote_{connection_.channel()};
};

} // namespace

TEST_F(TelephonyWireTest, TheNetworkReachedOverAConnectionAnswersAsTheServedOne)
{
    std::vector<LineDeviceInfo> devices;
    ASSERT_EQ(remote_.Devices(devices), ERROR_SUCCESS);
    // The served list is the yardstick, so the fields are compared with it one by one instead of
    // with values written down here.
    const auto expected = LocalTelephony::DeviceList();
    ASSERT_EQ(devices.size(), expected.size());
    for (size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].name, expected[i].name);
        EXPECT_EQ(devices[i].provider, expected[i].provider);
        EXPECT_EQ(devices[i].bearerModes, expected[i].bearerModes);
        EXPECT_EQ(devices[i].maxRate, expected[i].maxRate);
        EXPECT_EQ(devices[i].mediaModes, expected[i].mediaModes);
        EXPECT_EQ(devices[i].extensionVersion, expected[i].extensionVersion);
        EXPECT_EQ(devices[i].carriesCalls, expected[i].carriesCalls);
    }

    // The line has to be open before the call comes in; its sink is what turns the pushes into
    // Heard entries.
    ASSERT_EQ(remote_.OpenLine(kLine, kCellular, [this](const LineEvent& event) { Hear(event); }),
              ERROR_SUCCESS);
    CallOutcome outcome;
    // The process named in this order is deliberately not the caller's. The recorded request
    // further down must show kProcess in its place.
    ASSERT_EQ(
        remote_.Act({.action = CallAction::Incoming, .text = u"+4930123", .process = 0x990000}, outcome),
        ERROR_SUCCESS);
    ASSERT_NE(outcome.call, 0u);
    DeliverPushes();
    // A new call is announced first and gets its state afterwards, so a program knows the handle
    // before it hears of a state for it.
    EXPECT_EQ(TakeEvents(),
              (std::vector<Heard>{
                  {.message = LINE_APPNEWCALL, .call = outcome.call, .incoming = true},
                  {.message = LINE_CALLSTATE, .call = outcome.call, .param1 = LINECALLSTATE_OFFERING},
              }));

    NetworkState state;
    ASSERT_EQ(remote_.State(state), ERROR_SUCCESS);
    ASSERT_EQ(state.calls.size(), 1u);
    EXPECT_EQ(state.calls[0].handle, outcome.call);
    EXPECT_EQ(state.calls[0].state, DWORD(LINECALLSTATE_OFFERING));
    EXPECT_EQ(state.calls[0].origin, DWORD(LINECALLORIGIN_INBOUND));
    EXPECT_EQ(state.calls[0].callerNumber, u"+4930123");
    EXPECT_FALSE(state.muted);

    // An order given on the line answers there, after the events it caused.
    CallOutcome untouched{.call = 0x1111, .consultation = 0x2222};
    // No call is named, and the order applies to the one that is offering. The request id 42 comes
    // back in param1 of LINE_REPLY, with the result 0 in param2.
    ASSERT_EQ(remote_.Act({.action = CallAction::Answer, .line = kLine, .requestId = 42}, untouched),
              ERROR_SUCCESS);
    DeliverPushes();
    EXPECT_EQ(TakeEvents(),
              (std::vector<Heard>{
                  {.message = LINE_CALLSTATE, .call = outcome.call, .param1 = LINECALLSTATE_CONNECTED},
                  {.message = LINE_REPLY, .param1 = 42, .param2 = 0},
              }));

    // Filled with recognizable handles, so that a failed order writing to its outcome would show.
    untouched = {.call = 0x1111, .consultation = 0x2222};
    EXPECT_EQ(remote_.Act({.action = CallAction::Hold, .call = 0x1234}, untouched),
              DWORD(LINEERR_INVALCALLHANDLE));
    EXPECT_EQ(untouched.call, 0x1111u) << "an outcome is written on success only";
    // Muting gives the second state query something that differs from the first, where muted was
    // false.
    ASSERT_EQ(remote_.Act({.action = CallAction::Mute}, outcome), ERROR_SUCCESS);
    ASSERT_EQ(remote_.State(state), ERROR_SUCCESS);
    EXPECT_TRUE(state.muted);

    std::vector<CallOrder> requests;
    ASSERT_EQ(remote_.Requests(requests), ERROR_SUCCESS);
    // Incoming, Answer, Hold and Mute make four. The refused Hold is recorded as well, while
    // listing devices, opening the line and asking for the state add nothing.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].action, CallAction::Incoming);
    EXPECT_EQ(requests[0].text, u"+4930123");
    EXPECT_EQ(requests[0].process, kProcess) << "an order is the calling process's, whatever it says";
    EXPECT_EQ(requests[1].action, CallAction::Answer);
    EXPECT_EQ(requests[1].requestId, 42u);
    EXPECT_EQ(requests[2].call, 0x1234u);
    EXPECT_EQ(requests[3].action, CallAction::Mute);

    EXPECT_EQ(remote_.CloseLine(kLine), ERROR_SUCCESS);
    EXPECT_EQ(remote_.CloseLine(kLine), DWORD(ERROR_INVALID_PARAMETER)) << "closed already";
    // The network still carries out the hangup once the line is closed; only the events for it no
    // longer reach the sink.
    ASSERT_EQ(remote_.Act({.action = CallAction::Hangup}, outcome), ERROR_SUCCESS);
    DeliverPushes();
    EXPECT_TRUE(TakeEvents().empty()) << "a closed line hears nothing";
}

TEST_F(TelephonyWireTest, AnswersOfQueriesAndCodesAndTheCallsARequestMadeTravelWhole)
{
    ASSERT_EQ(remote_.OpenLine(kLine, kCellular, [this](const LineEvent& event) { Hear(event); }),
              ERROR_SUCCESS);
    CallOutcome outcome;
    // The network's answer has to be set before the code is sent, as the send is what brings it
    // out.
    ASSERT_EQ(remote_.Act({.action = CallAction::SetUssdAnswer, .text = u"Balance"}, outcome), ERROR_SUCCESS);
    ASSERT_EQ(remote_.Act({.action = CallAction::SendUssd, .text = u"*100#", .line = kLine, .requestId = 5},
                          outcome),
              ERROR_SUCCESS);
    DeliverPushes();
    const std::vector<Heard> answer = TakeEvents();
    ASSERT_EQ(answer.size(), 2u);
    // The reply to the request comes before the message that an answer is there. Fields left out
    // of the expected value must be zero, so param2 reports success.
    EXPECT_EQ(answer[0], (Heard{.message = LINE_REPLY, .param1 = 5}));
    EXPECT_EQ(answer[1].message, LINE_DEVSPECIFIC);
    EXPECT_EQ(answer[1].param1, LINE_USSD);
    // Seven characters and a terminator are eight UTF-16 units, or 16 bytes.
    EXPECT_EQ(answer[1].param3, 16u) << "\"Balance\" with its terminator";
    // The event carries no text, only its size and in param2 the number under which ReadUssd
    // fetches it.
    ASSERT_EQ(remote_.Act({.action = CallAction::ReadUssd, .other = answer[1].param2}, outcome),
              ERROR_SUCCESS);
    EXPECT_EQ(outcome.text, u"Balance");

    ASSERT_EQ(remote_.Act({.action = CallAction::GetGeneralInfo}, outcome), ERROR_SUCCESS);
    EXPECT_FALSE(outcome.text.empty());
    EXPECT_FALSE(outcome.manufacturer.empty());
    EXPECT_FALSE(outcome.model.empty());
    // Writes a state and reads it back, so the value returned is known to have travelled both
    // ways.
    ASSERT_EQ(remote_.Act({.action = CallAction::SetEquipmentState, .other = 4}, outcome), ERROR_SUCCESS);
    ASSERT_EQ(remote_.Act({.action = CallAction::GetEquipmentState}, outcome), ERROR_SUCCESS);
    EXPECT_EQ(outcome.value, 4u);
    // Back on, for the calls below.
    ASSERT_EQ(remote_.Act({.action = CallAction::SetEquipmentState, .other = 5}, outcome), ERROR_SUCCESS);

    ASSERT_EQ(remote_.Act({.action = CallAction::Incoming, .text = u"1"}, outcome), ERROR_SUCCESS);
    ASSERT_EQ(remote_.Act({.action = CallAction::Answer}, outcome), ERROR_SUCCESS);
    DeliverPushes();
    // Throws away the events of the incoming and answered call, so that the next list starts with
    // the conference.
    TakeEvents();
    CallOutcome conference;
    ASSERT_EQ(remote_.Act({.action = CallAction::SetupConference, .line = kLine, .requestId = 6}, conference),
              ERROR_SUCCESS);
    // No push has been delivered yet at this point, so the handles can only have come with the
    // answer itself.
    ASSERT_NE(conference.call, 0u) << "the outcome comes with the request's answer";
    DeliverPushes();
    const std::vector<Heard> made = TakeEvents();
    // Further events may follow the two announcements, so only a lower bound is checked.
    ASSERT_GE(made.size(), 2u);
    // Both new calls are marked as requested, not incoming: first the conference, then its
    // consultation call. The handles match those in the outcome, which ties the events to the
    // request.
    EXPECT_EQ(made[0], (Heard{.message = LINE_APPNEWCALL, .call = conference.call, .requested = true}));
    EXPECT_EQ(made[1],
              (Heard{.message = LINE_APPNEWCALL, .call = conference.consultation, .requested = true}));
}

TEST_F(TelephonyWireTest, AToolGivesOrdersButCannotOpenALine)
{
    RemoteTelephony tool(toolConnection_.channel());
    // The server is told process 0 for this connection, and opening a line is refused for it.
    EXPECT_EQ(tool.OpenLine(kLine, kCellular, {}), DWORD(ERROR_NOT_SUPPORTED));
    CallOutcome outcome;
    // The order claims to come from kProcess, but the record below must show 0, the identity of
    // the connection it came over.
    ASSERT_EQ(tool.Act({.action = CallAction::Incoming, .hidden = true, .process = kProcess}, outcome),
              ERROR_SUCCESS);
    std::vector<CallOrder> requests;
    // Read over the process's connection, which shows that both connections reach the same
    // network.
    ASSERT_EQ(remote_.Requests(requests), ERROR_SUCCESS);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].hidden);
    EXPECT_EQ(requests[0].process, 0u) << "the network's and tools' orders are nobody's";
}

TEST_F(TelephonyWireTest, OrdersThatCannotBeReadWholeAreRefused)
{
    // Hands a message straight to the server, without a RemoteTelephony that would only build
    // well-formed ones, and returns the status at the start of the answer.
    const auto ask = [&](const WireWriter& request) {
        // The server is given a reader that stands after the message's first byte, so that byte is
        // left out here.
        WireReader reader(std::span(request.data()).subspan(1));
        const auto answer = server_.Answer(kProcess, reader);
        WireReader results(answer);
        // Starts as a value no test expects, so an answer without a status cannot pass for
        // success.
        uint32_t status = 0xdeadbeef;
        EXPECT_TRUE(results.U32(status));
        return status;
    };
    CallOrder order{.action = CallAction::Dial, .text = u"123"};
    CallOutcome outcome;
    // An Act request is the order followed by the outcome as the caller has it. This complete one
    // is the control for the broken ones below.
    WireWriter whole = ServiceMessage(TelephonyCall::Act);
    WriteCallOrder(whole, order);
    WriteCallOutcome(whole, outcome);
    EXPECT_EQ(ask(whole), ERROR_SUCCESS);

    WireWriter noAction = ServiceMessage(TelephonyCall::Act);
    // Only the action is out of range; the rest of the message stays well-formed, so the refusal
    // can have no other cause.
    order.action = CallAction(0);
    WriteCallOrder(noAction, order);
    WriteCallOutcome(noAction, outcome);
    EXPECT_EQ(ask(noAction), ERROR_INVALID_PARAMETER) << "no such action";

    WireWriter noReply = ServiceMessage(TelephonyCall::Act);
    // Puts a valid action back, so that the reply is the only thing wrong with this message.
    order.action = CallAction::Dial;
    // None is the last reply mode, so the next number is the first one out of range.
    order.reply = ReplyMode(uint8_t(ReplyMode::None) + 1);
    WriteCallOrder(noReply, order);
    WriteCallOutcome(noReply, outcome);
    EXPECT_EQ(ask(noReply), ERROR_INVALID_PARAMETER) << "no such reply";

    // The message ends after the line number, before the other things an OpenLine request needs.
    WireWriter cutShort = ServiceMessage(TelephonyCall::OpenLine);
    cutShort.U32(kLine);
    EXPECT_EQ(ask(cutShort), ERROR_INVALID_PARAMETER);
    WireWriter unknown = ServiceMessage(TelephonyCall(99));
    EXPECT_EQ(ask(unknown), ERROR_INVALID_PARAMETER);

    std::vector<CallOrder> requests;
    ASSERT_EQ(remote_.Requests(requests), ERROR_SUCCESS);
    // The refused messages left no trace in the record, so reading one fails before anything is
    // carried out.
    EXPECT_EQ(requests.size(), 1u) << "only the whole order was given";
}

TEST(RemoteTelephonyTest, ANetworkOutOfReachIsNeverTakenForSuccessAndKeepsNoLine)
{
    // A null channel stands for a device that cannot be reached; each call must then report the
    // server as unavailable.
    RemoteTelephony remote(nullptr);
    std::vector<LineDeviceInfo> devices;
    EXPECT_EQ(remote.Devices(devices), DWORD(RPC_S_SERVER_UNAVAILABLE));
    int heard = 0;
    EXPECT_EQ(remote.OpenLine(kLine, kCellular, [&](const LineEvent&) { ++heard; }),
              DWORD(RPC_S_SERVER_UNAVAILABLE));
    // An event for the very line that failed to open, built by hand. It has no service byte in
    // front, because the handler is given a reader already past it.
    WireWriter push;
    push.U8(uint8_t(TelephonyPush::Event)).U32(kLine);
    WriteLineEvent(push, {.message = LINE_CALLSTATE, .call = 1, .param1 = LINECALLSTATE_OFFERING});
    WireReader reader(push.data());
    // Had OpenLine kept the sink despite its failure, this event would raise heard to 1.
    remote.PushHandler()(reader);
    EXPECT_EQ(heard, 0) << "the line that failed to open hears nothing";
    CallOutcome outcome;
    EXPECT_EQ(remote.Act({.action = CallAction::Answer}, outcome), DWORD(RPC_S_SERVER_UNAVAILABLE));
}
