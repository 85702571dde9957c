/*
 * Converts the messaging service's values to bytes and back, and builds the two pushes that carry
 * notices and incoming SMS messages. Each reader takes its fields in the writer's order and stops
 * at the first one that fails. The object may then be partly filled, so its content counts only
 * when the reader returns true. Lists go through WireValue, while single fields use the writer and
 * reader directly.
 */
#include "platform/device/wire/MessagingWire.h"

#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

// All four parts travel whatever the tag is, so the reader needs no case for the kind of value.
void WriteMessageValue(WireWriter& writer, const MessageValue& value)
{
    writer.U32(value.tag).U64(value.number).Text(value.text).Bytes(value.bytes);
}

bool ReadMessageValue(WireReader& reader, MessageValue& value)
{
    return reader.U32(value.tag) && reader.U64(value.number) && reader.Text(value.text) &&
           reader.Bytes(value.bytes);
}

void WriteStoreInfo(WireWriter& writer, const StoreInfo& store)
{
    writer.Bytes(store.entryId).Text(store.name);
    // No count goes ahead of the folders. The reader fills as many as its own StoreInfo holds, so
    // both ends must have the same number or everything after them is read from the wrong place.
    for (const EntryBytes& folder : store.folders)
        writer.Bytes(folder);
}

bool ReadStoreInfo(WireReader& reader, StoreInfo& store)
{
    if (!reader.Bytes(store.entryId) || !reader.Text(store.name))
        return false;
    for (EntryBytes& folder : store.folders) {
        if (!reader.Bytes(folder))
            return false;
    }
    return true;
}

void WriteStoredMessage(WireWriter& writer, const StoredMessage& message)
{
    writer.Bytes(message.entryId).Bytes(message.parentId);
    WireValue<MessageValues>::Write(writer, message.values);
    // Each recipient is a MessageValues of its own, the same type that holds the message's values.
    WireValue<std::vector<MessageValues>>::Write(writer, message.recipients);
}

bool ReadStoredMessage(WireReader& reader, StoredMessage& message)
{
    return reader.Bytes(message.entryId) && reader.Bytes(message.parentId) &&
           WireValue<MessageValues>::Read(reader, message.values) &&
           WireValue<std::vector<MessageValues>>::Read(reader, message.recipients);
}

void WriteMessageNotice(WireWriter& writer, const MessageNotice& notice)
{
    // All four ids travel whatever the event, so the reader can take them without looking at event
    // first.
    writer.U32(notice.event).U32(notice.objectType).Bytes(notice.entryId).Bytes(notice.parentId);
    writer.Bytes(notice.oldId).Bytes(notice.oldParentId);
    WireValue<std::vector<uint32_t>>::Write(writer, notice.changedTags);
}

bool ReadMessageNotice(WireReader& reader, MessageNotice& notice)
{
    return reader.U32(notice.event) && reader.U32(notice.objectType) && reader.Bytes(notice.entryId) &&
           reader.Bytes(notice.parentId) && reader.Bytes(notice.oldId) && reader.Bytes(notice.oldParentId) &&
           WireValue<std::vector<uint32_t>>::Read(reader, notice.changedTags);
}

void WriteSentMessage(WireWriter& writer, const OutgoingMessage& sent)
{
    writer.Text(sent.via).Text(sent.address).U32(sent.addressType).Text(sent.text).Bytes(sent.providerData);
    writer.U32(sent.encoding).U32(sent.options).Text(sent.messageClass);
}

bool ReadSentMessage(WireReader& reader, OutgoingMessage& sent)
{
    // encoding and options come after providerData, not beside addressType, the other number. A
    // field moved here has to move in WriteSentMessage too.
    return reader.Text(sent.via) && reader.Text(sent.address) && reader.U32(sent.addressType) &&
           reader.Text(sent.text) && reader.Bytes(sent.providerData) && reader.U32(sent.encoding) &&
           reader.U32(sent.options) && reader.Text(sent.messageClass);
}

void WriteComposeRequest(WireWriter& writer, const ComposeRequest& request)
{
    writer.Text(request.source).U32(request.flags).Text(request.account).Text(request.messageClass);
    writer.Text(request.to).Text(request.subject).Text(request.body).Bytes(request.bodyBytes);
    WireValue<std::vector<std::u16string>>::Write(writer, request.attachments);
    // attachmentCount is sent as a number of its own beside the attachments list. Neither end
    // compares it with the list's length, so the two may differ.
    writer.U32(request.attachmentCount).Text(request.commandLine);
}

bool ReadComposeRequest(WireReader& reader, ComposeRequest& request)
{
    return reader.Text(request.source) && reader.U32(request.flags) && reader.Text(request.account) &&
           reader.Text(request.messageClass) && reader.Text(request.to) && reader.Text(request.subject) &&
           reader.Text(request.body) && reader.Bytes(request.bodyBytes) &&
           WireValue<std::vector<std::u16string>>::Read(reader, request.attachments) &&
           reader.U32(request.attachmentCount) && reader.Text(request.commandLine);
}

std::vector<uint8_t> MessageNoticesPush(DWORD sink, const std::vector<MessageNotice>& notices)
{
    // An empty list is not held back here: the caller still gets a push with the sink number in
    // it.
    WireWriter writer = ServiceMessage(MessagingPush::Notices);
    writer.U32(sink);
    WireValue<std::vector<MessageNotice>>::Write(writer, notices);
    return writer.Take();
}

std::vector<uint8_t> IncomingSmsPush(DWORD delivery, const StoredMessage& message)
{
    WireWriter writer = ServiceMessage(MessagingPush::IncomingSms);
    writer.U32(delivery);
    // Written after the delivery number with no length between them, so a receiver takes the u32
    // first and then calls ReadStoredMessage.
    WriteStoredMessage(writer, message);
    return writer.Take();
}

} // namespace platform::wire
