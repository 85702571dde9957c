/*
 * Builds a message in the drafts folder of a store and submits it. Send strips the numbers, starts
 * the messaging client, picks the store and hands over to SendThroughStore, which creates the
 * message, adds the recipients, sets the properties, saves and submits, in that order. The
 * recipients travel in one MAPI block whose size is worked out before it is filled. Success is
 * reported through the submitted flag alone, which is set when SubmitMessage succeeds.
 */
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "data/PhoneNumber.h"
#include "phone/MessageStore.h"
#include "phone/MessageWriter.h"
#include "phone/Messaging.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <cstring>

namespace {

struct KindInfo {
    const char16_t* messageClass;
    DWORD status;
};

KindInfo InfoOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Email:
        return {u"IPM.Note", 0x00020000};
    case MessageKind::Mms:
        return {u"IPM.MMS", 0x00040000};
    case MessageKind::Sms:
        return {u"IPM.SMStext", 0x00040000};
    case MessageKind::SmsVCard:
        return {u"IPM.SMStext.vCard", 0x00040000};
    }
    // A value outside the enumeration gets an empty class and status 0.
    return {u"", 0};
}

constexpr ULONG kDeliveryReportTag = 0x0C12000B;
constexpr char16_t kSmsUnicodeName[] = u"SMS:Unicode";

// The value is zeroed first, so members that the caller does not set are 0.
SPropValue Value(ULONG tag)
{
    SPropValue value{};
    value.ulPropTag = tag;
    return value;
}

// Names the message as SMS text in Unicode; a name the store cannot give is
// left out.
void MarkUnicode(IMessage* message)
{
    // The MAPI structures take pointers to non-const data, so the constants are copied into locals
    // that live through the call.
    GUID guid = PS_MAPI;
    std::u16string name = kSmsUnicodeName;
    MAPINAMEID id{.lpguid = &guid, .ulKind = MNID_STRING};
    id.Kind.lpwstrName = name.data();
    LPMAPINAMEID names[] = {&id};
    LPSPropTagArray tags = nullptr;
    if (SUCCEEDED(message->GetIDsFromNames(1, names, MAPI_CREATE, &tags)) && tags) {
        // The returned tag carries the id found for the name but no type, so the type is set to
        // boolean before the value is written.
        SPropValue value = Value(CHANGE_PROP_TYPE(tags->aulPropTag[0], PT_BOOLEAN));
        value.Value.b = TRUE;
        message->SetProps(1, &value, nullptr);
    }
    MAPIFreeBuffer(tags);
}

void SendThroughStore(MessageStore& store, MessageKind kind, const std::vector<TextPair>& recipients,
                      std::u16string_view text, bool& submitted)
{
    // A business card travels as code-page bytes in the subject.
    std::u16string subject(text);
    // The conversion comes before anything is created, so a card that cannot be converted leaves
    // no message behind in the drafts folder.
    if (kind == MessageKind::SmsVCard && !MessageWriter::ToAnsiUnits(text, subject)) {
        WriteLogWarning(u"MW::MS > cp");
        return;
    }
    SPropTagArray draftsTag{1, {PR_CE_IPM_DRAFTS_ENTRYID}};
    ULONG count = 0;
    LPSPropValue drafts = nullptr;
    IMAPIFolder* folder = nullptr;
    ULONG type = 0;
    HRESULT result = store.store->GetProps(&draftsTag, MAPI_UNICODE, &count, &drafts);
    // GetProps can succeed and still hand back an error value for a property the store lacks; its
    // tag then differs, so the tag is checked before the binary value is read.
    if (SUCCEEDED(result) && count == 1 && drafts[0].ulPropTag == PR_CE_IPM_DRAFTS_ENTRYID)
        result = store.store->OpenEntry(
            drafts[0].Value.bin.cb, reinterpret_cast<LPENTRYID>(drafts[0].Value.bin.lpb), nullptr,
            MAPI_MODIFY | MAPI_UNICODE, &type, reinterpret_cast<IUnknown**>(&folder));
    else if (SUCCEEDED(result))
        result = MAPI_E_NOT_FOUND;
    // Freed only now, because OpenEntry reads the entry id out of this buffer.
    MAPIFreeBuffer(drafts);
    if (FAILED(result) || !folder) {
        WriteLogWarning(u"MW::MS > !d");
        return;
    }
    IMessage* message = nullptr;
    if (FAILED(folder->CreateMessage(nullptr, 0, &message)) || !message) {
        WriteLogWarning(u"MW::MS > cm");
        folder->Release();
        return;
    }
    if (kind == MessageKind::Sms || kind == MessageKind::SmsVCard)
        MarkUnicode(message);
    MessageWriter::AddRecipients(message, recipients);

    const KindInfo info = InfoOf(kind);
    std::u16string messageClass = info.messageClass;
    // The order matters: the two delivery report values stand last, so a count of 4 leaves them
    // out and a count of 6 includes them.
    SPropValue values[6] = {Value(PR_MESSAGE_FLAGS),
                            Value(PR_MSG_STATUS),
                            Value(PR_MESSAGE_CLASS_W),
                            Value(PR_SUBJECT_W),
                            Value(PR_ORIGINATOR_DELIVERY_REPORT_REQUESTED),
                            Value(kDeliveryReportTag)};
    values[0].Value.ul = MSGFLAG_UNSENT | MSGFLAG_FROMME;
    values[1].Value.ul = info.status;
    // The values only point at messageClass and subject, so both must live until SetProps returns.
    // For a card, subject holds the packed bytes.
    values[2].Value.lpszW = messageClass.data();
    values[3].Value.lpszW = subject.data();
    values[4].Value.b = TRUE;
    values[5].Value.b = TRUE;
    const ULONG valueCount = MessageWriter::IsDeliveryReportOn() ? 6 : 4;
    if (const HRESULT set = message->SetProps(valueCount, values, nullptr); FAILED(set))
        WriteLogWarning(u"MW::MS > SNM:SP: 0x%X", DWORD(set));

    message->SaveChanges(0);
    if (const HRESULT sent = message->SubmitMessage(0); FAILED(sent))
        WriteLogWarning(u"MW::MS > SNM > s: 0x%X", DWORD(sent));
    else
        submitted = true;
    message->Release();
    folder->Release();
}

} // namespace

namespace MessageWriter {

bool IsDeliveryReportOn()
{
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Inbox\\Settings", 0, 0, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD on = 0;
    const bool read = ReadRegDword(key, u"SMSDeliveryNotify", on);
    RegCloseKey(key);
    // A missing value reads as off, just as a missing key does.
    return read && on != 0;
}

HRESULT AddRecipients(IMessage* message, const std::vector<TextPair>& recipients)
{
    // One block: the list, then each recipient's values, then their texts.
    size_t size = CbNewADRLIST(ULONG(std::max<size_t>(recipients.size(), 1)));
    // For the name "Ann" and the number "12345" this adds 4 values and 3+1+3+1+5+1 = 14 units of
    // text, the middle 3+1 being "SMS" with its zero. Without a name, one unit and the fourth
    // value stay unused.
    for (const TextPair& recipient : recipients) {
        size += 4 * sizeof(SPropValue);
        size += (recipient.first.size() + 1 + 3 + 1 + recipient.second.size() + 1) * sizeof(WCHAR);
    }
    void* block = nullptr;
    if (MAPIAllocateBuffer(ULONG(size), &block) != S_OK || !block)
        return E_OUTOFMEMORY;
    auto* list = static_cast<LPADRLIST>(block);
    list->cEntries = ULONG(recipients.size());
    // The count must be the same as in the size above, at least 1, so that the values start right
    // behind the room kept for the list, even when there are no recipients.
    auto* values = reinterpret_cast<LPSPropValue>(
        static_cast<BYTE*>(block) + CbNewADRLIST(ULONG(std::max<size_t>(recipients.size(), 1))));
    auto* texts = reinterpret_cast<WCHAR*>(values + 4 * recipients.size());
    // Appends a text and its zero at the write position and returns where it starts. It does not
    // check the room left, so whatever is copied must be counted in the size above.
    auto copy = [&](std::u16string_view text) {
        WCHAR* start = texts;
        std::memcpy(texts, text.data(), text.size() * sizeof(WCHAR));
        texts += text.size();
        *texts++ = 0;
        return start;
    };
    ADRENTRY* entry = list->aEntries;
    for (const TextPair& recipient : recipients) {
        entry->ulReserved1 = 0;
        entry->rgPropVals = values;
        // The display name is the last value, so leaving it out takes no more than a smaller
        // count.
        entry->cValues = recipient.first.empty() ? 3 : 4;
        values[0].ulPropTag = PR_RECIPIENT_TYPE;
        values[0].Value.ul = MAPI_TO;
        values[1].ulPropTag = PR_ADDRTYPE_W;
        values[1].Value.lpszW = copy(u"SMS");
        values[2].ulPropTag = PR_EMAIL_ADDRESS_W;
        values[2].Value.lpszW = copy(recipient.second);
        if (!recipient.first.empty()) {
            values[3].ulPropTag = PR_DISPLAY_NAME_W;
            values[3].Value.lpszW = copy(recipient.first);
        }
        // Steps by 4 even when only 3 were set, in keeping with the room reserved and with where
        // the texts begin.
        values += 4;
        ++entry;
    }
    const HRESULT result = message->ModifyRecipients(MODRECIP_ADD, list);
    if (FAILED(result))
        WriteLogWarning(u"MW::MS > SMR: 0x%X", DWORD(result));
    // The message does not take over the list, so the block is freed here after success and
    // failure alike.
    MAPIFreeBuffer(block);
    return result;
}

bool Send(MessageKind kind, std::vector<TextPair>& recipients, std::u16string_view text)
{
    try {
        // This changes the caller's list, which holds the stripped numbers afterwards.
        for (TextPair& recipient : recipients)
            PhoneNumber::Strip(recipient.second);
        Messaging::StartClientInBackground();
        MessageStore* store = FindStore(kind);
        if (!store && kind == MessageKind::Mms)
            store = FindStore(MessageKind::Sms);
        if (!store) {
            // A missing store is logged for the other kinds only; for Mms the false result alone
            // tells of it.
            if (kind != MessageKind::Mms)
                WriteLogWarning(u"MW:: SM GMS failed");
            return false;
        }
        bool submitted = false;
        SendThroughStore(*store, kind, recipients, text, submitted);
        return submitted;
    } catch (...) {
        WriteLogWarning(u"MW::SM");
        return false;
    }
}

} // namespace MessageWriter
