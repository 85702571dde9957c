// ussd answer TEXT|refuse|silent | network flash on|off | radio equipment STATE
// | imei SERIAL | reply refuse|fail|none REQUEST
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/wstring.h"
#include "platform/tapi/extapi.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

using platform::CallAction;
using platform::ReplyMode;

// Turns the words of the ussd, reply, network, radio and imei commands into one call action each
// and hands it to Act, whose result becomes the command's own. NetworkCommand picks the branch by
// the command word; ussd and reply have helpers of their own, the rest are built in place. Words
// that fit no form give 2 before Act is reached.
std::optional<ReplyMode> ReplyNamed(std::string_view name)
{
    if (name == "refuse")
        return ReplyMode::Refuse;
    if (name == "fail")
        return ReplyMode::Fail;
    if (name == "none")
        return ReplyMode::None;
    return std::nullopt;
}

// The kind of order a request name (as the requests list names them) stands
// for.
std::optional<CallAction> ActionNamed(std::string_view name)
{
    // Counts in the enumeration's number, through kLastCallAction itself, so an action placed
    // after that constant is not found by name. The counter is a uint8_t: the constant must stay
    // below 255, or the count wraps to 0 and the loop never ends.
    for (auto action = uint8_t(CallAction::Incoming); action <= uint8_t(platform::kLastCallAction);
         ++action) {
        if (name == platform::CallActionName(CallAction(action)))
            return CallAction(action);
    }
    // A string_view need not end in a null character, so its length is passed along with its data.
    std::fprintf(stderr, "devicectl: \"%.*s\" is no request the network knows\n", int(name.size()),
                 name.data());
    return std::nullopt;
}

int Ussd(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() == 2 && arguments[0] == "answer")
        return Act(tool, {.action = CallAction::SetUssdAnswer, .text = platform::ToUtf16(arguments[1])});
    if (arguments.size() == 1 && arguments[0] == "refuse")
        return Act(tool, {.action = CallAction::SetUssdAnswer, .reply = ReplyMode::Fail});
    if (arguments.size() == 1 && arguments[0] == "silent")
        return Act(tool, {.action = CallAction::SetUssdAnswer, .reply = ReplyMode::None});
    return 2;
}

int Reply(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 2)
        return 2;
    const auto reply = ReplyNamed(arguments[0]);
    if (!reply)
        return 2;
    // Looked up after the reply word, so a wrong reply word returns 2 without the message that
    // ActionNamed prints.
    const auto action = ActionNamed(arguments[1]);
    if (!action)
        return 2;
    // The action sent is NextReply; the request it concerns travels as a number in other.
    return Act(tool, {.action = CallAction::NextReply, .other = DWORD(*action), .reply = *reply});
}

} // namespace

int NetworkCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments)
{
    if (command == "ussd")
        return Ussd(tool, arguments);
    if (command == "reply")
        return Reply(tool, arguments);
    if (command == "network" && arguments.size() == 2 && arguments[0] == "flash") {
        // A CDMA network holds by a flash; the GSM network the device starts
        // on by its own requests.
        if (arguments[1] == "on" || arguments[1] == "off")
            return Act(tool, {.action = CallAction::SetSystemType,
                              .other = arguments[1] == "on" ? LINESYSTEMTYPE_IS95A : LINESYSTEMTYPE_GSM});
        // Reached by "network flash" with a word other than on or off.
        return 2;
    }
    if (command == "radio" && arguments.size() == 2 && arguments[0] == "equipment") {
        // "10" and "010" both give 10, "0x10" gives 16; NumberArgument has already said what is
        // wrong when it gives nothing.
        const auto state = NumberArgument<DWORD>(arguments[1], NumberForm::Decimal);
        if (!state)
            return 2;
        return Act(tool, {.action = CallAction::SetEquipmentState, .other = *state});
    }
    if (command == "imei" && arguments.size() == 1)
        return Act(tool, {.action = CallAction::SetSerialNumber, .text = platform::ToUtf16(arguments[0])});
    // A known command with the wrong number of words also ends here, since the conditions above
    // test both together.
    return 2;
}
