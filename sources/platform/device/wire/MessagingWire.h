// The messaging service's calls and pushes: one call per MessagingService
// function. An advise's notices are pushed to the process that advised,
// named by the process's own sink number, which it chose before advising so
// that notices pushed before the answer find their sink.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

enum class MessagingCall : uint8_t {
    Stores = 1,
    SetAccounts,
    Save,
    Read,
    Submit,
    Messages,
    Deliver,
    MarkRead,
    Delete,
    Advise,
    Unadvise,
    SetFault,
    Fault,
    SendSms,
    Sent,
    Compose,
    ComposeRequests,
    ServeIncomingSms,
    StopIncomingSms,
    Receive,
    Arrive,
};

enum class MessagingPush : uint8_t {
    // u32 sink, the notices.
    Notices = 1,
    // To the SMS transport: u32 delivery, the message.
    IncomingSms,
};

void WriteMessageValue(WireWriter& writer, const MessageValue& value);
bool ReadMessageValue(WireReader& reader, MessageValue& value);
void WriteStoreInfo(WireWriter& writer, const StoreInfo& store);
bool ReadStoreInfo(WireReader& reader, StoreInfo& store);
void WriteStoredMessage(WireWriter& writer, const StoredMessage& message);
bool ReadStoredMessage(WireReader& reader, StoredMessage& message);
void WriteMessageNotice(WireWriter& writer, const MessageNotice& notice);
bool ReadMessageNotice(WireReader& reader, MessageNotice& notice);
void WriteSentMessage(WireWriter& writer, const OutgoingMessage& sent);
bool ReadSentMessage(WireReader& reader, OutgoingMessage& sent);
void WriteComposeRequest(WireWriter& writer, const ComposeRequest& request);
bool ReadComposeRequest(WireReader& reader, ComposeRequest& request);
// A whole Notices push, the service's byte first.
std::vector<uint8_t> MessageNoticesPush(DWORD sink, const std::vector<MessageNotice>& notices);
// A whole IncomingSms push, the service's byte first.
std::vector<uint8_t> IncomingSmsPush(DWORD delivery, const StoredMessage& message);

// One type per call, for Invoke and CallTable. Only a process advises or
// serves as the SMS transport: a tool has nowhere to hear the pushes.
namespace messaging_calls {
using Stores = StatusCall<MessagingCall::Stores, decltype(&MessagingService::Stores)>;
using SetAccounts = StatusCall<MessagingCall::SetAccounts, decltype(&MessagingService::SetAccounts)>;
using Save = StatusCall<MessagingCall::Save, decltype(&MessagingService::Save)>;
using Read = StatusCall<MessagingCall::Read, decltype(&MessagingService::Read)>;
using Submit = StatusCall<MessagingCall::Submit, decltype(&MessagingService::Submit)>;
using Messages = StatusCall<MessagingCall::Messages, decltype(&MessagingService::Messages)>;
using Deliver = StatusCall<MessagingCall::Deliver, decltype(&MessagingService::Deliver)>;
using MarkRead = StatusCall<MessagingCall::MarkRead, decltype(&MessagingService::MarkRead)>;
using Delete = StatusCall<MessagingCall::Delete, decltype(&MessagingService::Delete)>;
using Advise = StatusCall<MessagingCall::Advise, Status(DWORD sink, const EntryBytes& store, DWORD mask)>;
using Unadvise = StatusCall<MessagingCall::Unadvise, decltype(&MessagingService::Unadvise)>;
using SetFault = StatusCall<MessagingCall::SetFault, decltype(&MessagingService::SetFault)>;
using Fault = StatusCall<MessagingCall::Fault, decltype(&MessagingService::Fault)>;
using SendSms = StatusCall<MessagingCall::SendSms, decltype(&MessagingService::SendSms)>;
using Sent = StatusCall<MessagingCall::Sent, decltype(&MessagingService::Sent)>;
using Compose = StatusCall<MessagingCall::Compose, decltype(&MessagingService::Compose)>;
using ComposeRequests =
    StatusCall<MessagingCall::ComposeRequests, decltype(&MessagingService::ComposeRequests)>;
using ServeIncomingSms = StatusCall<MessagingCall::ServeIncomingSms, Status()>;
using StopIncomingSms =
    StatusCall<MessagingCall::StopIncomingSms, decltype(&MessagingService::StopIncomingSms)>;
using Receive = StatusCall<MessagingCall::Receive, decltype(&MessagingService::Receive)>;
using Arrive = StatusCall<MessagingCall::Arrive, decltype(&MessagingService::Arrive)>;
} // namespace messaging_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::MessageValue, WriteMessageValue, ReadMessageValue)
TOLVAR_WIRE_VALUE(platform::StoreInfo, WriteStoreInfo, ReadStoreInfo)
TOLVAR_WIRE_VALUE(platform::StoredMessage, WriteStoredMessage, ReadStoredMessage)
TOLVAR_WIRE_VALUE(platform::MessageNotice, WriteMessageNotice, ReadMessageNotice)
TOLVAR_WIRE_VALUE(platform::OutgoingMessage, WriteSentMessage, ReadSentMessage)
TOLVAR_WIRE_VALUE(platform::ComposeRequest, WriteComposeRequest, ReadComposeRequest)
