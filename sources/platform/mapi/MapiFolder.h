// A folder of a store, as far as messages are made in it.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/MapiInterfaces.h"

namespace platform {

class MapiFolder : public MapiProp<IMAPIFolder> {
public:
    explicit MapiFolder(EntryBytes entryId) : entryId_(std::move(entryId)) {}

    HRESULT CreateMessage(LPCIID iid, ULONG flags, IMessage** message) override;

private:
    const EntryBytes entryId_;
};

} // namespace platform
