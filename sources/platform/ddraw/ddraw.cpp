#include "platform/ddraw/ddraw.h"

#include "platform/ddraw/DirectDrawObject.h"

#include <new>

HRESULT DirectDrawCreate(const void* driver, IDirectDraw** object, void* outer)
{
    if (!object)
        return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (driver || outer)
        return DDERR_INVALIDPARAMS;
    *object = new (std::nothrow) platform::DirectDrawObject();
    return *object ? DD_OK : DDERR_OUTOFMEMORY;
}
