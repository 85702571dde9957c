// A table of rows read once when the table is made: the session's stores,
// a message's recipients. QueryRows hands out the next rows and none at the
// end.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/MapiInterfaces.h"

#include <vector>

namespace platform {

class MapiTable : public ComObject<IMAPITable> {
public:
    // step is the one whose fault QueryRows takes.
    MapiTable(std::vector<MessageValues> rows, MessagingStep step) : rows_(std::move(rows)), step_(step) {}

    HRESULT GetLastError(HRESULT, ULONG, void**) override { return MAPI_E_NO_SUPPORT; }
    HRESULT SetColumns(LPSPropTagArray, ULONG) override { return MAPI_E_NO_SUPPORT; }
    HRESULT QueryRows(LONG rowCount, ULONG flags, LPSRowSet* rows) override;

private:
    const std::vector<MessageValues> rows_;
    const MessagingStep step_;
    size_t next_ = 0;
};

} // namespace platform
