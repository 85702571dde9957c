// The device's messaging system as a device-wide service: the message stores
// ("SMS", "MMS", "ActiveSync" and the mail accounts the device is given), each
// with its five folders and their messages, so that every process of the
// device sees the same stores. A submitted message goes to its store's
// Outbox, is sent (SMS and MMS to the phone network, e-mail to the mail
// out-tray, all recorded here) and moves to Sent Items. A message from the
// network arrives unread in the store's Inbox and counts in the store's
// HKCU "System\State\Messages\<store>\Unread" "Count".
//
// An SMS from the network goes to the SMS transport while one serves: the
// transport receives it into the Inbox, where it is held back (kept from the
// list of messages, from the unread count and from every advise) while the
// transport's rule clients rewrite it, and then lets it arrive. A message
// arrives in the same order whoever delivers it: the unread count goes up
// first, an SMS then gets its notification in the shell's notification store
// (shell/ShellNotificationStore.h), and only then do the advises hear of the
// message and of the Inbox's change, so a listener that reads the count sees
// the new one; a message read or deleted is counted before it is announced
// too, and a message read changes its folder. Deliver
// returns once the message has arrived. A transport that has not received
// the message within 5 s (real time) is taken for hung, and one that stops
// serving ends its deliveries: their messages arrive as they are, or as they
// came when the transport had not received them.
//
// A process advises a store under a sink number of its own choosing and hears
// of every change of that store as one batch of notices per change.
// The service also records what the SMS interface sends and what the compose
// window is asked for, and fails any messaging step a test or tool names.
// Results are ERROR_SUCCESS or an HRESULT of the messaging system as a DWORD.
#pragma once

#include "platform/base/types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using EntryBytes = std::vector<uint8_t>;

// One property: its tag (type in the low word) and its value, a number
// (PT_LONG, PT_BOOLEAN, PT_ERROR, PT_SYSTIME), text (PT_UNICODE) or bytes
// (PT_BINARY).
struct MessageValue {
    DWORD tag = 0;
    uint64_t number = 0;
    std::u16string text;
    std::vector<uint8_t> bytes;
};

using MessageValues = std::vector<MessageValue>;

// The folders of every store, in the order of a store's folder ids.
enum class StoreFolder : uint8_t { Inbox, Outbox, SentItems, Drafts, DeletedItems };
inline constexpr size_t kStoreFolderCount = 5;

struct StoreInfo {
    EntryBytes entryId;
    std::u16string name;
    std::array<EntryBytes, kStoreFolderCount> folders;
};

struct StoredMessage {
    // Empty for a message not yet saved.
    EntryBytes entryId;
    // The folder it is in.
    EntryBytes parentId;
    MessageValues values;
    // Each recipient's properties.
    std::vector<MessageValues> recipients;
};

// One change, as a notification of the store gives it: fnevObject* event,
// MAPI_MESSAGE or MAPI_FOLDER, the object and its folder (before a move or a
// copy: the old ones) and, for a modification, the changed tags.
struct MessageNotice {
    DWORD event = 0;
    DWORD objectType = 0;
    EntryBytes entryId;
    EntryBytes parentId;
    EntryBytes oldId;
    EntryBytes oldParentId;
    std::vector<DWORD> changedTags;
};

// Runs with the service's lock held: it must only queue the notices.
using MessageNoticeSink = std::function<void(const std::vector<MessageNotice>& notices)>;
// Hands the transport an SMS from the network, as its delivery number and
// the message's values; it must only queue it, as Deliver waits meanwhile.
using IncomingSmsSink = std::function<void(DWORD delivery, const StoredMessage& message)>;

// Each step of the messaging a test or tool can make fail.
enum class MessagingStep : uint8_t {
    Initialize = 1,
    Logon,
    StoresTable,
    QueryRows,
    OpenStore,
    StoreProps,
    Advise,
    OpenFolder,
    CreateMessage,
    NamedProps,
    SetProps,
    ModifyRecipients,
    SaveChanges,
    Submit,
    OpenMessage,
    MessageProps,
    RecipientTable,
    Logoff,
    SmsOpen,
    SmsSend,
    Compose,
};
inline constexpr MessagingStep kLastMessagingStep = MessagingStep::Compose;

// What left the device: through the SMS interface (via "SMS interface") or
// through a store (via the store's name; address the recipients' addresses
// separated by ";", text the subject as the store read it: a business card's
// subject holds code-page bytes, two to a unit).
struct OutgoingMessage {
    std::u16string via;
    std::u16string address;
    DWORD addressType = 0;
    std::u16string text;
    std::vector<uint8_t> providerData;
    DWORD encoding = 0;
    DWORD options = 0;
    std::u16string messageClass;
};

// A request for the compose window (source "MailComposeMessage"), to the
// messaging client's command line (source "tmail.exe") or to the browser
// (source "iexplore.exe", the address as its command line), with the fields
// it had; body bytes hold a business card's code-page body.
struct ComposeRequest {
    std::u16string source;
    DWORD flags = 0;
    std::u16string account;
    std::u16string messageClass;
    std::u16string to;
    std::u16string subject;
    std::u16string body;
    std::vector<uint8_t> bodyBytes;
    std::vector<std::u16string> attachments;
    DWORD attachmentCount = 0;
    std::u16string commandLine;
};

class MessagingService {
public:
    virtual ~MessagingService() = default;

    virtual DWORD Stores(std::vector<StoreInfo>& stores) = 0;
    // The mail accounts' stores, after "SMS", "MMS" and "ActiveSync"; two
    // may share a name. Replaces the earlier accounts and their messages.
    virtual DWORD SetAccounts(const std::vector<std::u16string>& accounts) = 0;
    // Saves a new message (no entry id) into its parent folder, giving it its
    // entry id, or an existing one's properties and recipients.
    virtual DWORD Save(StoredMessage& message) = 0;
    virtual DWORD Read(const EntryBytes& entryId, StoredMessage& message) = 0;
    virtual DWORD Submit(const EntryBytes& entryId) = 0;
    // Every message of every store.
    virtual DWORD Messages(std::vector<StoredMessage>& messages) = 0;
    // A message from the network into the Inbox of the store named so.
    virtual DWORD Deliver(std::u16string_view store, const StoredMessage& message, EntryBytes& entryId) = 0;
    virtual DWORD MarkRead(const EntryBytes& entryId) = 0;
    virtual DWORD Delete(const EntryBytes& entryId) = 0;
    // sink is the process's own number for the advise; mask the fnev events.
    virtual DWORD Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify) = 0;
    virtual DWORD Unadvise(DWORD sink) = 0;
    // The HRESULT the step fails with from now on; S_OK lets it work again.
    virtual DWORD SetFault(MessagingStep step, DWORD result) = 0;
    virtual DWORD Fault(MessagingStep step, DWORD& result) = 0;
    virtual DWORD SendSms(const OutgoingMessage& message) = 0;
    virtual DWORD Sent(std::vector<OutgoingMessage>& sent) = 0;
    virtual DWORD Compose(const ComposeRequest& request) = 0;
    virtual DWORD ComposeRequests(std::vector<ComposeRequest>& requests) = 0;

    // The SMS transport's side. One transport serves at a time (a second
    // one: ERROR_ALREADY_EXISTS); a process's ends when it leaves.
    virtual DWORD ServeIncomingSms(IncomingSmsSink take) = 0;
    virtual DWORD StopIncomingSms() = 0;
    // Stores the delivery's message in the SMS store's Inbox, held back;
    // once per delivery (else ERROR_INVALID_PARAMETER).
    virtual DWORD Receive(DWORD delivery, const StoredMessage& message, EntryBytes& entryId) = 0;
    // The delivery is over: its message, if received, arrives.
    virtual DWORD Arrive(DWORD delivery) = 0;
};

// What an entry id names: ids are four flag bytes, a byte of kind (1 to 5 a
// store's folder in StoreFolder order plus one, 0x10 a message, 0x20 a
// store), the store's number and, for a message, its own; so the five
// folders of a store differ already in their first five bytes, and only the
// whole id tells two stores' folders apart.
enum class EntryKind : uint8_t { None, Store, Folder, Message };
EntryKind KindOfEntry(const EntryBytes& entryId);

// The step as devicectl names it ("submit", "sms-open", ...); null for none.
const char* MessagingStepName(MessagingStep step);
// The step of that name; false for none.
bool MessagingStepByName(std::string_view name, MessagingStep& step);

} // namespace platform
