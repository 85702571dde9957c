// One SMS message as the program tracks it.
#pragma once

#include "app/TextPair.h"
#include "phone/MessageKind.h"
#include "platform/base/types.h"

#include <cstdint>
#include <string>
#include <vector>

struct MessageRecord {
    std::vector<uint8_t> entryId;
    MessageFolder folder = MessageFolder::None;
    // A message without recipients (a received one) has its sender here.
    std::vector<TextPair> recipients;
    // For SMS, the message text.
    std::u16string subject;
    // The delivery time, else the last modification's.
    FILETIME time{};
    DWORD flags = 0;
    std::u16string service;
};
