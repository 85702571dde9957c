#include "platform/base/errors.h"
#include "platform/device/TelephonyService.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

class TelephonyLinkTest : public LinkedDeviceTest {};

} // namespace

TEST_F(TelephonyLinkTest, ACallFromDevicectlReachesAProgramsHooksAndItsHangupDropsTheRecord)
{
    Program probe = Start({TOLVAR_PROBE_DIR "/tapi_probe"});
    ASSERT_EQ(probe.ReadLine(), "ready");

    const auto [in, handle] = Devicectl({"call", "in", "+4930123"});
    ASSERT_EQ(in, 0);
    EXPECT_EQ(probe.ReadLine(), "caller +4930123");
    EXPECT_EQ(probe.ReadLine(), "incoming 1");
    EXPECT_EQ(probe.ReadLine(), "refreshed");

    const auto [listed, calls] = Devicectl({"calls"});
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(calls, handle.substr(0, 8) + " offering in voice +4930123\n");

    EXPECT_EQ(Devicectl({"call", "hangup"}).first, 0);
    EXPECT_EQ(probe.ReadLine(), "incoming 0");
    EXPECT_EQ(probe.ReadLine(), "records 0");
    EXPECT_EQ(probe.Wait(), 0);
    EXPECT_EQ(Devicectl({"calls"}).second, "");

    std::vector<CallOrder> requests;
    ASSERT_EQ(device().telephony().Requests(requests), ERROR_SUCCESS);
    std::vector<std::string> seen;
    for (const CallOrder& order : requests)
        seen.push_back(std::string(CallActionName(order.action)) + (order.process ? " by a process" : ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"initialize by a process", "incoming", "hangup"}));
}

TEST_F(TelephonyLinkTest, DevicectlRefusesOrdersTheCallsDoNotFit)
{
    EXPECT_EQ(Devicectl({"call", "answer"}).first, 1) << "no call to answer";
    ASSERT_EQ(Devicectl({"call", "in", "--hidden"}).first, 0);
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "offering in voice hidden\n");
    EXPECT_EQ(Devicectl({"call", "answer", "xyz"}).first, 2) << "not a call handle";
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "offering in voice hidden\n");
    EXPECT_EQ(Devicectl({"call", "answer"}).first, 0);
    EXPECT_EQ(Devicectl({"call", "busy"}).first, 0);
    EXPECT_EQ(Devicectl({"call", "hangup"}).first, 1) << "the call has ended";
    EXPECT_EQ(Devicectl({"call", "ring"}).first, 2);
}
