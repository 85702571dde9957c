/*
 * Checks the extended line calls: USSD codes, muting, radio state, system type, general
 * information and network registration. Queries write their result before they return, while
 * requests return a positive id and are answered by a LINE_REPLY with that id in param1 and the
 * status in param2. The tests set the simulated network up through Act, make the call, then look
 * at the messages heard or at the service's own state. Outputs are often filled with a sentinel
 * first, which shows whether a refused call wrote to them.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/tapi.h"

#include "LineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

class ExtensionTest : public LineTest {
protected:
    // The size is in bytes and includes the terminator: "*100#" has 5 characters, so (5 + 1) * 2 =
    // 12 bytes are passed. The copy is needed because a string view does not promise a terminator
    // behind its text.
    LONG Send(HLINE line, std::u16string_view code)
    {
        const std::u16string text(code);
        return lineSendUSSD(line, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(char16_t)), 0);
    }
};

} // namespace

TEST_F(ExtensionTest, AUssdCodeIsAnsweredByItsReplyThenTheMessageReadByItsId)
{
    const HLINE line = Open(Initialize());
    struct Case {
        const char* name;
        CallOrder answer;
        LONG reply;
        std::u16string message;
    };
    // Rows without a message expect none to arrive. The reply of the last row is not compared,
    // since the loop moves on once it has seen that nothing was heard.
    const Case cases[] = {
        {.name = "answered",
         .answer = {.action = CallAction::SetUssdAnswer, .text = u"Balance: 5.00"},
         .reply = 0,
         .message = u"Balance: 5.00"},
        {.name = "refused",
         .answer = {.action = CallAction::SetUssdAnswer, .reply = ReplyMode::Fail},
         .reply = LINEERR_OPERATIONFAILED},
        {.name = "never answered", .answer = {.action = CallAction::SetUssdAnswer, .reply = ReplyMode::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Act(c.answer);
        const LONG request = Send(line, u"*100#");
        ASSERT_GT(request, 0);
        const std::vector<Heard> heard = TakeHeard();
        if (c.answer.reply == ReplyMode::None) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        // The reply always comes first. Only an answer with a text is followed by a second
        // message, which announces it.
        ASSERT_EQ(heard.size(), c.message.empty() ? 1u : 2u);
        EXPECT_EQ(heard[0].message, LINE_REPLY);
        EXPECT_EQ(LONG(heard[0].param1), request);
        EXPECT_EQ(LONG(heard[0].param2), c.reply);
        if (c.message.empty())
            continue;
        EXPECT_EQ(heard[1].message, LINE_DEVSPECIFIC);
        EXPECT_EQ(heard[1].device, line);
        EXPECT_EQ(heard[1].param1, LINE_USSD);
        // The announced size is in bytes with the terminator: "Balance: 5.00" has 13 characters,
        // so it is 14 * 2 = 28.
        EXPECT_EQ(heard[1].param3, (c.message.size() + 1) * sizeof(char16_t));

        // Filled with 0xFFFF, so the terminator found when the text is compared must have been
        // written by the call.
        std::vector<char16_t> text(c.message.size() + 1, u'\xFFFF');
        DWORD flags = 0xdeadbeef;
        // One byte short, 27 for a text of 28. The message must survive this failed attempt,
        // because the next call reads it with the same id.
        EXPECT_EQ(lineGetUSSD(line, DWORD(heard[1].param2), reinterpret_cast<BYTE*>(text.data()),
                              DWORD(text.size() * sizeof(char16_t)) - 1, &flags),
                  LINEERR_STRUCTURETOOSMALL);
        EXPECT_EQ(flags, 0xdeadbeefu);
        ASSERT_EQ(lineGetUSSD(line, DWORD(heard[1].param2), reinterpret_cast<BYTE*>(text.data()),
                              DWORD(text.size() * sizeof(char16_t)), &flags),
                  0);
        EXPECT_EQ(std::u16string(text.data()), c.message);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(lineGetUSSD(line, DWORD(heard[1].param2) + 1, reinterpret_cast<BYTE*>(text.data()),
                              DWORD(text.size() * sizeof(char16_t)), &flags),
                  LINEERR_INVALPARAM)
            << "no such message";
    }
    std::vector<CallOrder> requests;
    device().telephony().Requests(requests);
    // Counts the codes that reached the network. All three did, so the refused and the unanswered
    // one failed there and not on the way.
    EXPECT_EQ(std::ranges::count(requests, CallAction::SendUssd, &CallOrder::action), 3);
}

// The size given is a hard limit: a code counts only if its whole terminator lies within that many
// bytes.
TEST_F(ExtensionTest, AUssdCodeMustEndInsideItsSize)
{
    const HLINE line = Open(Initialize());
    // Three characters in exactly 6 bytes, with no terminator among them.
    const char16_t unterminated[] = {u'*', u'1', u'#'};
    const char16_t code[] = u"*1#";
    EXPECT_EQ(lineSendUSSD(line, reinterpret_cast<const BYTE*>(unterminated), sizeof unterminated, 0),
              LINEERR_INVALPARAM);
    // The code takes 8 bytes with its terminator, so a size of 7 cuts the terminator in half.
    EXPECT_EQ(lineSendUSSD(line, reinterpret_cast<const BYTE*>(code), sizeof code - 1, 0), LINEERR_INVALPARAM)
        << "the terminator's last byte lies outside";
    // The terminator fits here, but a code without any characters is refused as well.
    EXPECT_EQ(lineSendUSSD(line, reinterpret_cast<const BYTE*>(u""), 2, 0), LINEERR_INVALPARAM);
    // The size is right this time; the last argument has to be 0.
    EXPECT_EQ(lineSendUSSD(line, reinterpret_cast<const BYTE*>(code), sizeof code, 1), LINEERR_INVALPARAM);
    EXPECT_EQ(lineSendUSSD(line, nullptr, 0, 0), LINEERR_INVALPOINTER);
    // The same buffer with its full size and a last argument of 0 is accepted, which shows that
    // the refusals above were due to those two arguments.
    EXPECT_GT(lineSendUSSD(line, reinterpret_cast<const BYTE*>(code), sizeof code, 0), 0);
}

TEST_F(ExtensionTest, TheMuteStateIsReadAtOnceAndSetByARequest)
{
    const HLINE line = Open(Initialize());
    DWORD state = 0xdeadbeef;
    ASSERT_EQ(lineGetMuteState(line, &state), 0);
    EXPECT_EQ(state, LINEMUTESTATE_UNMUTED);
    const LONG request = lineSetMuteState(line, LINEMUTESTATE_MUTED);
    ASSERT_GT(request, 0);
    // The reply is the only message: no separate one tells of the changed state, so a caller has
    // to read it again.
    const std::vector<Heard> heard = TakeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, LINE_REPLY);
    EXPECT_EQ(LONG(heard[0].param1), request);
    ASSERT_EQ(lineGetMuteState(line, &state), 0);
    EXPECT_EQ(state, LINEMUTESTATE_MUTED);
    EXPECT_EQ(lineSetMuteState(line, 3), LINEERR_INVALPARAM);
    EXPECT_EQ(lineGetMuteState(line, nullptr), LINEERR_INVALPOINTER);
}

// The same queries are made on a fresh network, after a change, and with their answers spoiled,
// then on a line and a handle that cannot serve them.
TEST_F(ExtensionTest, RadioQueriesAnswerWhatTheNetworkWasSetToAndFailWithoutWritingWhenRefused)
{
    const HLINEAPP app = Initialize();
    const HLINE line = Open(app);
    DWORD equipment = 0xdeadbeef;
    DWORD support = 0xdeadbeef;
    DWORD systemType = 0xdeadbeef;
    ASSERT_EQ(lineGetEquipmentState(line, &equipment, &support), 0);
    EXPECT_EQ(equipment, LINEEQUIPSTATE_FULL);
    EXPECT_EQ(support, LINERADIOSUPPORT_ON);
    ASSERT_EQ(lineGetCurrentSystemType(line, &systemType), 0);
    EXPECT_EQ(systemType, LINESYSTEMTYPE_GSM);

    // Both values of the query follow from this one setting: at minimum equipment state the radio
    // support reads as off. The system type is set on its own.
    Act({.action = CallAction::SetEquipmentState, .other = LINEEQUIPSTATE_MINIMUM});
    Act({.action = CallAction::SetSystemType, .other = LINESYSTEMTYPE_IS95A});
    ASSERT_EQ(lineGetEquipmentState(line, &equipment, &support), 0);
    EXPECT_EQ(equipment, LINEEQUIPSTATE_MINIMUM);
    EXPECT_EQ(support, LINERADIOSUPPORT_OFF);
    ASSERT_EQ(lineGetCurrentSystemType(line, &systemType), 0);
    EXPECT_EQ(systemType, LINESYSTEMTYPE_IS95A);

    // A query is answered at once, so a failing or missing answer is a
    // refusal.
    for (const ReplyMode reply : {ReplyMode::Refuse, ReplyMode::Fail, ReplyMode::None}) {
        SCOPED_TRACE(int(reply));
        // A mode waits for its own kind of request, so both queries can be prepared before either
        // is made.
        for (const CallAction query : {CallAction::GetEquipmentState, CallAction::GetSystemType})
            Act({.action = CallAction::NextReply, .other = DWORD(query), .reply = reply});
        // The sentinels are put back on each pass, because the earlier queries succeeded and left
        // real values in these variables.
        equipment = support = systemType = 0xdeadbeef;
        EXPECT_EQ(lineGetEquipmentState(line, &equipment, &support), LINEERR_OPERATIONFAILED);
        EXPECT_EQ(lineGetCurrentSystemType(line, &systemType), LINEERR_OPERATIONFAILED);
        EXPECT_EQ(equipment, 0xdeadbeefu);
        EXPECT_EQ(support, 0xdeadbeefu);
        EXPECT_EQ(systemType, 0xdeadbeefu);
    }

    HLINE modem = 0;
    // Line device 0 is opened directly with lineOpen. The handle is valid, but the equipment query
    // is not available on it, which is a different error from the one for a handle that is no
    // line.
    ASSERT_EQ(lineOpen(app, 0, &modem, TAPI_CURRENT_VERSION, 0, 0, LINECALLPRIVILEGE_MONITOR, 0, nullptr), 0);
    EXPECT_EQ(lineGetEquipmentState(modem, &equipment, &support), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lineGetCurrentSystemType(0, &systemType), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineGetEquipmentState(line, &equipment, nullptr), LINEERR_INVALPOINTER);
}

// The usual two steps of a structure with variable parts: ask with the fixed part alone to learn
// the needed size, then ask again with a buffer of that size.
TEST_F(ExtensionTest, GeneralInformationTellsItsNeededSizeAndPlacesItsTextsWhenTheyFit)
{
    const HLINE line = Open(Initialize());
    Act({.action = CallAction::SetSerialNumber, .text = u"490154203237518"});
    std::vector<BYTE> info = Sentinel<LINEGENERALINFO>(kLineGeneralInfoSize);
    ASSERT_EQ(lineGetGeneralInfo(line, As<LINEGENERALINFO>(info)), 0);
    // A buffer with room only for the fixed part is no error: the call succeeds, reports the size
    // it would need and leaves the text sizes at 0.
    const DWORD needed = As<LINEGENERALINFO>(info)->dwNeededSize;
    EXPECT_GT(needed, kLineGeneralInfoSize);
    EXPECT_EQ(As<LINEGENERALINFO>(info)->dwUsedSize, kLineGeneralInfoSize);
    EXPECT_EQ(As<LINEGENERALINFO>(info)->dwSerialNumberSize, 0u);

    info = Sentinel<LINEGENERALINFO>(needed);
    ASSERT_EQ(lineGetGeneralInfo(line, As<LINEGENERALINFO>(info)), 0);
    const LINEGENERALINFO* filled = As<LINEGENERALINFO>(info);
    // Each text is found by its size and its offset within the buffer, not through a pointer.
    EXPECT_EQ(Text(info, filled->dwSerialNumberSize, filled->dwSerialNumberOffset), u"490154203237518");
    EXPECT_FALSE(Text(info, filled->dwManufacturerSize, filled->dwManufacturerOffset).empty());
    EXPECT_FALSE(Text(info, filled->dwModelSize, filled->dwModelOffset).empty());
    // A text the device does not have is marked by a size of 0, even when the buffer is large
    // enough.
    EXPECT_EQ(filled->dwRevisionSize, 0u);
    EXPECT_EQ(filled->dwSubscriberNumberSize, 0u);

    // One byte less than the fixed part leaves no room even to report the needed size, so the call
    // fails and the whole buffer must stay as it was.
    std::vector<BYTE> small = Sentinel<LINEGENERALINFO>(kLineGeneralInfoSize - 1);
    const std::vector<BYTE> before = small;
    EXPECT_EQ(lineGetGeneralInfo(line, As<LINEGENERALINFO>(small)), LINEERR_STRUCTURETOOSMALL);
    EXPECT_EQ(small, before);
}

// The steps build on each other: the radio and the registration are taken away one at a time,
// brought back, and finally put through failing requests that must not disturb them.
TEST_F(ExtensionTest, TheRadioIsSwitchedAndRegisteredByRequestsAndOffersNoCallsWhileOffOrUnregistered)
{
    const HLINE line = Open(Initialize());
    // Takes the id of a request already made and returns the status of its reply. It expects that
    // reply to be the only message waiting, so older ones have to be taken beforehand. If the
    // count is wrong it returns 1, which is neither success nor a negative error code, so the
    // caller's comparison fails too.
    const auto reply = [&](LONG request) {
        const std::vector<Heard> heard = TakeHeard();
        EXPECT_EQ(heard.size(), 1u);
        if (heard.size() != 1)
            return LONG(1);
        EXPECT_EQ(heard[0].message, LINE_REPLY);
        EXPECT_EQ(LONG(heard[0].param1), request);
        return LONG(heard[0].param2);
    };
    // Asks the service itself and not the line, so the checks do not depend on the calls under
    // test.
    const auto state = [&] {
        NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        return std::pair(network.equipmentState, network.registered);
    };
    // Only tells whether the network took the call. One that was taken stays there and leaves
    // messages behind.
    const auto offers = [&](CallAction action) {
        CallOutcome outcome;
        return device().telephony().Act({.action = action, .text = u"+4930123"}, outcome) == ERROR_SUCCESS;
    };
    EXPECT_EQ(state(), std::pair(LINEEQUIPSTATE_FULL, true));

    // Leaving the network does not touch the radio, so only the second half of the pair changes.
    EXPECT_EQ(reply(lineUnregister(line)), 0);
    EXPECT_EQ(state(), std::pair(LINEEQUIPSTATE_FULL, false));
    EXPECT_FALSE(offers(CallAction::Incoming)) << "unregistered";
    EXPECT_EQ(reply(lineSetEquipmentState(line, LINEEQUIPSTATE_MINIMUM)), 0);
    // The request itself is accepted, and the failure arrives in its reply, unlike the refusals
    // further down, which give an error at once.
    EXPECT_EQ(reply(lineRegister(line, LINEREGMODE_AUTOMATIC, nullptr, LINEOPFORMAT_NONE)),
              LINEERR_OPERATIONFAILED)
        << "no registration without the radio";
    EXPECT_EQ(state(), std::pair(LINEEQUIPSTATE_MINIMUM, false));
    EXPECT_FALSE(offers(CallAction::Incoming));
    EXPECT_FALSE(offers(CallAction::Dial));

    // The radio has to come back before the registration, which just failed without it.
    EXPECT_EQ(reply(lineSetEquipmentState(line, LINEEQUIPSTATE_FULL)), 0);
    EXPECT_EQ(reply(lineRegister(line, LINEREGMODE_AUTOMATIC, nullptr, LINEOPFORMAT_NONE)), 0);
    EXPECT_EQ(state(), std::pair(LINEEQUIPSTATE_FULL, true));
    EXPECT_TRUE(offers(CallAction::Incoming));
    // Drops the messages of the incoming call that was accepted, so the check for silence below
    // sees only what the refused requests cause.
    TakeHeard();

    // What the simulation does not take is refused at once, with nothing
    // asked of the network.
    EXPECT_EQ(lineSetEquipmentState(line, 0), LINEERR_INVALPARAM);
    EXPECT_EQ(lineSetEquipmentState(line, 6), LINEERR_INVALPARAM);
    EXPECT_EQ(lineRegister(line, LINEREGMODE_MANUAL, nullptr, LINEOPFORMAT_NONE), LINEERR_OPERATIONUNAVAIL);
    // Automatic registration was accepted above without an operator's name; with one it is
    // unavailable.
    EXPECT_EQ(lineRegister(line, LINEREGMODE_AUTOMATIC, u"Operator", LINEOPFORMAT_NONE),
              LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(lineUnregister(0), LINEERR_INVALLINEHANDLE);
    EXPECT_TRUE(TakeHeard().empty());

    // Refused, failing or never answered, a request changes nothing.
    Act({.action = CallAction::NextReply,
         .other = DWORD(CallAction::Unregister),
         .reply = ReplyMode::Refuse});
    // Not passed through the reply helper, since a refusal sends no message for it to take.
    EXPECT_EQ(lineUnregister(line), LINEERR_OPERATIONFAILED);
    Act({.action = CallAction::NextReply, .other = DWORD(CallAction::Unregister), .reply = ReplyMode::Fail});
    EXPECT_EQ(reply(lineUnregister(line)), LINEERR_OPERATIONFAILED);
    Act({.action = CallAction::NextReply,
         .other = DWORD(CallAction::SetEquipmentState),
         .reply = ReplyMode::None});
    // The id shows that the request was accepted, yet the minimum state it asked for is never
    // entered.
    EXPECT_GT(lineSetEquipmentState(line, LINEEQUIPSTATE_MINIMUM), 0);
    EXPECT_TRUE(TakeHeard().empty());
    // Checked once for all three: neither unregistering nor the switch to minimum took effect.
    EXPECT_EQ(state(), std::pair(LINEEQUIPSTATE_FULL, true));
}
