// A log-on's session: the table of stores, opening stores and entries, and
// log-off.
#pragma once

#include "platform/mapi/MapiInterfaces.h"

namespace platform {

class MapiSession : public ComObject<IMAPISession> {
public:
    HRESULT GetLastError(HRESULT, ULONG, void**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) override;
    HRESULT OpenMsgStore(ULONG_PTR window, ULONG cbEntryId, LPENTRYID entryId, LPCIID iid, ULONG flags,
                         IMsgStore** store) override;
    HRESULT OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID iid, ULONG flags, ULONG* objectType,
                      IUnknown** object) override;
    HRESULT Logoff(ULONG_PTR window, ULONG flags, ULONG reserved) override;
};

} // namespace platform
