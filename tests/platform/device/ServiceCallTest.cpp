#include "platform/device/wire/ServiceCall.h"
#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"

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

} // namespace

TEST(ServiceCall, AnswersThatCannotBeReadWholeCountAsAnUnreachableService)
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
        {.name = "bytes left over",
         .answer = std::vector<uint8_t>{0, 0, 0, 0, 7, 0, 0, 0, 1},
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = 7},
        {.name = "a failure's results are not read",
         .answer = std::vector<uint8_t>{87, 0, 0, 0, 7, 0, 0, 0},
         .status = ERROR_INVALID_PARAMETER,
         .result = kSentinel},
        {.name = "results with every status when asked",
         .answer = std::vector<uint8_t>{0x2B, 1, 0, 0, 7, 0, 0, 0},
         .with = ResultsWith::AnyStatus,
         .status = ERROR_PARTIAL_COPY,
         .result = 7},
        {.name = "every status still needs its results whole",
         .answer = std::vector<uint8_t>{0x2B, 1, 0, 0},
         .with = ResultsWith::AnyStatus,
         .status = RPC_S_SERVER_UNAVAILABLE,
         .result = kSentinel},
    };
    WireWriter request;
    request.U8(9).U8(1).U32(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedChannel channel(c.answer);
        uint32_t result = kSentinel;
        EXPECT_EQ(CallService(
                      &channel, request, [&](WireReader& reader) { return reader.U32(result); }, c.with),
                  c.status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(channel.sent, request.data()) << "the request goes out as written";
    }
}

TEST(ServiceCall, ACallWithoutResultsTakesABareStatusOnly)
{
    WireWriter request;
    request.U8(9).U8(2);
    ScriptedChannel bare(std::vector<uint8_t>{0, 0, 0, 0});
    EXPECT_EQ(CallService(&bare, request), DWORD(ERROR_SUCCESS));
    ScriptedChannel extra(std::vector<uint8_t>{0, 0, 0, 0, 1});
    EXPECT_EQ(CallService(&extra, request), RPC_S_SERVER_UNAVAILABLE);
    ScriptedChannel refused(std::vector<uint8_t>{5, 0, 0, 0});
    EXPECT_EQ(CallService(&refused, request), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CallService(nullptr, request), RPC_S_SERVER_UNAVAILABLE) << "no channel at all";
}

TEST(ServiceAnswer, RunsOnlyACallWhoseArgumentsWereReadWhole)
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
        uint32_t argument = kSentinel;
        bool ran = false;
        const auto answer = AnswerCall(
            request, request.U32(argument),
            [&] {
                ran = true;
                return c.runStatus;
            },
            [&](WireWriter& writer) { writer.U32(argument + 1); });
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(answer, c.answer);
    }
}
