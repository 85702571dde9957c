// What a component that follows the SMS messages of the stores is told. The
// operations run on the messaging notification thread, with the store's
// lock held: they must not log off, nor add or remove listeners. A record
// passed to OnMessageRemoved (or null for a message that was not tracked) is
// freed right after the call.
#pragma once

struct MessageRecord;

class MessageStoreListener {
public:
    virtual ~MessageStoreListener() = default;
    virtual void OnMessagesChanged() = 0;
    virtual void OnOutboxChanged() = 0;
    virtual void OnSentItemsChanged() = 0;
    virtual void OnDraftsChanged() = 0;
    virtual void OnMessageAdded(const MessageRecord& record) = 0;
    virtual void OnMessageChanged(const MessageRecord& record) = 0;
    virtual void OnMessageRemoved(const MessageRecord* record) = 0;
    virtual void OnMessageMoved(const MessageRecord& record) = 0;
};
