/*
 * Hands out a new collection over the folder's volume and item type at each request.
 */
#include "platform/pim/OutlookFolder.h"

#include "platform/pim/OutlookItems.h"

namespace platform {

HRESULT OutlookFolder::get_Items(IPOutlookItemCollection** items)
{
    if (!items)
        return E_POINTER;
    *items = new OutlookItems(volume_, itemType_);
    return S_OK;
}

} // namespace platform
