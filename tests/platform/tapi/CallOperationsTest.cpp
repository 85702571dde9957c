/*
 * Checks call control on a line: hold, swap, conferences, digits and the ways a request can fail.
 * Each test opens a line, sets up simulated calls through Act, makes a line request and compares
 * the messages heard, flattened into one string, so that their order is checked as well as their
 * content. Taking the messages empties the queue, so each comparison covers only what happened
 * since the last one. A positive result is the id of a request whose reply comes later, 0 means
 * done at once, and a negative result is an error.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/tapi.h"

#include "LineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The calls a test names, and what its line heard, one word each: "a:onhold"
// for a call's state, "new a" for LINE_APPNEWCALL, "reply ok" or "reply fail"
// for LINE_REPLY.
class CallOperationsTest : public LineTest {
protected:
    // Names are looked up when messages are described, not when they arrive, so a call made by a
    // request can still be named after it, as long as that is before TakeEvents. Naming a handle
    // again replaces its name.
    void Name(HCALL call, std::string name) { names_[call] = std::move(name); }

    // Words are joined in the order heard with one space between them, so no messages at all give
    // the empty string.
    std::string Describe(const std::vector<Heard>& heard)
    {
        std::string text;
        for (const Heard& each : heard) {
            std::string word;
            switch (each.message) {
            case LINE_CALLSTATE:
                // A state message carries its call in the device field and the new state in
                // param1.
                word = NameOf(each.device) + ":" + CallStateName(DWORD(each.param1));
                break;
            case LINE_APPNEWCALL:
                // Here the device field is the line that is told, and the new call is in param2.
                word = "new " + NameOf(each.param2);
                break;
            case LINE_REPLY:
                // The parameter is pointer-wide while the status is a signed 32-bit value, so it
                // is narrowed before the test. Any status but 0 reads as "reply fail", whichever
                // error it is.
                word = LONG(each.param2) == 0 ? "reply ok" : "reply fail";
                break;
            default:
                word = "message " + std::to_string(each.message);
                break;
            }
            text += (text.empty() ? "" : " ") + word;
        }
        return text;
    }

    std::string TakeEvents() { return Describe(TakeHeard()); }

    // The structure lives in a byte buffer that Sentinel fills beforehand. A failed query is
    // recorded as a test failure but does not stop the test, and the value returned then comes
    // from that buffer.
    DWORD Privilege(HCALL call)
    {
        std::vector<BYTE> status = Sentinel<LINECALLSTATUS>(kLineCallStatusSize);
        EXPECT_EQ(lineGetCallStatus(call, As<LINECALLSTATUS>(status)), 0);
        return As<LINECALLSTATUS>(status)->dwCallPrivilege;
    }

    // An incoming call answered on this process's owner line, then a call
    // placed and answered by the other side, which holds the first; this
    // process owns both.
    void ConnectTwoCalls()
    {
        first_ = Act({.action = CallAction::Incoming, .text = u"1"});
        Name(first_, "a");
        Act({.action = CallAction::Answer, .call = first_});
        second_ = Act({.action = CallAction::Dial, .text = u"2"});
        Name(second_, "b");
        Act({.action = CallAction::Answer, .call = second_});
        // A dialled call starts out only monitored by the line, and owner requests on it would be
        // refused with LINEERR_NOTOWNER, so the privilege is raised here.
        ASSERT_EQ(lineSetCallPrivilege(second_, LINECALLPRIVILEGE_OWNER), 0);
        // Drops the messages of the setup, so a test's first TakeEvents starts with its own
        // request. From here on "a" is held and "b" is connected.
        TakeHeard();
    }

    HCALL first_ = 0;
    HCALL second_ = 0;

private:
    // Takes the pointer-wide type because messages carry handles in such fields, and narrows it
    // for the lookup. A call without a name gives "?" and, since find is used, adds no entry to
    // the map.
    std::string NameOf(DWORD_PTR call)
    {
        const auto found = names_.find(HCALL(call));
        return found == names_.end() ? "?" : found->second;
    }

    std::map<HCALL, std::string> names_;
};

} // namespace

// One pair of calls goes through all the steps, so each expected string depends on the states the
// steps before it left. In each string the reply comes last, after the events it answers for.
TEST_F(CallOperationsTest, HoldSwapConferenceAndDigitsFollowTheNetworkAndAnswerAfterTheirEvents)
{
    Open(Initialize());
    ConnectTwoCalls();

    // The connected call is passed first and the held one second; afterwards "a" is the connected
    // call and "b" the held one.
    ASSERT_GT(lineSwapHold(second_, first_), 0);
    EXPECT_EQ(TakeEvents(), "b:onhold a:connected reply ok");
    // With "b" held since the swap, both calls are on hold after this. Holding one does not bring
    // the other back.
    ASSERT_GT(lineHold(first_), 0);
    EXPECT_EQ(TakeEvents(), "a:onhold reply ok");
    ASSERT_GT(lineUnhold(first_), 0);
    EXPECT_EQ(TakeEvents(), "a:connected reply ok");

    HCALL conference = 0xdeadbeef;
    HCALL consult = 0xdeadbeef;
    // The call passed in becomes the first member. The conference itself waits on hold while the
    // consultation call, meant for reaching the next member, has a dial tone.
    ASSERT_GT(lineSetupConference(first_, 0, &conference, &consult, 3, nullptr), 0);
    Name(conference, "conf");
    Name(consult, "consult");
    EXPECT_EQ(TakeEvents(), "a:conferenced consult:dialtone conf:onholdpendconf reply ok")
        << "the calls the setup made are the line's own: no LINE_APPNEWCALL";
    EXPECT_EQ(Privilege(conference), LINECALLPRIVILEGE_OWNER);
    EXPECT_EQ(Privilege(consult), LINECALLPRIVILEGE_OWNER);

    // The held call "b" is added directly, so the consultation call is not needed: it goes idle
    // and the conference becomes connected.
    ASSERT_GT(lineAddToConference(conference, second_), 0);
    EXPECT_EQ(TakeEvents(), "b:conferenced consult:idle conf:connected reply ok");
    EXPECT_EQ(lineGenerateDigits(conference, LINEDIGITMODE_DTMF, u"12#", 0), 0);
    // Digits return 0 and no reply is awaited for them, so the proof that they were sent is the
    // last entry in the service's list of requests.
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    EXPECT_EQ(requests.back().action, CallAction::Digits);
    EXPECT_EQ(requests.back().text, u"12#");
    EXPECT_EQ(requests.back().call, conference);

    // Taking "a" out leaves "b" as the only member. The conference goes idle, "b" falls back to
    // being held, and "a" is connected on its own.
    ASSERT_GT(lineRemoveFromConference(first_), 0);
    EXPECT_EQ(TakeEvents(), "b:onhold conf:idle a:connected reply ok")
        << "a conference left with one member ends";
}

TEST_F(CallOperationsTest, AnotherLineHearsOfTheConferenceSetupsNewCalls)
{
    const HLINEAPP app = Initialize();
    Open(app);
    ConnectTwoCalls();
    // Opened after the two calls exist and with monitor privilege only, from a second
    // initialization, so it stands for another listener beside the line that makes the request.
    const HLINE watcher = Open(Initialize(), LINECALLPRIVILEGE_MONITOR);
    HCALL conference = 0;
    HCALL consult = 0;
    ASSERT_GT(lineSetupConference(second_, 0, &conference, &consult, 3, nullptr), 0);
    std::vector<HCALL> announced;
    // The messages of both lines arrive in one list. The line that makes the setup must not be
    // told of the new calls, so each announcement has to be addressed to the watcher and carry the
    // watcher's own privilege.
    for (const Heard& each : TakeHeard()) {
        if (each.message == LINE_APPNEWCALL) {
            EXPECT_EQ(each.device, watcher);
            EXPECT_EQ(each.param3, LINECALLPRIVILEGE_MONITOR);
            announced.push_back(HCALL(each.param2));
        }
    }
    // The order counts too: the conference is announced before the consultation call.
    EXPECT_EQ(announced, (std::vector<HCALL>{conference, consult}));
}

TEST_F(CallOperationsTest, RequestsTheirCallsDoNotFitAreRefusedAtOnceAndWriteNothing)
{
    Open(Initialize());
    ConnectTwoCalls();
    // Its privilege is not raised as in ConnectTwoCalls, so the line stays a mere monitor of this
    // call.
    const HCALL monitored = Act({.action = CallAction::Dial, .text = u"3"});
    TakeHeard();
    HCALL conference = 0xdeadbeef;
    HCALL consult = 0xdeadbeef;
    struct Case {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so the handles and output
        // pointers, known only at run time, are passed in as arguments. A row leaves the ones it
        // does not use unnamed.
        LONG (*request)(HCALL owned, HCALL monitored, LPHCALL conference, LPHCALL consult);
        LONG status;
    };
    const Case cases[] = {
        {.name = "holding a call the line only monitors",
         .request = [](HCALL, HCALL monitored, LPHCALL, LPHCALL) { return lineHold(monitored); },
         .status = LINEERR_NOTOWNER},
        {.name = "swapping with a held call the line only monitors",
         .request = [](HCALL owned, HCALL monitored, LPHCALL,
                       LPHCALL) { return lineSwapHold(owned, monitored); },
         .status = LINEERR_NOTOWNER},
        {.name = "adding to a call that is no call of the line",
         .request = [](HCALL owned, HCALL, LPHCALL, LPHCALL) { return lineAddToConference(0x4242, owned); },
         .status = LINEERR_INVALCONFCALLHANDLE},
        {.name = "a conference setup without its outputs",
         .request = [](HCALL owned, HCALL, LPHCALL conference,
                       LPHCALL) { return lineSetupConference(owned, 0, conference, nullptr, 3, nullptr); },
         .status = LINEERR_INVALPOINTER},
        {.name = "a conference of two",
         .request =
             [](HCALL owned, HCALL, LPHCALL conference, LPHCALL consult) {
                 // Differs from the accepted setups only in the number of parties: 3 is taken, 2
                 // is not.
                 return lineSetupConference(owned, 0, conference, consult, 2, nullptr);
             },
         .status = LINEERR_INVALPARAM},
        {.name = "a conference without a call",
         .request =
             [](HCALL, HCALL, LPHCALL conference, LPHCALL consult) {
                 // The line argument is 0 as well, so neither a call nor a line says where the
                 // conference belongs.
                 return lineSetupConference(0, 0, conference, consult, 3, nullptr);
             },
         .status = LINEERR_INVALCALLHANDLE},
        {.name = "pulse digits",
         .request = [](HCALL owned, HCALL, LPHCALL,
                       LPHCALL) { return lineGenerateDigits(owned, LINEDIGITMODE_PULSE, u"1", 0); },
         .status = LINEERR_OPERATIONUNAVAIL},
        {.name = "digits of no mode",
         .request = [](HCALL owned, HCALL, LPHCALL,
                       LPHCALL) { return lineGenerateDigits(owned, 7, u"1", 0); },
         .status = LINEERR_INVALDIGITMODE},
        {.name = "no digits",
         .request = [](HCALL owned, HCALL, LPHCALL,
                       LPHCALL) { return lineGenerateDigits(owned, LINEDIGITMODE_DTMF, nullptr, 0); },
         .status = LINEERR_INVALPOINTER},
        {.name = "digits that cannot be dialled",
         .request = [](HCALL owned, HCALL, LPHCALL,
                       LPHCALL) { return lineGenerateDigits(owned, LINEDIGITMODE_DTMF, u"1x", 0); },
         .status = LINEERR_INVALPARAM},
    };
    // The rows share one pair of outputs, which are compared after the loop: a write by any single
    // row would destroy the sentinels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.request(second_, monitored, &conference, &consult), c.status);
    }
    // Kept out of the table because the rows are given the second call as the owned one, and this
    // check needs the first, which is on hold.
    EXPECT_EQ(lineGenerateDigits(first_, LINEDIGITMODE_DTMF, u"1", 0), LINEERR_INVALCALLSTATE)
        << "digits on a held call";
    EXPECT_EQ(conference, 0xdeadbeefu);
    EXPECT_EQ(consult, 0xdeadbeefu);
    EXPECT_EQ(TakeEvents(), "") << "nothing reached the network";
}

TEST_F(CallOperationsTest, TheNextRequestOfAKindCanBeRefusedFailOrGoUnanswered)
{
    Open(Initialize());
    ConnectTwoCalls();
    struct Case {
        const char* name;
        ReplyMode reply;
        bool requestMade;
        const char* events;
    };
    // A refusal gives an error straight away and no message. A failing reply gives a request id
    // and then an error in LINE_REPLY. With no reply the id is all the caller ever gets.
    const Case cases[] = {
        {.name = "refused at once", .reply = ReplyMode::Refuse, .requestMade = false, .events = ""},
        {.name = "a failing reply", .reply = ReplyMode::Fail, .requestMade = true, .events = "reply fail"},
        {.name = "no reply at all", .reply = ReplyMode::None, .requestMade = true, .events = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind of request the mode applies to goes in the other field. It is set again on each
        // pass because one request uses it up.
        Act({.action = CallAction::NextReply, .other = DWORD(CallAction::SetupConference), .reply = c.reply});
        HCALL conference = 0xdeadbeef;
        HCALL consult = 0xdeadbeef;
        const LONG request = lineSetupConference(second_, 0, &conference, &consult, 3, nullptr);
        if (c.requestMade)
            EXPECT_GT(request, 0);
        else
            EXPECT_EQ(request, LINEERR_OPERATIONFAILED);
        EXPECT_EQ(TakeEvents(), c.events) << "the network changed nothing";
        EXPECT_EQ(conference, 0xdeadbeefu) << "no conference call was made";
        EXPECT_EQ(consult, 0xdeadbeefu);
    }
    // The hold that comes next must leave this mode waiting, and only the first unhold may use it
    // up.
    Act({.action = CallAction::NextReply, .other = DWORD(CallAction::Unhold), .reply = ReplyMode::Fail});
    ASSERT_GT(lineHold(second_), 0);
    EXPECT_EQ(TakeEvents(), "b:onhold reply ok") << "a mode is for its own kind only";
    ASSERT_GT(lineUnhold(first_), 0);
    EXPECT_EQ(TakeEvents(), "reply fail");
    // The failed attempt left "a" on hold, so the same request is valid again and now succeeds.
    ASSERT_GT(lineUnhold(first_), 0);
    EXPECT_EQ(TakeEvents(), "a:connected reply ok") << "the mode was used once";
}

TEST_F(CallOperationsTest, OnANetworkThatHoldsByFlashTheFlashDigitHoldsOrSwaps)
{
    struct Case {
        const char* name;
        DWORD systemType;
        const char* events;
    };
    // The expected events start from "b" connected and "a" held. A flash swaps them, and since
    // digits are not a request with a reply, no "reply ok" follows.
    const Case cases[] = {
        {.name = "GSM: a digit like any other",
         .systemType = LINESYSTEMTYPE_GSM | LINESYSTEMTYPE_GPRS,
         .events = ""},
        {.name = "no system", .systemType = LINESYSTEMTYPE_NONE, .events = "b:onhold a:connected"},
        {.name = "IS-95A", .systemType = LINESYSTEMTYPE_IS95A, .events = "b:onhold a:connected"},
        {.name = "IS-95B", .systemType = LINESYSTEMTYPE_IS95B, .events = "b:onhold a:connected"},
        {.name = "1xRTT", .systemType = LINESYSTEMTYPE_1XRTTPACKET, .events = "b:onhold a:connected"},
    };
    Open(Initialize());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectTwoCalls();
        Act({.action = CallAction::SetSystemType, .other = c.systemType});
        EXPECT_EQ(lineGenerateDigits(second_, LINEDIGITMODE_DTMF, u"!", 0), 0);
        EXPECT_EQ(TakeEvents(), c.events);
        // Both calls are ended so that the next pass can connect a fresh pair under the same
        // names. The messages this causes are dropped by the TakeHeard in ConnectTwoCalls.
        Act({.action = CallAction::Hangup, .call = first_});
        Act({.action = CallAction::Hangup, .call = second_});
    }
    // The system type of the last row, 1xRTT, is still set, so the flash keeps its special meaning
    // for this single call.
    const HCALL alone = Act({.action = CallAction::Dial, .text = u"3"});
    Name(alone, "c");
    Act({.action = CallAction::Answer, .call = alone});
    ASSERT_EQ(lineSetCallPrivilege(alone, LINECALLPRIVILEGE_OWNER), 0);
    TakeHeard();
    EXPECT_EQ(lineGenerateDigits(alone, LINEDIGITMODE_DTMF, u"!", 0), 0);
    EXPECT_EQ(TakeEvents(), "c:onhold") << "a call alone is held";
}
