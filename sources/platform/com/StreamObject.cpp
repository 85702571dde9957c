#include "platform/com/StreamObject.h"

#include "platform/com/StreamCopy.h"

namespace platform {

HRESULT StreamObject::CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written)
{
    return CopyStream(*this, target, size, read, written);
}

HRESULT StreamObject::Revert()
{
    return S_OK;
}

HRESULT StreamObject::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT StreamObject::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

} // namespace platform
