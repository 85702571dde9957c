#include "platform/objectstore/objectstore.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/PimService.h"
#include "platform/files/files.h"
#include "platform/kernel/HandleTable.h"
#include "platform/objectstore/DatabaseEnum.h"
#include "platform/objectstore/PimVolumeGuid.h"

#include <memory>

namespace {

using platform::kPimVolumeGuid;

bool IsPimVolumeName(LPCWSTR name)
{
    return name && platform::EqualsNoCase(std::u16string_view(name), u"\\pim.vol");
}

} // namespace

BOOL CeMountDBVolEx(PCEGUID pGuid, LPCWSTR lpszVol, CEVOLUMEOPTIONS* pOptions, DWORD dwFlags)
{
    if (!pGuid || pOptions)
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (dwFlags != OPEN_EXISTING || !IsPimVolumeName(lpszVol))
        return FailWith(ERROR_NOT_SUPPORTED, FALSE);
    if (const DWORD status = platform::Device::Current().sharedPim()->Mount(); status != ERROR_SUCCESS)
        return FailWith(status, FALSE);
    *pGuid = kPimVolumeGuid;
    return TRUE;
}

BOOL CeUnmountDBVol(PCEGUID pGuid)
{
    if (!platform::IsPimVolume(pGuid))
        return FailWith(ERROR_INVALID_PARAMETER, FALSE);
    return TRUE;
}

HANDLE CeFindFirstDatabaseEx(PCEGUID pGuid, DWORD dwDbaseType)
{
    if (!platform::IsPimVolume(pGuid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<platform::PimDatabase> databases;
    if (const DWORD status = platform::Device::Current().sharedPim()->Databases(databases);
        status != ERROR_SUCCESS) {
        SetLastError(status);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<CEOID> found;
    for (const platform::PimDatabase& database : databases) {
        if (dwDbaseType == 0 || database.type == dwDbaseType)
            found.push_back(database.oid);
    }
    return platform::HandleTable::Instance().Add(std::make_shared<platform::DatabaseEnum>(std::move(found)));
}

CEOID CeFindNextDatabaseEx(HANDLE hEnum, PCEGUID pGuid)
{
    const auto walk = platform::HandleTable::Instance().Get<platform::DatabaseEnum>(hEnum);
    if (!walk || !platform::IsPimVolume(pGuid)) {
        SetLastError(walk ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    const CEOID next = walk->Next();
    if (next == 0)
        SetLastError(ERROR_NO_MORE_ITEMS);
    return next;
}
