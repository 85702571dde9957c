#include "platform/com/com.h"

#include "platform/imaging/ImagingFactory.h"
#include "platform/pim/OutlookApplication.h"

#include <cstdlib>
#include <new>

namespace {

// How far the calling thread has initialised COM.
struct ThreadState {
    int initialised = 0;
    DWORD model = COINIT_MULTITHREADED;
};
thread_local ThreadState calling;

constexpr DWORD kModelFlags = COINIT_APARTMENTTHREADED;
constexpr DWORD kKnownFlags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

// The classes the device has, each made with one reference; null when the
// device's settings take the class away.
struct DeviceClass {
    const CLSID& clsid;
    IUnknown* (*make)();
};
const DeviceClass kClasses[] = {
    {CLSID_ImagingFactory, [] { return static_cast<IUnknown*>(new platform::ImagingFactory); }},
    {CLSID_Application, platform::MakeOutlookApplication},
};

} // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD init)
{
    if (reserved || (init & ~kKnownFlags))
        return E_INVALIDARG;
    const DWORD model = init & kModelFlags;
    if (calling.initialised > 0 && calling.model != model)
        return RPC_E_CHANGED_MODE;
    calling.model = model;
    return calling.initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (calling.initialised > 0)
        --calling.initialised;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (calling.initialised == 0)
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    for (const DeviceClass& known : kClasses) {
        if (known.clsid != clsid)
            continue;
        IUnknown* made = nullptr;
        try {
            made = known.make();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (!made)
            return REGDB_E_CLASSNOTREG;
        const HRESULT result = made->QueryInterface(iid, object);
        made->Release();
        return result;
    }
    return REGDB_E_CLASSNOTREG;
}

LPVOID CoTaskMemAlloc(size_t size)
{
    return std::malloc(size);
}

LPVOID CoTaskMemRealloc(LPVOID memory, size_t size)
{
    return std::realloc(memory, size);
}

void CoTaskMemFree(LPVOID memory)
{
    std::free(memory);
}
