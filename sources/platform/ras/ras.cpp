#include "platform/ras/ras.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace {

platform::NetworkService& Network()
{
    return platform::Device::Current().network();
}

DWORD FaultOf(platform::NetworkStep step)
{
    DWORD fault = ERROR_SUCCESS;
    Network().Fault(step, fault);
    return fault;
}

// Copies text into a fixed field, cut to fit, always terminated.
void CopyField(std::span<WCHAR> field, std::u16string_view text)
{
    const size_t count = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), count, field.begin());
    field[count] = 0;
}

} // namespace

DWORD RasEnumConnections(LPRASCONN connections, LPDWORD bufferSize, LPDWORD count)
{
    if (!bufferSize || !count)
        return ERROR_INVALID_PARAMETER;
    if (connections && connections->dwSize != kRasConnSize)
        return ERROR_INVALID_SIZE;
    if (const DWORD fault = FaultOf(platform::NetworkStep::RasEnum); fault != ERROR_SUCCESS)
        return fault;
    std::vector<platform::RasConnectionEntry> listed;
    if (const DWORD status = Network().RasConnections(listed); status != ERROR_SUCCESS)
        return status;
    const DWORD needed = DWORD(listed.size()) * kRasConnSize;
    if (!connections || *bufferSize < needed) {
        *bufferSize = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (size_t index = 0; index < listed.size(); ++index) {
        RASCONN& record = connections[index];
        record.dwSize = kRasConnSize;
        record.hrasconn = listed[index].handle;
        CopyField(record.szEntryName, listed[index].entryName);
    }
    *count = DWORD(listed.size());
    return ERROR_SUCCESS;
}

DWORD RasGetEntryProperties(LPCWSTR, LPCWSTR entryName, LPRASENTRY entry, LPDWORD entrySize, LPBYTE,
                            LPDWORD deviceInfoSize)
{
    if (!entryName || !entrySize)
        return ERROR_INVALID_PARAMETER;
    if (!entry || *entrySize < kRasEntrySize) {
        *entrySize = kRasEntrySize;
        return ERROR_BUFFER_TOO_SMALL;
    }
    if (entry->dwSize != kRasEntrySize)
        return ERROR_INVALID_SIZE;
    if (const DWORD fault = FaultOf(platform::NetworkStep::RasEntry); fault != ERROR_SUCCESS)
        return fault;
    std::u16string number;
    if (Network().RasPhoneNumber(entryName, number) != ERROR_SUCCESS)
        return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
    std::memset(entry, 0, kRasEntrySize);
    entry->dwSize = kRasEntrySize;
    CopyField(entry->szLocalPhoneNumber, number);
    CopyField(entry->szDeviceType, u"modem");
    CopyField(entry->szDeviceName, u"Cellular Line");
    if (deviceInfoSize)
        *deviceInfoSize = 0;
    return ERROR_SUCCESS;
}

DWORD RasHangUp(HRASCONN connection)
{
    if (const DWORD fault = FaultOf(platform::NetworkStep::RasHangUp); fault != ERROR_SUCCESS)
        return fault;
    return Network().RasHangUp(connection) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
