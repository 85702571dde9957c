/*
 * Sends a USSD code and waits for the network's answer, one exchange at a time. SendUssd opens two
 * events, sends the code and waits in AwaitAnswer, first for the reply to the request and then for
 * the text. OnDevSpecific, called from the line callback, fetches that text, stores it and sets
 * the second event. The events, the acceptance flag and the text are shared under the USSD lock,
 * which is not held during the waits.
 */
#include "phone/ShellFunctions.h"
#include "phone/TapiLineState.h"

#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"
#include "platform/tapi/extapi.h"
#include "ui/WaitCursor.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kImeiCode[] = u"*#06#";
constexpr char16_t kReplyEventName[] = u"USSDSynchEventReply";
constexpr char16_t kTextEventName[] = u"USSDSynchEvent";

// The exchange's two events, made unset for this exchange; nothing when one
// runs already.
bool OpenExchange()
{
    TapiLineState& line = LineModule();
    std::lock_guard held(line.ussdLock);
    if (line.ussdReplyEvent || line.ussdTextEvent)
        return false;
    line.ussdReplyEvent = CreateEventW(nullptr, TRUE, FALSE, kReplyEventName);
    line.ussdTextEvent = CreateEventW(nullptr, TRUE, FALSE, kTextEventName);
    // A named event may exist already, and CreateEventW then hands it back in the state it has; a
    // leftover signal would end the wait at once.
    for (const HANDLE event : {line.ussdReplyEvent, line.ussdTextEvent}) {
        if (event)
            ResetEvent(event);
    }
    line.ussdOk = false;
    line.ussdText.clear();
    return true;
}

void CloseExchange()
{
    TapiLineState& line = LineModule();
    std::lock_guard held(line.ussdLock);
    for (HANDLE* event : {&line.ussdReplyEvent, &line.ussdTextEvent}) {
        // The field is zeroed as the handle is closed, so a second call does nothing,
        // OnDevSpecific finds no event to set, and OpenExchange can start the next exchange.
        if (*event)
            CloseHandle(std::exchange(*event, 0));
    }
}

// Waits for the network's answer to the code sent.
bool AwaitAnswer(std::u16string& text)
{
    TapiLineState& line = LineModule();
    HANDLE replyEvent = 0;
    HANDLE textEvent = 0;
    {
        // The handles are copied so that the waits run without the lock, which OnDevSpecific needs
        // to store the text.
        std::lock_guard held(line.ussdLock);
        replyEvent = line.ussdReplyEvent;
        textEvent = line.ussdTextEvent;
    }
    if (WaitForSingleObject(replyEvent, TapiLine::kUssdReplyWaitMs) != WAIT_OBJECT_0)
        return false;
    bool accepted = false;
    {
        std::lock_guard held(line.ussdLock);
        accepted = line.ussdOk;
    }
    if (accepted && WaitForSingleObject(textEvent, TapiLine::kUssdTextWaitMs) == WAIT_OBJECT_0) {
        std::lock_guard held(line.ussdLock);
        text = line.ussdText;
        return true;
    }
    // Reached when the code was refused and also when an accepted code brings no text in time; a
    // missing reply has returned above.
    text = GetLanguageString(StringId::UssdRefused);
    return false;
}

// Switches the shell's functions off for a scope.
class ShellFunctionsOff {
public:
    explicit ShellFunctionsOff(bool off) : off_(off)
    {
        if (off_)
            SwitchShellFunctionsOff();
    }
    ~ShellFunctionsOff()
    {
        if (off_)
            SwitchShellFunctionsOn();
    }
    ShellFunctionsOff(const ShellFunctionsOff&) = delete;
    ShellFunctionsOff& operator=(const ShellFunctionsOff&) = delete;

private:
    const bool off_;
};

} // namespace

namespace TapiLine {

bool SendUssd(const std::u16string& code, std::u16string& text, UssdMode mode)
{
    TapiLineState& line = LineModule();
    bool opened = false;
    bool cursor = false;
    try {
        if (code == kImeiCode) {
            text = u"IMEI: " + GetImei();
            return true;
        }
        text.clear();
        if (!(opened = OpenExchange()))
            return false;
        WaitCursor::Begin();
        cursor = true;
        LONG requestId = 0;
        {
            std::lock_guard held(line.replyLock);
            // The length is in bytes and counts the terminator: *100# has 5 characters, giving (5
            // + 1) * 2 = 12.
            requestId = lineSendUSSD(line.line, reinterpret_cast<const BYTE*>(code.c_str()),
                                     DWORD((code.size() + 1) * sizeof(char16_t)), 0);
            // The USSD lock is taken inside the reply lock; code that needs both must keep this
            // order or risk a deadlock.
            std::lock_guard ussd(line.ussdLock);
            line.ussdRequestId = requestId;
        }
        bool answered = false;
        if (requestId < 0) {
            text = GetLanguageString(StringId::UssdFailed);
        } else {
            const ShellFunctionsOff quiet(mode == UssdMode::Quiet);
            answered = AwaitAnswer(text);
        }
        CloseExchange();
        WaitCursor::End();
        return answered;
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"TL: SUM");
        if (opened)
            CloseExchange();
        if (cursor)
            WaitCursor::End();
        return false;
    }
}

void OnDevSpecific(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3)
{
    try {
        if (param1 != LINE_USSD)
            return;
        TapiLineState& line = LineModule();
        if (param3 != 0) {
            // param3 is a size in bytes, and one character is added for the terminator: 20 bytes
            // give 11 characters.
            std::vector<char16_t> buffer(param3 / sizeof(char16_t) + 1, u'\0');
            DWORD flags = 0;
            const LONG status = lineGetUSSD(device, DWORD(param2), reinterpret_cast<BYTE*>(buffer.data()),
                                            DWORD(buffer.size() * sizeof(char16_t)), &flags);
            if (status != 0) {
                WriteLogWarning(u"lineGetUSSD failed: 0x%x.", DWORD(status));
            } else {
                buffer.back() = u'\0';
                std::lock_guard held(line.ussdLock);
                line.ussdText = buffer.data();
            }
        }
        // Reached without a text too, so the waiter wakes at once instead of sitting out its time
        // limit.
        std::lock_guard held(line.ussdLock);
        if (line.ussdTextEvent)
            SetEvent(line.ussdTextEvent);
    } catch (...) {
        WriteLogWarning(u"TL: LDS");
    }
}

} // namespace TapiLine
