/*
 * Counts a folder's records by asking the volume for its item type, and leaves the count at 0 on
 * failure.
 */
#include "platform/pim/OutlookItems.h"

#include "platform/base/errors.h"

namespace platform {

HRESULT OutlookItems::get_Count(int* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    DWORD counted = 0;
    if (const DWORD status = volume_->ItemCount(itemType_, counted); status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    *count = int(counted);
    return S_OK;
}

} // namespace platform
