// A message store: its name and folder ids as properties, its advises, and
// the folders and messages opened through it.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/MapiInterfaces.h"

namespace platform {

class MapiStore : public MapiProp<IMsgStore> {
public:
    explicit MapiStore(StoreInfo info) : info_(std::move(info)) {}

    HRESULT GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* values) override;
    HRESULT Advise(ULONG cbEntryId, LPENTRYID entryId, ULONG eventMask, IMAPIAdviseSink* sink,
                   ULONG* connection) override;
    HRESULT Unadvise(ULONG connection) override;
    HRESULT OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID iid, ULONG flags, ULONG* objectType,
                      IUnknown** object) override;

    // The folder or message the id names, counted as step's.
    static HRESULT Open(ULONG cbEntryId, LPENTRYID entryId, MessagingStep step, ULONG* objectType,
                        IUnknown** object);

private:
    const StoreInfo info_;
};

} // namespace platform
