// One message store the program logged on to, its advise sink and the SMS
// messages it tracks. The sink changes the messages on the notification
// thread, so they are only touched under the lock; log-off ends the advise,
// which waits for a notification in progress, before it frees them.
#pragma once

#include "phone/MessageRecord.h"
#include "platform/mapi/mapi.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MessageAdviseSink;

struct MessageStore {
    MessageStore() = default;
    MessageStore(const MessageStore&) = delete;
    MessageStore& operator=(const MessageStore&) = delete;
    // Gives up the store's and the sink's references; the advise must have
    // ended before.
    ~MessageStore();

    IMsgStore* store = nullptr;
    MessageAdviseSink* sink = nullptr;
    ULONG connection = 0;
    std::u16string name;
    std::mutex mutex;
    std::map<std::vector<uint8_t>, std::unique_ptr<MessageRecord>> messages;
};
