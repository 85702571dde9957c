// The kind of an outgoing message, which decides its class, its store and
// its status.
#pragma once

#include "platform/base/types.h"

enum class MessageKind : DWORD { Email = 0, Mms = 1, Sms = 2, SmsVCard = 3 };

// The folder of a tracked message, in the order the store's folder ids are
// compared; None when it matched none.
enum class MessageFolder : int32_t { None = -1, Inbox = 0, Outbox, SentItems, Drafts, DeletedItems };
