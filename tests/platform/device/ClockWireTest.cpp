#include "platform/device/wire/ClockWire.h"

#include "platform/base/errors.h"
#include "platform/device/remote/RemoteClock.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/SocketChannel.h"

#include "ServedChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

using namespace platform;
using namespace platform::wire;

namespace {

// An hour after the device's default start, in 100-ns units.
constexpr uint64_t kLater = 134120772000000000ull + 36000000000ull;

// The device service's clock in a device root of its own, answering a
// connection as it answers a tool's.
class ClockWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-clock-wire-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
    }

    void TearDown() override
    {
        connection_.reset();
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    void Serve(ClockMode mode)
    {
        server_ = std::make_unique<DeviceServer>(root_, DeviceServerOptions{.clock = mode});
        connection_ = std::make_unique<ServedChannel>(DeviceServiceId::Clock, [this](WireReader& request) {
            return server_->Service(DeviceServiceId::Clock)->Answer(0, request);
        });
    }

    Clock& served() { return server_->clock(); }
    RequestChannel* channel() { return connection_->channel().get(); }

    std::filesystem::path root_;
    std::unique_ptr<DeviceServer> server_;
    std::unique_ptr<ServedChannel> connection_;
};

TIME_ZONE_INFORMATION SomeZone()
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -120;
    const std::u16string_view name = u"Tolvar Standard Time";
    std::copy(name.begin(), name.end(), zone.StandardName);
    zone.DaylightDate.wMonth = 3;
    zone.DaylightDate.wDay = 5;
    zone.DaylightBias = -60;
    return zone;
}

} // namespace

TEST_F(ClockWireTest, TheClockReachedOverAConnectionChangesAsTheServedOne)
{
    Serve(ClockMode::Virtual);
    const ClockState before = served().State();
    const auto state = TryInvoke<clock_calls::Get>(channel());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mode, ClockMode::Virtual);
    EXPECT_EQ(state->start, before.start);
    EXPECT_EQ(state->ticks, before.ticks);
    EXPECT_EQ(state->wallOffset, before.wallOffset);

    RemoteClock remote(connection_->channel());
    remote.Advance(1500);
    EXPECT_EQ(served().Ticks(), before.ticks + 1500);
    remote.SetSystemTime(kLater);
    EXPECT_EQ(served().SystemTime(), kLater);
    EXPECT_EQ(served().Ticks(), before.ticks + 1500) << "setting the time leaves the ticks";
    const TIME_ZONE_INFORMATION zone = SomeZone();
    remote.SetTimeZone(zone);
    const TIME_ZONE_INFORMATION taken = served().TimeZone();
    EXPECT_EQ(std::memcmp(&taken, &zone, sizeof zone), 0);

    const auto after = TryInvoke<clock_calls::Get>(channel());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->ticks, before.ticks + 1500);
    EXPECT_EQ(after->wallOffset, served().State().wallOffset);
    EXPECT_EQ(std::memcmp(&after->zone, &zone, sizeof zone), 0);
}

TEST_F(ClockWireTest, ARealClockIsNotAdvancedAndSaysSo)
{
    Serve(ClockMode::Real);
    constexpr uint64_t kDay = 24 * 60 * 60 * 1000;
    EXPECT_EQ(Invoke<clock_calls::Advance>(channel(), kDay), ERROR_NOT_SUPPORTED);
    EXPECT_LT(served().Ticks(), kDay);
    EXPECT_EQ(Invoke<clock_calls::SetSystemTime>(channel(), kLater), ERROR_SUCCESS);
}

TEST_F(ClockWireTest, MalformedRequestsAreRefusedAndLeaveTheClockAlone)
{
    Serve(ClockMode::Virtual);
    const ClockState before = served().State();
    WireWriter empty;
    empty.U8(uint8_t(DeviceServiceId::Clock));
    WireWriter unknownCall;
    unknownCall.U8(uint8_t(DeviceServiceId::Clock)).U8(0xEE);
    WireWriter advanceWithMore = ServiceMessage(ClockCall::Advance);
    advanceWithMore.U64(1500).U8(0);
    WireWriter zoneCutShort = ServiceMessage(ClockCall::SetTimeZone);
    zoneCutShort.Bytes(std::vector<uint8_t>(sizeof(TIME_ZONE_INFORMATION) - 1));
    WireWriter getWithMore = ServiceMessage(ClockCall::Get);
    getWithMore.U8(0);

    const struct {
        const char* name;
        WireWriter request;
    } cases[] = {
        {.name = "no call", .request = empty},
        {.name = "unknown call", .request = unknownCall},
        {.name = "advance without its milliseconds", .request = ServiceMessage(ClockCall::Advance)},
        {.name = "advance with more", .request = advanceWithMore},
        {.name = "time zone cut short", .request = zoneCutShort},
        {.name = "get with more", .request = getWithMore},
        {.name = "a push's number", .request = ServiceMessage(ClockCall::Follow)},
        {.name = "a note's number", .request = ServiceMessage(ClockCall::Ack)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireWriter refused;
        refused.U32(ERROR_INVALID_PARAMETER);
        EXPECT_EQ(*connection_->channel()->Request(c.request.data()), refused.data());
    }
    const ClockState after = served().State();
    EXPECT_EQ(after.ticks, before.ticks);
    EXPECT_EQ(after.wallOffset, before.wallOffset);
    EXPECT_EQ(std::memcmp(&after.zone, &before.zone, sizeof before.zone), 0);
}

TEST_F(ClockWireTest, AServiceOutOfReachIsNeverTakenForAClockThatCannotAdvance)
{
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    const auto gone = std::make_shared<SocketChannel>(std::move(ends->first));
    ends.reset();
    EXPECT_EQ(Invoke<clock_calls::Advance>(gone.get(), 1500), RPC_S_SERVER_UNAVAILABLE);
    EXPECT_FALSE(TryInvoke<clock_calls::Get>(gone.get()));
}
