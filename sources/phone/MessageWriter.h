// The program's messaging: the one log-on to the message stores, the
// tracking of their SMS messages for the listeners, sending through a
// store, through the SMS interface and through the compose window; and the
// sender lookup the message rule plug-in asks the main window for: an
// incoming message's sender that is the phone number of a known contact
// becomes the contact's name and a "\"name\" <phone>" address, and the
// numbers of known contacts inside the message text become their names in
// the pattern of the "SMSFix" setting.
//
// Log-on, log-off and sending run on the user-interface thread; the stores'
// notifications arrive on the messaging notification thread. The two lookup
// values are copied from the settings once, when the phone window is made,
// and read on the user-interface thread only.
#pragma once

#include "app/TextPair.h"
#include "phone/MessageKind.h"
#include "phone/MessageRecord.h"
#include "platform/base/types.h"
#include "platform/mapi/mapi.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct MessageStore;
class MessageStoreListener;

namespace MessageWriter {

// Logs on, opens every store once per display name and advises each; true
// when every step worked. After MAPIInitialize.
bool Logon();
// Ends the advises, releases the stores and the session and uninitialises.
void Logoff();
// Creates the message in the kind's store and submits it; true only when it
// was submitted. Mms goes through the "SMS" store when there is no "MMS".
bool Send(MessageKind kind, std::vector<TextPair>& recipients, std::u16string_view text);
// Sends one SMS through the platform's SMS interface; true when it went.
bool SendSms(std::u16string_view number, std::u16string_view text);
// Opens the platform's compose window filled in; true when it opened. Email
// without an account goes from "ActiveSync"; Mms from "MMS" when that store
// exists, else "SMS". Empty texts are left out, as is an SmsVCard text
// that the user's ANSI code page cannot be had for.
bool ComposeMessage(MessageKind kind, std::u16string_view to, std::u16string_view account,
                    std::u16string_view text, std::u16string_view subject,
                    const std::vector<std::u16string>& attachments);
// The display names of the stores other than "SMS" and "MMS", in order.
void ListAccounts(std::vector<std::u16string>& accounts);
// The platform's "SMSDeliveryNotify" setting.
bool IsDeliveryReportOn();
// Listeners are not owned, and each hears every change until it is
// removed; once RemoveListener returns, it is not being called. The first
// listener logs the module on (MAPIInitialize, then Logon) unless it is
// logged on already, and the last one to go logs off what the listeners
// logged on: in the Today item, whose host has no phone window, the
// listeners keep the module logged on. User-interface thread.
void AddListener(MessageStoreListener* listener);
void RemoveListener(MessageStoreListener* listener);
// Calls tell for each listener, in the order they were added; from the
// advise sink.
void ForEachListener(const std::function<void(MessageStoreListener&)>& tell);

// Inside the module and its advise sink.
MessageStore* FindStore(MessageKind kind);
std::unique_ptr<MessageRecord> LoadMessageRecord(MessageStore& store, const std::vector<uint8_t>& entryId);
// The folder of the store whose whole id equals entryId.
MessageFolder FolderOf(MessageStore& store, const std::vector<uint8_t>& entryId);
// Allocates the address list of the recipients and adds them to message.
HRESULT AddRecipients(IMessage* message, const std::vector<TextPair>& recipients);
// The text in the user's default ANSI code page with its terminator, the
// bytes packed into units for the fields typed as wide text that carry them,
// so that read as wide text they end in a whole zero unit. False when the
// code page cannot be had or cannot convert.
bool ToAnsiUnits(std::u16string_view text, std::u16string& units);

inline constexpr DWORD kDefaultPhoneCounter = 7;
inline constexpr std::u16string_view kDefaultPattern = u"name <phone>";

// phoneCounter: the least count of digits and "+" signs that makes a run of
// characters a phone number; 0 switches the lookup off. pattern: what
// replaces a number inside a message text, its first "name" becoming the
// contact's display name and then its first "phone" the formatted number.
void SetSenderLookup(DWORD phoneCounter, std::u16string_view pattern);
DWORD PhoneCounter();
const std::u16string& ReplacementPattern();

// When the whole name is the number of a known contact: the name becomes the
// contact's display name and address "\"name\" <formatted number>"; when the
// contact has no phone that matches it, address becomes the name and the name
// stays. False, with both untouched, when the name is not such a number.
bool FormatRecipient(std::u16string& name, std::u16string& address);
// Replaces every run of number characters that is a known contact's number
// by the filled pattern, keeping the characters that followed its last digit. False, with
// the text untouched, when nothing was replaced.
bool ReplaceNumbersWithNames(std::u16string& text);

} // namespace MessageWriter
