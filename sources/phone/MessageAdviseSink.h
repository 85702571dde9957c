// The advise sink of one message store: it keeps the store's record of SMS
// messages up to date and tells the listeners of each change.
#pragma once

#include "platform/mapi/mapi.h"

#include <atomic>

struct MessageStore;

class MessageAdviseSink : public IMAPIAdviseSink {
public:
    explicit MessageAdviseSink(MessageStore& owner) : owner_(owner) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Every notification of the call, in order.
    ULONG OnNotify(ULONG count, LPNOTIFICATION notifications) override;

private:
    virtual ~MessageAdviseSink() = default;
    void OnMessage(const NOTIFICATION& notification);
    void OnFolder(const NOTIFICATION& notification);

    std::atomic<ULONG> references_ = 1;
    MessageStore& owner_;
};
