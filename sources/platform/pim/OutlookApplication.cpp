#include "platform/pim/OutlookApplication.h"

#include "platform/device/Device.h"
#include "platform/pim/PimAvailability.h"

namespace platform {

namespace {

PimAvailability DeviceAvailability()
{
    return ReadPimAvailability(Device::Current().stateFolder());
}

} // namespace

HRESULT OutlookApplication::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return E_NOTIMPL;
}

HRESULT OutlookApplication::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return E_NOTIMPL;
}

HRESULT OutlookApplication::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT OutlookApplication::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT OutlookApplication::Logon(LONG)
{
    if (DeviceAvailability() == PimAvailability::LogonFails)
        return E_FAIL;
    return loggedOn_.exchange(true) ? S_FALSE : S_OK;
}

HRESULT OutlookApplication::Logoff()
{
    return loggedOn_.exchange(false) ? S_OK : S_FALSE;
}

IUnknown* MakeOutlookApplication()
{
    if (DeviceAvailability() == PimAvailability::CreationFails)
        return nullptr;
    return static_cast<IUnknown*>(new OutlookApplication);
}

} // namespace platform
