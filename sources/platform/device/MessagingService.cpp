#include "platform/device/MessagingService.h"

#include <array>

namespace platform {

namespace {

constexpr std::array<const char*, size_t(kLastMessagingStep)> kStepNames{
    "initialize", "logon",       "stores-table", "query-rows",    "open-store",      "store-props",
    "advise",     "open-folder", "create",       "named-props",   "set-props",       "modify-recipients",
    "save",       "submit",      "open-message", "message-props", "recipient-table", "logoff",
    "sms-open",   "sms-send",    "compose"};

} // namespace

EntryKind KindOfEntry(const EntryBytes& entryId)
{
    if (entryId.size() < 9 || entryId[0] || entryId[1] || entryId[2] || entryId[3])
        return EntryKind::None;
    const uint8_t kind = entryId[4];
    if (kind >= 1 && kind <= kStoreFolderCount && entryId.size() == 9)
        return EntryKind::Folder;
    if (kind == 0x20 && entryId.size() == 9)
        return EntryKind::Store;
    if (kind == 0x10 && entryId.size() == 13)
        return EntryKind::Message;
    return EntryKind::None;
}

const char* MessagingStepName(MessagingStep step)
{
    const size_t index = size_t(step);
    return index >= 1 && index <= kStepNames.size() ? kStepNames[index - 1] : nullptr;
}

bool MessagingStepByName(std::string_view name, MessagingStep& step)
{
    for (size_t index = 0; index < kStepNames.size(); ++index) {
        if (name == kStepNames[index]) {
            step = MessagingStep(index + 1);
            return true;
        }
    }
    return false;
}

} // namespace platform
