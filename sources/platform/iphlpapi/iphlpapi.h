// The IP helper functions over the device's network adapters
// (NetworkService): the packet data adapter while the data connection is up
// and the Wi-Fi adapter while Wi-Fi is on. Releasing an address is recorded
// by the device and changes nothing else; renewing addresses, routes, tables
// and statistics are not simulated.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

inline constexpr DWORD MAX_ADAPTER_NAME = 128;

struct IP_ADAPTER_INDEX_MAP {
    ULONG Index;
    WCHAR Name[MAX_ADAPTER_NAME];
};
using PIP_ADAPTER_INDEX_MAP = IP_ADAPTER_INDEX_MAP*;

struct IP_INTERFACE_INFO {
    LONG NumAdapters;
    IP_ADAPTER_INDEX_MAP Adapter[1];
};
using PIP_INTERFACE_INFO = IP_INTERFACE_INFO*;

// A buffer smaller than the adapters need (or none) gets
// ERROR_INSUFFICIENT_BUFFER with the size needed in *bufferSize.
DWORD GetInterfaceInfo(PIP_INTERFACE_INFO info, ULONG* bufferSize);
DWORD IpReleaseAddress(PIP_ADAPTER_INDEX_MAP adapter);
