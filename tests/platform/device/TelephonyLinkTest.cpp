/*
 * Drives the device's telephony with the devicectl tool and checks the results from three sides:
 * the tool's exit code and listing, the lines a probe program prints, and the orders the device's
 * own service recorded. Exit code 0 means an order was carried out, 1 that the calls' present
 * state does not allow it, and 2 that the command itself could not be read. Each test builds up
 * its calls step by step, so later expectations depend on the orders before them.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/extapi.h"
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
    // The call is ordered only after the probe has said it is ready, so its own initialize order
    // comes first in the list checked at the end.
    ASSERT_EQ(probe.ReadLine(), "ready");

    const auto [in, handle] = Devicectl({"call", "in", "+4930123"});
    ASSERT_EQ(in, 0);
    EXPECT_EQ(probe.ReadLine(), "caller +4930123");
    EXPECT_EQ(probe.ReadLine(), "incoming 1");
    EXPECT_EQ(probe.ReadLine(), "refreshed");

    const auto [listed, calls] = Devicectl({"calls"});
    EXPECT_EQ(listed, 0);
    // The listing starts with the eight characters of the handle that the incoming call printed;
    // substr drops whatever follows them.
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
    // A tool's orders carry process 0 and so get no suffix; only the probe's initialize is marked
    // as a process's.
    EXPECT_EQ(seen, (std::vector<std::string>{"initialize by a process", "incoming", "hangup"}));
}

TEST_F(TelephonyLinkTest, DevicectlRefusesOrdersTheCallsDoNotFit)
{
    EXPECT_EQ(Devicectl({"call", "answer"}).first, 1) << "no call to answer";
    ASSERT_EQ(Devicectl({"call", "in", "--hidden"}).first, 0);
    // The handle differs from call to call, so substr(9) skips its eight characters and the space
    // after them.
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "offering in voice hidden\n");
    EXPECT_EQ(Devicectl({"call", "answer", "xyz"}).first, 2) << "not a call handle";
    // The order that could not be read left the call offering, which is why the plain answer below
    // can still succeed.
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "offering in voice hidden\n");
    EXPECT_EQ(Devicectl({"call", "answer"}).first, 0);
    EXPECT_EQ(Devicectl({"call", "busy"}).first, 0);
    EXPECT_EQ(Devicectl({"call", "hangup"}).first, 1) << "the call has ended";
    EXPECT_EQ(Devicectl({"call", "ring"}).first, 2);
}

TEST_F(TelephonyLinkTest, DevicectlHoldsACallAsTheOtherSideWould)
{
    ASSERT_EQ(Devicectl({"call", "in", "+4930123"}).first, 0);
    ASSERT_EQ(Devicectl({"call", "answer"}).first, 0);
    EXPECT_EQ(Devicectl({"call", "hold"}).first, 0);
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "onhold in voice +4930123\n");
    EXPECT_EQ(Devicectl({"call", "hold"}).first, 1) << "held already";
    EXPECT_EQ(Devicectl({"call", "unhold"}).first, 0);
    EXPECT_EQ(Devicectl({"calls"}).second.substr(9), "connected in voice +4930123\n");
}

TEST_F(TelephonyLinkTest, DevicectlSetsTheNetworksAnswersTheRadioAndTheNextReplyOfAKind)
{
    // Each row pairs a command with the order it must leave behind, written as action, other, text
    // and reply. An empty text shows as two spaces in a row.
    const struct {
        std::vector<std::string> command;
        std::string order;
    } commands[] = {
        {{"ussd", "answer", "Balance: 5.00"}, "set-ussd-answer 0 Balance: 5.00 0"},
        {{"ussd", "refuse"}, "set-ussd-answer 0  2"},
        {{"ussd", "silent"}, "set-ussd-answer 0  3"},
        {{"network", "flash", "on"}, "set-system-type 1  0"},
        {{"network", "flash", "off"}, "set-system-type 8  0"},
        {{"radio", "equipment", "4"}, "set-equipment-state 4  0"},
        {{"imei", "490154203237518"}, "set-serial-number 0 490154203237518 0"},
        {{"reply", "refuse", "equipment-state"},
         "next-reply " + std::to_string(int(CallAction::GetEquipmentState)) + "  1"},
        {{"reply", "fail", "hold"}, "next-reply " + std::to_string(int(CallAction::Hold)) + "  2"},
        {{"reply", "none", "ussd"}, "next-reply " + std::to_string(int(CallAction::SendUssd)) + "  3"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        EXPECT_EQ(Devicectl(c.command).first, 0);
        std::vector<CallOrder> requests;
        ASSERT_EQ(device().telephony().Requests(requests), ERROR_SUCCESS);
        ASSERT_FALSE(requests.empty());
        // Requests returns the orders given so far, so the newest one is this row's command.
        const CallOrder& order = requests.back();
        EXPECT_EQ(std::string(CallActionName(order.action)) + " " + std::to_string(order.other) + " " +
                      ToUtf8(order.text) + " " + std::to_string(int(order.reply)),
                  c.order);
    }

    // The table above left state behind that is used here: one refusal waiting for an equipment
    // query, the equipment state 4 and the serial number. The refusal is used up by the first
    // query, so the second one gets the state.
    CallOutcome outcome;
    EXPECT_EQ(LONG(device().telephony().Act({.action = CallAction::GetEquipmentState}, outcome)),
              LINEERR_OPERATIONFAILED)
        << "this process's next query of the equipment state is refused";
    ASSERT_EQ(device().telephony().Act({.action = CallAction::GetEquipmentState}, outcome), ERROR_SUCCESS);
    EXPECT_EQ(outcome.value, LINEEQUIPSTATE_NOTXRX);
    ASSERT_EQ(device().telephony().Act({.action = CallAction::GetGeneralInfo}, outcome), ERROR_SUCCESS);
    EXPECT_EQ(outcome.text, u"490154203237518");

    // Unknown words, a value that is not a number, and too few or too many arguments all end in
    // exit code 2.
    const std::vector<std::string> refused[] = {
        {"reply", "maybe", "hold"},  {"reply", "fail", "nosuch"},  {"reply", "fail"},
        {"radio", "equipment", "x"}, {"radio", "equipment"},       {"network", "flash", "maybe"},
        {"ussd", "answer"},          {"ussd", "answer", "a", "b"}, {"imei"},
    };
    for (const auto& command : refused) {
        // Uses back() rather than command[1] because the last row has a single word.
        SCOPED_TRACE(command[0] + " " + command.back());
        EXPECT_EQ(Devicectl(command).first, 2);
    }
}
