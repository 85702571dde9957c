// messages [accounts [NAME...] | fail STEP [CODE] | ok STEP] | sms in NUMBER
// TEXT | mms in NUMBER TEXT | sms read
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteMessaging.h"
#include "platform/mapi/mapi.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using platform::EntryBytes;
using platform::MessageValue;
using platform::MessageValues;
using platform::MessagingStep;

// Indexed by a folder's place in StoreInfo::folders, so it needs kStoreFolderCount names in that
// same order.
constexpr const char* kFolderNames[] = {"Inbox", "Outbox", "Sent Items", "Drafts", "Deleted Items"};

// Two lower-case digits a byte without separators: the bytes 0A FF give "0aff", and no bytes give
// an empty string. Entry ids are printed in this form throughout.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::string Quoted(std::u16string_view text)
{
    return "\"" + platform::ToUtf8(text) + "\"";
}

// The pointer leads into values, so it holds only while that list lives unchanged. It is null when
// the tag is missing, and the first entry when the tag occurs twice.
const MessageValue* Find(const MessageValues& values, DWORD tag)
{
    const auto found = std::ranges::find(values, tag, &MessageValue::tag);
    return found == values.end() ? nullptr : &*found;
}

// Returns a copy, and an empty text for a missing property, so callers cannot tell missing from
// empty.
std::u16string Text(const MessageValues& values, DWORD tag)
{
    const MessageValue* value = Find(values, tag);
    return value ? value->text : std::u16string();
}

// A text value that carries code-page bytes, two to a unit, up to the first
// zero byte.
std::vector<uint8_t> BytesOf(std::u16string_view units)
{
    std::vector<uint8_t> bytes;
    for (const char16_t unit : units) {
        // The low byte comes first: unit 0x4142 gives 42 41. Unit 0x0041 gives 41 and then ends
        // the text at its zero high byte.
        for (const uint8_t byte : {uint8_t(unit & 0xFF), uint8_t(unit >> 8)}) {
            if (byte == 0)
                return bytes;
            bytes.push_back(byte);
        }
    }
    return bytes;
}

// The whole class must match, case included. Such messages carry packed bytes in their text, which
// the callers print through BytesOf instead of as quoted text.
bool IsBusinessCard(std::u16string_view messageClass)
{
    return messageClass == u"IPM.SMStext.vCard";
}

// A business card's subject holds bytes rather than UTF-16 characters, so turning it into UTF-8
// would garble it; it is shown in hexadecimal.
std::string Subject(const MessageValues& values)
{
    const std::u16string subject = Text(values, PR_SUBJECT_W);
    if (IsBusinessCard(Text(values, PR_MESSAGE_CLASS_W)))
        return "bytes " + Hex(BytesOf(subject));
    return Quoted(subject);
}

void PrintMessage(const platform::StoredMessage& message)
{
    const MessageValue* flags = Find(message.values, PR_MESSAGE_FLAGS);
    // A message without the flags property counts as unread, as it does in ReadSms.
    const bool read = flags && (flags->number & MSGFLAG_READ);
    std::string people;
    // The recipients decide the direction shown: without any, the sender is printed as "from",
    // otherwise each recipient after "to".
    if (message.recipients.empty()) {
        people = "from " + Quoted(Text(message.values, PR_SENDER_NAME_W)) + " <" +
                 platform::ToUtf8(Text(message.values, PR_SENDER_EMAIL_ADDRESS_W)) + ">";
    } else {
        people = "to";
        for (const MessageValues& recipient : message.recipients)
            people += " " + Quoted(Text(recipient, PR_DISPLAY_NAME_W)) + " <" +
                      platform::ToUtf8(Text(recipient, PR_EMAIL_ADDRESS_W)) + ">";
    }
    std::printf("    message %s %s %s %s: %s\n", Hex(message.entryId).c_str(), read ? "read" : "unread",
                platform::ToUtf8(Text(message.values, PR_MESSAGE_CLASS_W)).c_str(), people.c_str(),
                Subject(message.values).c_str());
}

void PrintComposeRequest(const platform::ComposeRequest& request)
{
    std::printf("compose %s", platform::ToUtf8(request.source).c_str());
    // Any other source is shown by its command line alone; the fields below are printed just for
    // MailComposeMessage.
    if (request.source != u"MailComposeMessage") {
        std::printf(" %s\n", Quoted(request.commandLine).c_str());
        return;
    }
    std::printf(" flags %u account %s class %s to %s subject %s", request.flags,
                Quoted(request.account).c_str(), Quoted(request.messageClass).c_str(),
                Quoted(request.to).c_str(), Quoted(request.subject).c_str());
    // Body bytes win over the body text when a request has both.
    if (request.bodyBytes.empty())
        std::printf(" body %s", Quoted(request.body).c_str());
    else
        std::printf(" body bytes %s", Hex(request.bodyBytes).c_str());
    std::printf(" attachments %u", request.attachmentCount);
    for (const std::u16string& path : request.attachments)
        std::printf(" %s", Quoted(path).c_str());
    std::printf("\n");
}

// Prints stores with their folders and messages, then sent messages, compose requests and the
// steps set to fail.
int ListMessages(platform::RemoteMessaging& messaging)
{
    std::vector<platform::StoreInfo> stores;
    std::vector<platform::StoredMessage> messages;
    std::vector<platform::OutgoingMessage> sent;
    std::vector<platform::ComposeRequest> requests;
    // All four lists are fetched before the first line is printed, so a failure here leaves no
    // half listing on standard output.
    if (messaging.Stores(stores) != ERROR_SUCCESS || messaging.Messages(messages) != ERROR_SUCCESS ||
        messaging.Sent(sent) != ERROR_SUCCESS || messaging.ComposeRequests(requests) != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the device does not list its messages\n");
        return 1;
    }
    for (const platform::StoreInfo& store : stores) {
        std::printf("store %s %s\n", Quoted(store.name).c_str(), Hex(store.entryId).c_str());
        for (size_t folder = 0; folder < platform::kStoreFolderCount; ++folder) {
            std::printf("  %s %s\n", kFolderNames[folder], Hex(store.folders[folder]).c_str());
            // The whole message list is searched for each folder, and messages keep the list's
            // order within it. One whose parentId matches no listed folder is not printed.
            for (const platform::StoredMessage& message : messages) {
                if (message.parentId == store.folders[folder])
                    PrintMessage(message);
            }
        }
    }
    for (const platform::OutgoingMessage& message : sent) {
        std::printf("sent via %s to %s", Quoted(message.via).c_str(), Quoted(message.address).c_str());
        // Without provider data the message class is shown; with it, the address type, encoding
        // and the data itself.
        if (message.providerData.empty())
            std::printf(" class %s", Quoted(message.messageClass).c_str());
        else
            std::printf(" address type %u encoding %u provider %s", message.addressType, message.encoding,
                        Hex(message.providerData).c_str());
        if (IsBusinessCard(message.messageClass))
            std::printf(": bytes %s\n", Hex(BytesOf(message.text)).c_str());
        else
            std::printf(": %s\n", Quoted(message.text).c_str());
    }
    for (const platform::ComposeRequest& request : requests)
        PrintComposeRequest(request);
    // Walks the steps by number up to and including kLastMessagingStep, so the enumerators must be
    // consecutive and that constant must name the last one.
    for (auto step = uint8_t(MessagingStep::Initialize); step <= uint8_t(platform::kLastMessagingStep);
         ++step) {
        DWORD result = DWORD(S_OK);
        // Only steps with a result other than S_OK are listed. A step whose query fails is passed
        // over, and the listing still returns 0.
        if (messaging.Fault(MessagingStep(step), result) == ERROR_SUCCESS && result != DWORD(S_OK))
            std::printf("fail %s 0x%08x\n", platform::MessagingStepName(MessagingStep(step)), result);
    }
    return 0;
}

// Handles both "fail STEP [CODE]" and "ok STEP"; arguments[0] tells which, and only fail may have
// a third argument.
int Fault(platform::RemoteMessaging& messaging, const Arguments& arguments)
{
    const bool fail = arguments[0] == "fail";
    if (arguments.size() < 2 || arguments.size() > (fail ? 3u : 2u))
        return 2;
    MessagingStep step{};
    if (!platform::MessagingStepByName(arguments[1], step)) {
        std::fprintf(stderr, "devicectl: \"%s\" is no messaging step\n", arguments[1].c_str());
        return 2;
    }
    // Setting S_OK is how ok takes a fault back. A fail without CODE uses E_FAIL, which the
    // listing shows as 0x80004005.
    DWORD result = fail ? DWORD(E_FAIL) : DWORD(S_OK);
    if (arguments.size() == 3) {
        const auto code = NumberArgument<DWORD>(arguments[2], NumberForm::Decimal);
        // S_OK is refused as a CODE, since it would clear the fault that fail is meant to set.
        if (!code || *code == DWORD(S_OK))
            return 2;
        result = *code;
    }
    return messaging.SetFault(step, result) == ERROR_SUCCESS ? 0 : 1;
}

int Accounts(platform::RemoteMessaging& messaging, const Arguments& arguments)
{
    std::vector<std::u16string> accounts;
    // Skips arguments[0], the word "accounts" itself. Without names an empty list is sent.
    for (auto name = arguments.begin() + 1; name != arguments.end(); ++name)
        accounts.push_back(platform::ToUtf16(*name));
    return messaging.SetAccounts(accounts) == ERROR_SUCCESS ? 0 : 1;
}

// service is u"SMS" or u"MMS"; it names the store delivered to and picks the message class. The
// arguments are "in", the number and the text.
int Incoming(platform::RemoteMessaging& messaging, std::u16string_view service, const Arguments& arguments)
{
    if (arguments.size() != 3)
        return 2;
    const std::u16string number = platform::ToUtf16(arguments[1]);
    // The text travels as the subject, which is what the listing prints. The number serves as both
    // sender name and address, so 555 is listed as from "555" <555>.
    const platform::StoredMessage message{
        .values = {{.tag = PR_SUBJECT_W, .text = platform::ToUtf16(arguments[2])},
                   {.tag = PR_CE_MESSAGE_SERVICE_W, .text = std::u16string(service)},
                   {.tag = PR_MESSAGE_CLASS_W, .text = service == u"SMS" ? u"IPM.SMStext" : u"IPM.MMS"},
                   {.tag = PR_SENDER_NAME_W, .text = number},
                   {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = number}}};
    EntryBytes id;
    if (const DWORD status = messaging.Deliver(service, message, id); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the device has no %s store to deliver to (0x%08x)\n",
                     platform::ToUtf8(service).c_str(), status);
        return 1;
    }
    // The new message's entry id, in the same form as in the listing, so the two can be matched.
    std::printf("%s\n", Hex(id).c_str());
    return 0;
}

// Reads the oldest unread message of the SMS store's Inbox.
int ReadSms(platform::RemoteMessaging& messaging)
{
    std::vector<platform::StoreInfo> stores;
    std::vector<platform::StoredMessage> messages;
    if (messaging.Stores(stores) != ERROR_SUCCESS || messaging.Messages(messages) != ERROR_SUCCESS)
        return 1;
    // The store is found by its exact name; without one the command returns 1 and prints nothing.
    const auto store = std::ranges::find(stores, u"SMS", &platform::StoreInfo::name);
    if (store == stores.end())
        return 1;
    const EntryBytes& inbox = store->folders[size_t(platform::StoreFolder::Inbox)];
    // Points into messages, which must stay unchanged until the id has been printed below.
    const platform::StoredMessage* oldest = nullptr;
    uint64_t oldestTime = 0;
    for (const platform::StoredMessage& message : messages) {
        const MessageValue* flags = Find(message.values, PR_MESSAGE_FLAGS);
        if (message.parentId != inbox || (flags && (flags->number & MSGFLAG_READ)))
            continue;
        const MessageValue* time = Find(message.values, PR_MESSAGE_DELIVERY_TIME);
        // A message without a delivery time counts as 0 and so as older than any with a later
        // time.
        const uint64_t delivered = time ? time->number : 0;
        // The first unread message is taken whatever its time. After that only a strictly earlier
        // one replaces it, so of two with equal times the one listed first stays.
        if (!oldest || delivered < oldestTime) {
            oldest = &message;
            oldestTime = delivered;
        }
    }
    if (!oldest) {
        std::fprintf(stderr, "devicectl: no unread SMS in the Inbox\n");
        return 1;
    }
    // The id is printed only after the device has marked the message, so output means that it was
    // marked.
    if (messaging.MarkRead(oldest->entryId) != ERROR_SUCCESS)
        return 1;
    std::printf("%s\n", Hex(oldest->entryId).c_str());
    return 0;
}

} // namespace

int MessagingCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments)
{
    platform::RemoteMessaging messaging(tool.channel);
    if (command == "messages") {
        if (arguments.empty())
            return ListMessages(messaging);
        if (arguments[0] == "fail" || arguments[0] == "ok")
            return Fault(messaging, arguments);
        if (arguments[0] == "accounts")
            return Accounts(messaging, arguments);
        return 2;
    }
    // Guards the uses of arguments[0] below; sms and mms have no bare form as messages has.
    if (arguments.empty())
        return 2;
    // Every command other than "sms" is delivered as MMS here, so the caller must pass only
    // messages, sms or mms.
    if (arguments[0] == "in")
        return Incoming(messaging, command == "sms" ? u"SMS" : u"MMS", arguments);
    if (command == "sms" && arguments[0] == "read" && arguments.size() == 1)
        return ReadSms(messaging);
    return 2;
}
