/*
 * Finds the first radio of a type in the linked list that ossvcs.dll returns, then reports its
 * state or switches it. Each call loads the library, fetches three functions by ordinal, and
 * releases both list and library before returning. The state argument is output for a query and
 * input for a change.
 */
#include "phone/RadioDevices.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "app/Tagged.h"
#include "platform/kernel/thread.h"
#include "platform/loader/loader.h"
#include "platform/ossvcs/wireless.h"

namespace {

using GetWirelessDevicesFunction = HRESULT (*)(RDD**, DWORD);
using FreeDeviceListFunction = void (*)(RDD*);
using ChangeRadioStateFunction = HRESULT (*)(RDD*, DWORD, SAVEACTION);

} // namespace

namespace RadioDevices {

bool QueryOrSet(RadioAccess access, RadioDeviceType type, DWORD& state)
{
    return CatchTagged(u"RD: QOS", false, [&]() -> bool {
        const HMODULE library = LoadLibraryW(u"ossvcs.dll");
        if (!library)
            return false;
        const auto getDevices =
            LibraryOrdinal<GetWirelessDevicesFunction>(library, kGetWirelessDevicesOrdinal);
        const auto freeList = LibraryOrdinal<FreeDeviceListFunction>(library, kFreeDeviceListOrdinal);
        const auto changeState = LibraryOrdinal<ChangeRadioStateFunction>(library, kChangeRadioStateOrdinal);
        RDD* devices = nullptr;
        // The checks stop at the first failure, so the list is requested only once the function
        // that frees it has been found.
        if (!getDevices || !freeList || !changeState || getDevices(&devices, 0) != 0 || !devices) {
            FreeLibrary(library);
            return false;
        }
        if (access == RadioAccess::Query)
            state = 3;
        RDD* device = devices;
        while (device && device->DeviceType != RADIODEVTYPE(type))
            device = device->pNext;
        if (device) {
            // Any value other than 0 and 2 counts as on: 1 and 5 both give 1.
            if (access == RadioAccess::Query)
                state = device->dwState == 2 ? 2 : device->dwState != 0 ? 1 : 0;
            else if (device->dwState != state)
                changeState(device, state,
                            type == RadioDeviceType::WiFi ? RADIODEVICES_POST_SAVE : RADIODEVICES_PRE_SAVE);
        }
        // The list goes before the library, whose code frees it. Afterwards device is only
        // compared with null, not followed.
        freeList(devices);
        FreeLibrary(library);
        return device != nullptr;
    });
}

} // namespace RadioDevices
