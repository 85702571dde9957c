// A process's (or a tool's) side of the device's messaging: each call is one
// request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE. Sinks run on the link's thread, which hands the
// pushes to PushHandler's handler.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class RemoteMessaging : public MessagingService {
public:
    explicit RemoteMessaging(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Stores(std::vector<StoreInfo>& stores) override;
    DWORD SetAccounts(const std::vector<std::u16string>& accounts) override;
    DWORD Save(StoredMessage& message) override;
    DWORD Read(const EntryBytes& entryId, StoredMessage& message) override;
    DWORD Submit(const EntryBytes& entryId) override;
    DWORD Messages(std::vector<StoredMessage>& messages) override;
    DWORD Deliver(std::u16string_view store, const StoredMessage& message, EntryBytes& entryId) override;
    DWORD MarkRead(const EntryBytes& entryId) override;
    DWORD Delete(const EntryBytes& entryId) override;
    DWORD Advise(DWORD sink, const EntryBytes& store, DWORD mask, MessageNoticeSink notify) override;
    DWORD Unadvise(DWORD sink) override;
    DWORD SetFault(MessagingStep step, DWORD result) override;
    DWORD Fault(MessagingStep step, DWORD& result) override;
    DWORD SendSms(const OutgoingMessage& message) override;
    DWORD Sent(std::vector<OutgoingMessage>& sent) override;
    DWORD Compose(const ComposeRequest& request) override;
    DWORD ComposeRequests(std::vector<ComposeRequest>& requests) override;
    DWORD ServeIncomingSms(IncomingSmsSink take) override;
    DWORD StopIncomingSms() override;
    DWORD Receive(DWORD delivery, const StoredMessage& message, EntryBytes& entryId) override;
    DWORD Arrive(DWORD delivery) override;

    // Takes the service's pushes, the reader standing after the service's
    // byte. It shares the sinks with this object, so it may outlive it; a
    // push that cannot be read, or for a sink no longer advised, is dropped.
    std::function<void(wire::WireReader& push)> PushHandler() const;

private:
    struct Sinks {
        std::mutex mutex;
        std::map<DWORD, MessageNoticeSink> notify;
        IncomingSmsSink incoming;
    };

    const std::shared_ptr<wire::RequestChannel> channel_;
    const std::shared_ptr<Sinks> sinks_ = std::make_shared<Sinks>();
};

} // namespace platform
