#include "phone/PhoneControl.h"
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/kernel/process.h"
#include "platform/phone/phone.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Words = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// What the wait cursor's first show costs on the clock.
constexpr uint64_t kCursorMs = 100;

// The platform's call-policy window, as the test's own: it keeps the data of
// every WM_COPYDATA it is sent with the code word.
class CallPolicyWindow {
public:
    CallPolicyWindow()
    {
        // A repeated registration of this class fails and is not checked: the window can still be
        // made from the class registered earlier, and the handle check below catches a class that
        // is really missing.
        const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"CallPol"};
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"CallPol", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        EXPECT_NE(window_, HWND(0));
        received_.clear();
    }
    // The window has to go at the end of its case, because a later case without it expects
    // MakeCall to find none and fall back to USSD.
    ~CallPolicyWindow() { DestroyWindow(window_); }

    static std::vector<Bytes>& received() { return received_; }

private:
    // A window procedure is a plain function without an object, so it can store only into the
    // static list. The bytes are copied because lpData is valid only while the message is being
    // handled.
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_COPYDATA)
            return DefWindowProcW(window, message, wParam, lParam);
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Data with another code word is still answered with TRUE below but not kept, so it would
        // show up as a missing entry.
        if (copy->dwData == PhoneControl::kCallPolicyCode) {
            const auto* data = static_cast<const uint8_t*>(copy->lpData);
            received_.emplace_back(data, data + copy->cbData);
        }
        return TRUE;
    }

    static inline std::vector<Bytes> received_;
    HWND window_ = 0;
};

class PhoneControlDialTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        TapiLineTest::SetUp();
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
        // This is the network's reply to a USSD code; the USSD cases expect it back in MakeCall's
        // text.
        Act({.action = CallAction::SetUssdAnswer, .text = u"Done"});
    }

    // The numbers dialled and the codes sent as USSD since the last look.
    Words TakeDialled()
    {
        std::vector<CallOrder> requests;
        device().telephony().Requests(requests);
        Words dialled;
        // The log holds the earlier orders too, so reading starts at seen_. With 3 orders seen and
        // 4 in the log, only index 3 is looked at.
        for (size_t i = seen_; i < requests.size(); ++i) {
            const CallOrder& order = requests[i];
            if (order.process != GetCurrentProcessId())
                continue;
            if (order.action == CallAction::Dial)
                dialled.push_back("dial " + ToUtf8(order.text));
            else if (order.action == CallAction::SendUssd)
                dialled.push_back("ussd " + ToUtf8(order.text));
        }
        // This also moves past the orders skipped above, so they are not looked at again.
        seen_ = requests.size();
        return dialled;
    }

private:
    size_t seen_ = 0;
};

// The call-policy window's data for a code: the size rounded down to whole
// words, the version 1, the text's offset 20 and the text with its
// terminator.
Bytes CallPolicyData(std::u16string_view code)
{
    // The text starts at byte 20 and its terminator takes 2 more, so 24 leaves 2 spare bytes, the
    // most that rounding can remove. The 5 characters of *100# give 34, rounded down to 32: text
    // in bytes 20 to 29, terminator in 30 and 31.
    Bytes data(((code.size() * 2) + 24) & ~size_t(3), 0);
    // The buffer starts as zeros, so setting the lowest byte of a little-endian field is enough.
    data[0] = 1;
    data[4] = 20;
    std::memcpy(data.data() + 20, code.data(), code.size() * 2);
    return data;
}

} // namespace

TEST_F(PhoneControlDialTest, NumbersAreDialledAndServiceCodesGoWhereTheirKindSays)
{
    // The defaults describe a loud call with limit 2, the call-policy window present, success and
    // no text. A case names only what differs; an empty sent or handedOver means that nothing may
    // go that way.
    struct Case {
        const char* name;
        std::u16string number;
        std::u16string areaCode;
        bool quiet = false;
        DWORD limit = 2;
        bool callPolicy = true;
        bool result = true;
        std::u16string text;
        Words sent;
        std::vector<std::u16string> handedOver;
    };
    // The results fit a count of stars and hashes held against the limit: *#*#4636# has 5 and
    // passes a limit of 5, *#*#4636#*# has 7 and does not. The loud *100# has only 2 and is still
    // handed over at limit 5.
    const Case cases[] = {
        {.name = "an empty number", .number = u"", .result = false},
        {.name = "the serial number never dials", .number = u"*#06#", .text = u"IMEI: 358240051111110"},
        {.name = "one star and one hash go as USSD",
         .number = u"*100#",
         .text = u"Done",
         .sent = {"ussd *100#"}},
        {.name = "two stars go to the call-policy window",
         .number = u"**21*030123#",
         .result = false,
         .handedOver = {u"**21*030123#"}},
        {.name = "without the call-policy window the code goes as USSD",
         .number = u"**21*030123#",
         .callPolicy = false,
         .text = u"Done",
         .sent = {"ussd **21*030123#"}},
        {.name = "a quiet code within a larger limit goes as USSD",
         .number = u"*#*#4636#",
         .quiet = true,
         .limit = 5,
         .text = u"Done",
         .sent = {"ussd *#*#4636#"}},
        {.name = "a code over a larger limit goes to the call-policy window",
         .number = u"*#*#4636#*#",
         .quiet = true,
         .limit = 5,
         .result = false,
         .handedOver = {u"*#*#4636#*#"}},
        {.name = "a loud code within a larger limit goes to the call-policy window",
         .number = u"*100#",
         .limit = 5,
         .result = false,
         .handedOver = {u"*100#"}},
        {.name = "a number with a pause ending in # is dialled",
         .number = u"0301234p12#",
         .sent = {"dial 0301234p12#"}},
        {.name = "an international number keeps its form",
         .number = u"+4930123",
         .areaCode = u"030",
         .sent = {"dial +4930123"}},
        {.name = "the area code goes in front without its spaces",
         .number = u"123456",
         .areaCode = u"0 30",
         .sent = {"dial 030123456"}},
        {.name = "no area code", .number = u"123456", .sent = {"dial 123456"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without the window runs no constructor that would empty the list, so it is
        // emptied here as well.
        CallPolicyWindow::received().clear();
        std::optional<CallPolicyWindow> window;
        if (c.callPolicy)
            window.emplace();
        // MakeCall has to replace the text even when it has nothing to say; text left alone would
        // still read "sentinel". The result likewise starts as the opposite of what is expected.
        std::u16string text = u"sentinel";
        bool result = !c.result;
        const auto dial = [&] {
            result = PhoneControl::MakeCall(c.number, text, c.areaCode, c.quiet, c.limit);
        };
        // A code sent as USSD waits under the wait cursor, which takes the
        // clock's time to show; the others run here, where the call-policy
        // window gets its message.
        if (std::any_of(c.sent.begin(), c.sent.end(),
                        [](const std::string& each) { return each.starts_with("ussd"); }))
            RunAdvancing(dial, {{.ms = kCursorMs}});
        else
            dial();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(TakeDialled(), c.sent);
        std::vector<Bytes> expected;
        for (const std::u16string& code : c.handedOver)
            expected.push_back(CallPolicyData(code));
        EXPECT_EQ(CallPolicyWindow::received(), expected);
        // Ends the call a dialled case has placed, so that the next case does not start with it.
        HangUpAll();
    }
}

TEST_F(PhoneControlDialTest, TheCallPolicyWindowGetsTheCodeInWholeWordsWithItsTerminator)
{
    CallPolicyWindow window;
    std::u16string text;
    // One odd and one even length: 7 characters give 38 bytes, rounded down to 36, while 8
    // characters give exactly 40.
    for (const std::u16string code : {u"**21*1#", u"**21*12#"}) {
        SCOPED_TRACE(ToUtf8(code));
        EXPECT_FALSE(PhoneControl::MakeCall(code, text, u"", false, 2));
        // This has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(CallPolicyWindow::received().size(), 1u);
        const Bytes& data = CallPolicyWindow::received().front();
        EXPECT_EQ(data.size() % 4, 0u);
        EXPECT_EQ(data.size(), ((code.size() * 2 + 24) / 4) * 4);
        EXPECT_EQ(data, CallPolicyData(code));
        // The reference data points into this list, so it must not be used after this. The next
        // code again expects a single entry.
        CallPolicyWindow::received().clear();
    }
}

TEST_F(PhoneControlDialTest, ThePlacedCallReachesTheNetworkAsAnOutgoingCall)
{
    std::u16string text;
    ASSERT_TRUE(PhoneControl::MakeCall(u"5550100", text, u"", false, 2));
    NetworkState network;
    device().telephony().State(network);
    ASSERT_EQ(network.calls.size(), 1u);
    EXPECT_EQ(network.calls[0].origin, DWORD(LINECALLORIGIN_OUTBOUND));
    EXPECT_EQ(network.calls[0].calledNumber, u"5550100");
    EXPECT_EQ(network.calls[0].state, DWORD(LINECALLSTATE_PROCEEDING));
    EXPECT_EQ(Records(), Words{"1 5550100"}) << "the line hears of it";
}

TEST_F(PhoneControlDialTest, ACallTheNetworkRefusesIsNotReportedAsPlaced)
{
    // The refusal applies to the next dial order, so it has to be set before MakeCall.
    NextReply(CallAction::Dial, ReplyMode::Refuse);
    std::u16string text;
    // The result has to follow the network's answer, not merely the fact that the order was sent.
    EXPECT_FALSE(PhoneControl::MakeCall(u"5550100", text, u"", false, 2));
    EXPECT_TRUE(text.empty());
    EXPECT_NE(Log().find("PhoneMakeCall failed"), std::string::npos);
}
