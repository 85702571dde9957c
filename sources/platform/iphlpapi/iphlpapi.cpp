#include "platform/iphlpapi/iphlpapi.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"

#include <algorithm>
#include <cstddef>

DWORD GetInterfaceInfo(PIP_INTERFACE_INFO info, ULONG* bufferSize)
{
    if (!bufferSize)
        return ERROR_INVALID_PARAMETER;
    platform::NetworkService& network = platform::Device::Current().network();
    DWORD fault = ERROR_SUCCESS;
    network.Fault(platform::NetworkStep::InterfaceInfo, fault);
    if (fault != ERROR_SUCCESS)
        return fault;
    std::vector<platform::NetworkAdapter> adapters;
    if (const DWORD status = network.Adapters(adapters); status != ERROR_SUCCESS)
        return status;
    const ULONG needed =
        ULONG(offsetof(IP_INTERFACE_INFO, Adapter) + adapters.size() * sizeof(IP_ADAPTER_INDEX_MAP));
    if (!info || *bufferSize < needed) {
        *bufferSize = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    info->NumAdapters = LONG(adapters.size());
    // The records run on past the one the structure declares.
    IP_ADAPTER_INDEX_MAP* const maps = info->Adapter;
    for (size_t index = 0; index < adapters.size(); ++index) {
        IP_ADAPTER_INDEX_MAP& map = maps[index];
        map.Index = adapters[index].index;
        const size_t count = std::min<size_t>(adapters[index].name.size(), MAX_ADAPTER_NAME - 1);
        std::copy_n(adapters[index].name.begin(), count, map.Name);
        map.Name[count] = 0;
    }
    return NO_ERROR;
}

DWORD IpReleaseAddress(PIP_ADAPTER_INDEX_MAP adapter)
{
    if (!adapter)
        return ERROR_INVALID_PARAMETER;
    return platform::Device::Current().network().ReleaseAddress(adapter->Index);
}
