#include "platform/device/wire/ServiceCalls.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/device/wire/FrameSocket.h"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace platform::wire;

namespace {

// Answers every request with the same bytes, or fails as a lost service
// does, and keeps what it was sent.
class ScriptedChannel : public RequestChannel {
public:
    explicit ScriptedChannel(std::optional<std::vector<uint8_t>> answer) : answer_(std::move(answer)) {}

    std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) override
    {
        sent.assign(request.begin(), request.end());
        return answer_;
    }

    std::vector<uint8_t> sent;

private:
    const std::optional<std::vector<uint8_t>> answer_;
};

constexpr uint32_t kSentinel = 0xdeadbeef;

// Calls of any number will do: only the signature decides what travels.
using ChangeCall = StatusCall<ControlCall::Stop, Status(uint32_t argument, uint32_t& result)>;
using ChangeAnyCall =
    StatusCall<ControlCall::Stop, Status(uint32_t argument, uint32_t& result), ResultsWith::AnyStatus>;
using BareCall = StatusCall<ControlCall::Stop, Status()>;
using CountCall = StatusCall<ControlCall::Stop, Status(uint32_t& count)>;
using FillCall = StatusCall<ControlCall::Stop, Status(uint32_t size, std::vector<uint8_t>& bytes)>;

} // namespace

TEST(Invoke, AnswersThatCannotBeReadWholeCountAsAnUnreachableService)
{
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> answer;
        ResultsWith with = ResultsWith::Success;
        DWORD status;
        uint32_t result;
    };
    const Case cases[] = {
        {.name = "channel failed",
         .answer = std::nullopt,
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
        {.name = "status cut short",
         .answer = std::vector<uint8_t>{0, 0},
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
        {.name = "success and its result",
         .answer = std::vector<uint8_t>{0, 0, 0, 0, 7, 0, 0, 0},
         .status = ERROR_SUCCESS,
         .result = 7},
        {.name = "result cut short",
         .answer = std::vector<uint8_t>{0, 0, 0, 0, 7, 0},
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
        {.name = "bytes left over take no result",
         .answer = std::vector<uint8_t>{0, 0, 0, 0, 7, 0, 0, 0, 1},
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
        {.name = "a failure answers its status alone",
         .answer = std::vector<uint8_t>{87, 0, 0, 0},
         .status = ERROR_INVALID_PARAMETER,
         .result = kSentinel},
        {.name = "a failure with results is not read",
         .answer = std::vector<uint8_t>{87, 0, 0, 0, 7, 0, 0, 0},
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
        {.name = "results with every status when asked",
         .answer = std::vector<uint8_t>{0x2B, 1, 0, 0, 7, 0, 0, 0},
         .with = ResultsWith::AnyStatus,
         .status = ERROR_PARTIAL_COPY,
         .result = 7},
        {.name = "a refusal answers its status alone even when every status has results",
         .answer = std::vector<uint8_t>{87, 0, 0, 0},
         .with = ResultsWith::AnyStatus,
         .status = ERROR_INVALID_PARAMETER,
         .result = kSentinel},
        {.name = "every status still needs its results whole",
         .answer = std::vector<uint8_t>{0x2B, 1, 0, 0, 7, 0},
         .with = ResultsWith::AnyStatus,
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
    };
    WireWriter request = ServiceMessage(ControlCall::Stop);
    request.U32(5).U32(kSentinel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedChannel channel(c.answer);
        uint32_t result = kSentinel;
        const DWORD status = c.with == ResultsWith::AnyStatus ? Invoke<ChangeAnyCall>(&channel, 5u, result)
                                                              : Invoke<ChangeCall>(&channel, 5u, result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(channel.sent, request.data()) << "the request goes out as written";
    }
}

TEST(Invoke, ACallWithoutResultsTakesABareStatusOnly)
{
    ScriptedChannel bare(std::vector<uint8_t>{0, 0, 0, 0});
    EXPECT_EQ(Invoke<BareCall>(&bare), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(bare.sent, ServiceMessage(ControlCall::Stop).data()) << "the call's number and nothing more";
    ScriptedChannel extra(std::vector<uint8_t>{0, 0, 0, 0, 1});
    EXPECT_EQ(Invoke<BareCall>(&extra), RPC_S_SERVER_UNAVAILABLE);
    ScriptedChannel refused(std::vector<uint8_t>{5, 0, 0, 0});
    EXPECT_EQ(Invoke<BareCall>(&refused), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Invoke<BareCall>(nullptr), RPC_S_SERVER_UNAVAILABLE) << "no channel at all";
}

TEST(CallTable, RunsOnlyACallWhoseArgumentsWereReadWhole)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> arguments;
        DWORD runStatus;
        bool runs;
        std::vector<uint8_t> answer;
    };
    const Case cases[] = {
        {.name = "success with its results",
         .arguments = {3, 0, 0, 0},
         .runStatus = ERROR_SUCCESS,
         .runs = true,
         .answer = {0, 0, 0, 0, 4, 0, 0, 0}},
        {.name = "a failure answers its status alone",
         .arguments = {3, 0, 0, 0},
         .runStatus = ERROR_ACCESS_DENIED,
         .runs = true,
         .answer = {5, 0, 0, 0}},
        {.name = "arguments cut short",
         .arguments = {3, 0},
         .runStatus = ERROR_SUCCESS,
         .runs = false,
         .answer = {87, 0, 0, 0}},
        {.name = "arguments with bytes left over",
         .arguments = {3, 0, 0, 0, 1},
         .runStatus = ERROR_SUCCESS,
         .runs = false,
         .answer = {87, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WireReader request(c.arguments);
        bool ran = false;
        auto count = [&](uint32_t& value) {
            ran = true;
            ++value;
            return c.runStatus;
        };
        const auto answer = CallTable::Serve<CountCall>(count, 0, request);
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(CallTable, RefusesACallItHasNoHandlerFor)
{
    CallTable calls;
    calls.On<BareCall>([] { return DWORD(ERROR_SUCCESS); });
    const std::vector<uint8_t> known{uint8_t(ControlCall::Stop)};
    WireReader knownRequest(known);
    EXPECT_EQ(calls.Answer(0, knownRequest), StatusAnswer(ERROR_SUCCESS));
    const std::vector<uint8_t> unknown{uint8_t(ControlCall::Stop) + 1};
    WireReader unknownRequest(unknown);
    EXPECT_EQ(calls.Answer(0, unknownRequest), StatusAnswer(ERROR_INVALID_PARAMETER));
    const std::vector<uint8_t> empty;
    WireReader emptyRequest(empty);
    EXPECT_EQ(calls.Answer(0, emptyRequest), StatusAnswer(ERROR_INVALID_PARAMETER)) << "no call byte";
}

TEST(CallTable, AnAnswerLongerThanAFrameIsAFailureOfItsOwn)
{
    CallTable calls;
    calls.On<FillCall>([](uint32_t size, std::vector<uint8_t>& bytes) {
        bytes.assign(size, 0x5A);
        return DWORD(ERROR_SUCCESS);
    });
    // The status and the bytes' count come before the bytes.
    constexpr uint32_t kLargestFill = kMaxFrameSize - 8;
    for (const uint32_t size : {kLargestFill, kLargestFill + 1}) {
        SCOPED_TRACE(size);
        WireWriter request;
        request.U8(uint8_t(ControlCall::Stop)).U32(size).Bytes({});
        WireReader reader(request.data());
        const auto answer = calls.Answer(0, reader);
        if (size == kLargestFill)
            EXPECT_EQ(answer.size(), kMaxFrameSize) << "a whole frame still goes";
        else
            EXPECT_EQ(answer, StatusAnswer(ERROR_NOT_ENOUGH_MEMORY))
                << "not a connection closed on the caller";
    }
}
