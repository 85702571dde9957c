/*
 * Opens, closes and seeks in the call log through handles. Opening mounts the device's volume,
 * finds the database and puts both in an object of the handle table; closing and seeking look that
 * object up again and answer E_INVALIDARG when the handle does not lead to one. A seek counts the
 * records afresh, so its limits follow the log as it grows or shrinks.
 */
#include "platform/phone/calllog.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/PimService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/objectstore/objectstore.h"
#include "platform/phone/CallLogRecords.h"

#include <memory>

namespace {

class CallLogObject : public platform::KernelObject {
public:
    CallLogObject(std::shared_ptr<platform::PimService> volume, CEOID database)
        : volume(std::move(volume)), database(database)
    {
    }

    const std::shared_ptr<platform::PimService> volume;
    const CEOID database;
    // Changed by a successful seek alone, to a value from 0 to the count taken by that seek.
    DWORD position = 0;
};

std::shared_ptr<CallLogObject> FindLog(HANDLE handle)
{
    return platform::HandleTable::Instance().Get<CallLogObject>(handle);
}

// The number of records, in one answer of the volume, which may be a
// service in another process.
HRESULT CountRecords(CallLogObject& log, DWORD& count)
{
    const DWORD status = log.volume->RecordCount(log.database, count);
    if (status == ERROR_FILE_NOT_FOUND) {
        // A log whose database is gone holds nothing, as a walk would find.
        count = 0;
        return S_OK;
    }
    // ERROR_SUCCESS comes out as S_OK, so success needs no branch of its own.
    return HRESULT_FROM_WIN32(status);
}

} // namespace

HRESULT PhoneOpenCallLog(HANDLE* ph)
{
    if (!ph)
        return E_INVALIDARG;
    const auto volume = platform::Device::Current().sharedPim();
    DWORD status = volume->Mount();
    // The database is looked up on a mounted volume only. When it is 0, status holds the reason
    // and is what the caller gets.
    const CEOID database = status == ERROR_SUCCESS ? platform::FindCallLogDatabase(*volume, status) : 0;
    if (database != 0)
        status = volume->OpenDatabase(database);
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    *ph = platform::HandleTable::Instance().Add(std::make_shared<CallLogObject>(volume, database));
    return S_OK;
}

HRESULT PhoneCloseCallLog(HANDLE h)
{
    if (!FindLog(h))
        return E_INVALIDARG;
    platform::HandleTable::Instance().Remove(h);
    return S_OK;
}

HRESULT PhoneSeekCallLog(HANDLE hdb, CALLLOGSEEK seek, DWORD iRecord, LPDWORD piRecord)
{
    const auto log = FindLog(hdb);
    if (!log || !piRecord || (seek != CALLLOGSEEK_BEGINNING && seek != CALLLOGSEEK_END))
        return E_INVALIDARG;
    DWORD count = 0;
    if (const HRESULT result = CountRecords(*log, count); FAILED(result))
        return result;
    // A distance equal to the count is allowed. With 10 records, 10 from the beginning gives
    // position 10 and 3 from the end gives 7. The check also keeps count - iRecord from wrapping
    // below 0.
    if (iRecord > count)
        return E_FAIL;
    log->position = seek == CALLLOGSEEK_BEGINNING ? iRecord : count - iRecord;
    *piRecord = log->position;
    return S_OK;
}
