// The device's SMS transport: while it runs, every SMS from the network comes
// to it. It receives the message into the SMS store's Inbox, where it is held
// back, runs the rule clients on it and then lets it arrive, so that no one
// reads a message before the rules have run. The message is received as soon
// as it comes; the rules run on the thread that made the transport, in its
// message loop (Handle), one message after another.
#pragma once

#include "RuleClients.h"

#include "platform/device/MessagingService.h"
#include "platform/windows/message.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

class SmsTransport {
public:
    // Null when the SMS store cannot be opened or another transport serves.
    static std::unique_ptr<SmsTransport> Start();
    ~SmsTransport();
    SmsTransport(const SmsTransport&) = delete;
    SmsTransport& operator=(const SmsTransport&) = delete;

    // Runs the rules on the messages that came, when message is the
    // transport's; false for any other message.
    bool Handle(const MSG& message);

private:
    struct Received {
        DWORD delivery = 0;
        platform::EntryBytes entryId;
    };
    struct Queue {
        std::mutex mutex;
        std::deque<Received> received;
    };

    SmsTransport(IMAPISession* session, IMsgStore* store, platform::EntryBytes inbox);

    IMAPISession* const session_;
    IMsgStore* const store_;
    const platform::EntryBytes inbox_;
    const DWORD thread_;
    bool serving_ = false;
    // Goes before the store it runs on.
    std::optional<RuleClients> rules_;
    // Shared with the sink, which may run on the device link's thread.
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};
