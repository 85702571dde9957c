/*
 * Implements the session object and its factory. The folders and items it hands out share its
 * volume. The device's availability setting is read afresh at each creation and each logon and can
 * stop either; the other methods do not look at the logon state.
 */
#include "platform/pim/OutlookApplication.h"

#include "platform/device/Device.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/pim/OutlookFolder.h"
#include "platform/pim/OutlookItem.h"
#include "platform/pim/PimAvailability.h"

namespace platform {

namespace {

PimAvailability DeviceAvailability()
{
    return ReadPimAvailability(Device::Current().stateFolder());
}

} // namespace

HRESULT OutlookApplication::Logon(LONG)
{
    if (DeviceAvailability() == PimAvailability::LogonFails)
        return E_FAIL;
    // The exchange sets the flag and gives its old value in one step, so of two threads logging on
    // together one gets S_OK and the other S_FALSE.
    return loggedOn_.exchange(true) ? S_FALSE : S_OK;
}

HRESULT OutlookApplication::Logoff()
{
    return loggedOn_.exchange(false) ? S_OK : S_FALSE;
}

HRESULT OutlookApplication::GetDefaultFolder(int folder, IFolder** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (folder != olFolderContacts && folder != olFolderCalendar)
        return E_INVALIDARG;
    *result = new OutlookFolder(volume_, folder == olFolderContacts ? kContactItem : kAppointmentItem);
    return S_OK;
}

HRESULT OutlookApplication::CreateItem(int type, IDispatch** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // The item starts with id 0, which marks it as unsaved; its own Save gives it a record.
    if (type != olContactItem && type != olAppointmentItem)
        return E_INVALIDARG;
    *item = new OutlookItem(volume_, DWORD(type), 0);
    return S_OK;
}

HRESULT OutlookApplication::GetItemFromOid(LONG id, IDispatch** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    DWORD type = 0;
    CEOID record = 0;
    // The id alone is enough, as the lookup fills in the type. Any failure of it is reported as
    // E_INVALIDARG.
    if (volume_->FindItem(DWORD(id), type, record) != ERROR_SUCCESS)
        return E_INVALIDARG;
    *item = new OutlookItem(volume_, type, DWORD(id));
    return S_OK;
}

IUnknown* MakeOutlookApplication()
{
    if (DeviceAvailability() == PimAvailability::CreationFails)
        return nullptr;
    return static_cast<IUnknown*>(new OutlookApplication(Device::Current().sharedPim()));
}

} // namespace platform
