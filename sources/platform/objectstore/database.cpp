#include "platform/objectstore/objectstore.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/PimService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/objectstore/OpenDatabase.h"
#include "platform/objectstore/PimVolumeGuid.h"
#include "platform/objectstore/PropertyBuffer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using platform::OpenDatabase;

std::shared_ptr<OpenDatabase> FindDatabase(HANDLE handle)
{
    auto database = platform::HandleTable::Instance().Get<OpenDatabase>(handle);
    if (!database)
        SetLastError(ERROR_INVALID_HANDLE);
    return database;
}

bool IsProcessHeap(HANDLE heap)
{
    return heap == 0 || heap == platform::ProcessHeap::kHandle;
}

CEOID FailRead(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Gives the buffer that holds size bytes: the caller's, or with reallocation
// one of the process heap's in its place. Null, with the last error, when
// there is none.
BYTE* ReadBuffer(DWORD flags, LPBYTE* buffer, LPDWORD bufferSize, size_t size)
{
    if (*buffer && *bufferSize >= size)
        return *buffer;
    if (!(flags & CEDB_ALLOWREALLOC)) {
        *bufferSize = DWORD(size);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    void* block =
        *buffer ? platform::ProcessHeap::Reallocate(*buffer, size) : platform::ProcessHeap::Allocate(size);
    if (!block) {
        // A buffer of the caller's own cannot be made larger.
        SetLastError(*buffer && platform::ProcessHeap::Size(*buffer) == 0 ? ERROR_INVALID_PARAMETER
                                                                          : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    *buffer = static_cast<BYTE*>(block);
    *bufferSize = DWORD(size);
    return *buffer;
}

} // namespace

HANDLE CeOpenDatabaseInSession(HANDLE hSession, PCEGUID pGuid, PCEOID poid, LPCWSTR lpszName,
                               SORTORDERSPECEX* pSort, DWORD dwFlags, CENOTIFYREQUEST* pRequest)
{
    // Sessions, names, sort orders and open flags are not simulated.
    if (hSession != 0 || lpszName || pSort || dwFlags != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    if (!platform::IsPimVolume(pGuid) || !poid || *poid == 0 ||
        (pRequest && (pRequest->dwSize != CENOTIFYREQUEST_SIZE || pRequest->dwFlags != CEDB_EXNOTIFICATION ||
                      !IsProcessHeap(pRequest->hHeap)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const auto volume = platform::Device::Current().sharedPim();
    if (const DWORD status = volume->OpenDatabase(*poid); status != ERROR_SUCCESS) {
        SetLastError(status);
        return INVALID_HANDLE_VALUE;
    }
    auto database = std::make_shared<OpenDatabase>(volume, *poid);
    if (pRequest) {
        if (const DWORD status = database->Watch(*pRequest); status != ERROR_SUCCESS) {
            SetLastError(status);
            return INVALID_HANDLE_VALUE;
        }
    }
    return platform::HandleTable::Instance().Add(std::move(database));
}

CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD dwValue, WORD, LPDWORD)
{
    const auto database = FindDatabase(hDatabase);
    if (!database)
        return 0;
    CEOID found = 0;
    if (const DWORD status = database->Seek(dwSeekType, dwValue, found); status != ERROR_SUCCESS) {
        SetLastError(status);
        return 0;
    }
    return found;
}

CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, WORD* lpcPropID, CEPROPID* rgPropID,
                          LPBYTE* lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap)
{
    const auto database = FindDatabase(hDbase);
    if (!database)
        return 0;
    // Reading chosen properties is not simulated.
    if (rgPropID)
        return FailRead(ERROR_NOT_SUPPORTED);
    if (!lpcPropID || !lplpBuffer || !lpcbBuffer || (dwFlags & ~CEDB_ALLOWREALLOC) || !IsProcessHeap(hHeap))
        return FailRead(ERROR_INVALID_PARAMETER);
    if (database->current() == 0)
        return FailRead(ERROR_NO_MORE_ITEMS);
    platform::PimRecord record;
    if (const DWORD status = database->ReadCurrent(record); status != ERROR_SUCCESS)
        return FailRead(status);
    const size_t size = platform::PackedPropertiesSize(record.properties);
    if (size == SIZE_MAX || record.properties.size() > CEDB_MAXPROPERTIES)
        return FailRead(ERROR_NOT_ENOUGH_MEMORY);
    BYTE* buffer = ReadBuffer(dwFlags, lplpBuffer, lpcbBuffer, size);
    if (!buffer)
        return 0;
    platform::PackProperties(record.properties, buffer);
    *lpcPropID = WORD(record.properties.size());
    return record.oid;
}

BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord)
{
    const auto database = FindDatabase(hDatabase);
    if (!database)
        return FALSE;
    CEOID found = 0;
    DWORD status = database->volume().Seek(database->database(), 0, CEDB_SEEK_CEOID, oidRecord, found);
    if (status == ERROR_SUCCESS)
        status = database->volume().DeleteRecord(oidRecord);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

BOOL CeFreeNotification(CENOTIFYREQUEST* pRequest, CENOTIFICATION* pNotify)
{
    if (!pRequest || !IsProcessHeap(pRequest->hHeap) || !pNotify || !platform::ProcessHeap::Free(pNotify)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo)
{
    const auto database = FindDatabase(hDbase);
    if (!database)
        return FALSE;
    if (!lpDBInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD count = 0;
    std::vector<platform::PimDatabase> databases;
    DWORD status = database->volume().RecordCount(database->database(), count);
    if (status == ERROR_SUCCESS)
        status = database->volume().Databases(databases);
    const auto listed = std::ranges::find(databases, database->database(), &platform::PimDatabase::oid);
    if (status == ERROR_SUCCESS && listed == databases.end())
        status = ERROR_FILE_NOT_FOUND;
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    *lpDBInfo = {};
    lpDBInfo->wVersion = BY_HANDLE_DB_INFORMATION_VERSION;
    lpDBInfo->guidVol = platform::kPimVolumeGuid;
    lpDBInfo->oidDbase = database->database();
    CEDBASEINFOEX& info = lpDBInfo->infDatabase;
    info.wVersion = CEDBASEINFOEX_VERSION;
    const size_t length = std::min<size_t>(listed->name.size(), CEDB_MAXDBASENAMELEN - 1);
    std::copy_n(listed->name.begin(), length, info.szDbaseName);
    info.dwDbaseType = listed->type;
    info.dwNumRecords = count;
    return TRUE;
}
