// The Today bar's messages button: shows the count of unread messages as its
// badge and opens the platform's inbox, clearing the shell's message
// notifications on the way. It hears of the stores' changes as a listener of
// the messaging module from its making to its end; the changes arrive on the
// messaging notification thread.
#pragma once

#include "phone/MessageStoreListener.h"
#include "today/TodayButtonElement.h"

#include <atomic>

class MessagesElement : public TodayButtonElement, public MessageStoreListener {
public:
    MessagesElement();
    ~MessagesElement() override;

    bool Activate() override;

    void OnMessagesChanged() override;
    void OnOutboxChanged() override {}
    void OnSentItemsChanged() override {}
    void OnDraftsChanged() override {}
    void OnMessageAdded(const MessageRecord&) override {}
    void OnMessageChanged(const MessageRecord&) override {}
    void OnMessageRemoved(const MessageRecord*) override {}
    void OnMessageMoved(const MessageRecord&) override {}

    DWORD unread() const { return unread_; }

protected:
    DWORD BadgeCount() override { return unread_; }

private:
    std::atomic<DWORD> unread_ = 0;
};
