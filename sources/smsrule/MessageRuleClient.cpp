/*
 * Carries a message's sender fields to another process and stores what comes back. ProcessMessage
 * opens the message and passes it through ReadSender, AskProgram and WriteSender in that order.
 * The request travels as WM_COPYDATA to the main window; the answer is announced by a named event
 * whose data is an address in the program's own memory. An answer without a name or a number is
 * dropped before WriteSender.
 */
#include "smsrule/MessageRuleClient.h"

#include "companion/MainWindowIdentity.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "smsrule/ProgramAnswer.h"

#include <string>

namespace {

// How long the main program has to take the request; a program that hangs
// must not hold back the device's messages.
constexpr UINT kRequestWaitMs = 5000;
// How long the main program has to answer once it has the request.
constexpr DWORD kAnswerWaitMs = 5000;

// The three properties, read in one call.
struct SenderTags {
    // Laid out like an SPropTagArray, a count followed by the tags, so that GetProps can take it
    // through a cast. The count must match the length of the array.
    ULONG cValues = 3;
    ULONG aulPropTag[3] = {PR_SUBJECT_W, PR_SENDER_NAME_W, PR_SENDER_EMAIL_ADDRESS_W};
};

SenderFields ReadSender(IMessage& message)
{
    SenderFields fields;
    SenderTags tags;
    ULONG count = 0;
    LPSPropValue values = nullptr;
    // A property that cannot be read comes back with an error type in its tag, so it matches none
    // of the three below and its field stays empty.
    message.GetProps(reinterpret_cast<LPSPropTagArray>(&tags), MAPI_UNICODE, &count, &values);
    for (ULONG index = 0; values && index < count; ++index) {
        const SPropValue& value = values[index];
        std::u16string* field = value.ulPropTag == PR_SUBJECT_W                ? &fields.subject
                                : value.ulPropTag == PR_SENDER_NAME_W          ? &fields.name
                                : value.ulPropTag == PR_SENDER_EMAIL_ADDRESS_W ? &fields.number
                                                                               : nullptr;
        if (field && value.Value.lpszW)
            *field = value.Value.lpszW;
    }
    // The strings lie in memory freed here, so they have to be copied into the fields first.
    MAPIFreeBuffer(values);
    return fields;
}

// The program's answer to the request, when it gives one in time.
std::optional<SenderFields> AskProgram(HWND mainWindow, const SenderFields& sender)
{
    // The two waits add up: a program that takes the request late and then never answers holds the
    // message for about 10 seconds.
    std::u16string request = FormatSenderFields(sender);
    // The size is in bytes and counts the terminator: a text of 10 units is sent as 22 bytes.
    COPYDATASTRUCT data{.dwData = kCopyDataSenderLookup,
                        .cbData = DWORD((request.size() + 1) * sizeof(char16_t)),
                        .lpData = request.data()};
    // A request the program did not take gets no answer worth waiting for.
    if (!SendMessageTimeoutW(mainWindow, WM_COPYDATA, 0, LPARAM(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                             kRequestWaitMs, nullptr))
        return std::nullopt;
    const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, kRuleEventName);
    if (!event)
        return std::nullopt;
    // The event's data is read through the handle, so before it is closed. A wait that runs out
    // gives address 0, which counts as no answer.
    const bool answered = WaitForSingleObject(event, kAnswerWaitMs) == WAIT_OBJECT_0;
    const DWORD_PTR address = answered ? GetEventData(event) : 0;
    CloseHandle(event);
    if (!address)
        return std::nullopt;
    return ReadProgramAnswer(address);
}

void WriteSender(IMessage& message, SenderFields& sender)
{
    SPropValue values[3] = {};
    values[0].ulPropTag = PR_SENDER_NAME_W;
    values[0].Value.lpszW = sender.name.data();
    values[1].ulPropTag = PR_SENDER_EMAIL_ADDRESS_W;
    values[1].Value.lpszW = sender.number.data();
    values[2].ulPropTag = PR_SUBJECT_W;
    values[2].Value.lpszW = sender.subject.data();
    // MAPI makes the new values permanent only on SaveChanges, which is skipped unless SetProps
    // succeeded. The message stays open, and ProcessMessage releases it.
    if (message.SetProps(3, values, nullptr) == S_OK)
        message.SaveChanges(KEEP_OPEN_READWRITE);
}

} // namespace

HRESULT MessageRuleClient::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IMailRuleClient) {
        *object = static_cast<IMailRuleClient*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT MessageRuleClient::Initialize(IMsgStore*, MRCACCESS* desired)
{
    if (desired)
        *desired = MRC_ACCESS_WRITE;
    return S_OK;
}

HRESULT MessageRuleClient::ProcessMessage(IMsgStore* store, ULONG cbMessage, LPENTRYID messageId, ULONG,
                                          LPENTRYID, ULONG*, MRCHANDLED* handled)
{
    IUnknown* opened = nullptr;
    // With no interface named, OpenEntry gives the entry's standard one, which for a message is
    // IMessage; the cast below relies on that.
    if (store && store->OpenEntry(cbMessage, messageId, nullptr, 0, nullptr, &opened) == S_OK && opened) {
        IMessage& message = *static_cast<IMessage*>(opened);
        const SenderFields sender = ReadSender(message);
        if (const HWND mainWindow = FindWindowW(kMainWindowClass, nullptr)) {
            std::optional<SenderFields> answer = AskProgram(mainWindow, sender);
            if (answer && !answer->name.empty() && !answer->number.empty())
                WriteSender(message, *answer);
        }
        message.Release();
    }
    if (handled)
        *handled = MRC_HANDLED_CONTINUE;
    return S_OK;
}
