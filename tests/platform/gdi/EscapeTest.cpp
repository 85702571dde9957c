#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

class EscapeTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dc_ = GetDC(0);
        ASSERT_NE(dc_, 0u);
        output_.fill(0xFF);
    }
    void TearDown() override
    {
        ReleaseDC(0, dc_);
        DeviceTest::TearDown();
    }

    int Query(DWORD escape, int inputSize = sizeof(DWORD))
    {
        return ExtEscape(dc_, QUERYESCSUPPORT, inputSize, reinterpret_cast<LPCSTR>(&escape),
                         int(output_.size()), output_.data());
    }
    // The record as the first bytes of an input of inputSize bytes.
    int SetPower(const VIDEO_POWER_MANAGEMENT& record, HDC dc, int inputSize = sizeof(VIDEO_POWER_MANAGEMENT))
    {
        std::vector<char> input(std::max<size_t>(inputSize, sizeof record));
        std::memcpy(input.data(), &record, sizeof record);
        return ExtEscape(dc, SETPOWERMANAGEMENT, inputSize, input.data(), int(output_.size()),
                         output_.data());
    }
    bool OutputUntouched() const
    {
        return std::ranges::all_of(output_, [](char c) { return c == char(0xFF); });
    }

    HDC dc_ = 0;
    std::array<char, 16> output_;
};

} // namespace

TEST_F(EscapeTest, DriverAnswersForTheEscapesItKnows)
{
    const struct {
        const char* name;
        DWORD escape;
        int supported;
    } cases[] = {
        {.name = "display power", .escape = 6147, .supported = 1},
        {.name = "query itself", .escape = QUERYESCSUPPORT, .supported = 1},
        {.name = "neighbour", .escape = 6146, .supported = 0},
        {.name = "zero", .escape = 0, .supported = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Query(c.escape), c.supported);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_TRUE(OutputUntouched());
    }

    SetLastError(0xdeadbeef);
    EXPECT_EQ(Query(6147, 2), -1) << "input too short for the escape number";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EscapeTest, PowerRecordSetsTheDisplayState)
{
    EXPECT_EQ(device().settings().displayPowerState(), 0u);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetPower({12, 1, VideoPowerOff}, dc_), 1);
    EXPECT_EQ(device().settings().displayPowerState(), VideoPowerOff);
    EXPECT_EQ(SetPower({12, 1, VideoPowerOn}, dc_), 1);
    EXPECT_EQ(device().settings().displayPowerState(), VideoPowerOn);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_TRUE(OutputUntouched());
}

TEST_F(EscapeTest, BadPowerRecordChangesNothing)
{
    const struct {
        const char* name;
        VIDEO_POWER_MANAGEMENT record;
        int inputSize;
        int result;
        DWORD state;
    } cases[] = {
        {.name = "short input",
         .record = {12, 1, VideoPowerOff},
         .inputSize = 8,
         .result = -1,
         .state = VideoPowerSuspend},
        {.name = "length too big",
         .record = {16, 1, VideoPowerOff},
         .inputSize = 16,
         .result = -1,
         .state = VideoPowerSuspend},
        {.name = "length too small",
         .record = {8, 1, VideoPowerOff},
         .inputSize = 12,
         .result = -1,
         .state = VideoPowerSuspend},
        {.name = "other version",
         .record = {12, 2, VideoPowerOff},
         .inputSize = 12,
         .result = -1,
         .state = VideoPowerSuspend},
        {.name = "unknown state",
         .record = {12, 1, 5},
         .inputSize = 12,
         .result = -1,
         .state = VideoPowerSuspend},
        {.name = "input longer than the record",
         .record = {12, 1, VideoPowerOff},
         .inputSize = 16,
         .result = 1,
         .state = VideoPowerOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device().settings().SetDisplayPowerState(VideoPowerSuspend);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetPower(c.record, dc_, c.inputSize), c.result);
        EXPECT_EQ(GetLastError(), c.result < 0 ? ERROR_INVALID_PARAMETER : 0xdeadbeef);
        EXPECT_EQ(device().settings().displayPowerState(), c.state);
    }

    SetLastError(0xdeadbeef);
    EXPECT_EQ(ExtEscape(dc_, SETPOWERMANAGEMENT, 12, nullptr, 0, nullptr), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EscapeTest, UnknownEscapeIsNotImplemented)
{
    const VIDEO_POWER_MANAGEMENT record{12, 1, VideoPowerOff};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ExtEscape(dc_, 6146, sizeof record, reinterpret_cast<LPCSTR>(&record), int(output_.size()),
                        output_.data()),
              0);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_TRUE(OutputUntouched());
    EXPECT_EQ(device().settings().displayPowerState(), 0u);
}

TEST_F(EscapeTest, EscapeNeedsALiveContext)
{
    const HDC released = GetDC(0);
    ReleaseDC(0, released);
    for (const HDC dc : {HDC(0), released}) {
        SCOPED_TRACE(testing::Message() << "dc " << dc);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetPower({12, 1, VideoPowerOff}, dc), -1);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(device().settings().displayPowerState(), 0u);
    }
}
