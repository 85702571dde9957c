/*
 * Answers a logged-on program by asking the messaging service afresh on each call; the session
 * itself keeps no state. A program reads store ids from the table, passes one to OpenMsgStore, and
 * opens entries through MapiStore::Open. A fault set for a call's step is taken before any store
 * or message is read, so it wins over the real outcome.
 */
#include "platform/mapi/MapiSession.h"

#include "platform/mapi/MapiStore.h"
#include "platform/mapi/MapiTable.h"
#include "platform/mapi/MapiValues.h"

namespace platform {

HRESULT MapiSession::GetMsgStoresTable(ULONG, IMAPITable** table)
{
    if (!table)
        return MAPI_E_INVALID_PARAMETER;
    *table = nullptr;
    if (const HRESULT fault = StepFault(MessagingStep::StoresTable); fault != S_OK)
        return fault;
    std::vector<StoreInfo> stores;
    if (const DWORD status = Messaging().Stores(stores); status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    // The rows are a snapshot: a store added later shows only in a newly made table.
    std::vector<MessageValues> rows;
    for (const StoreInfo& store : stores)
        rows.push_back(
            {{.tag = PR_ENTRYID, .bytes = store.entryId}, {.tag = PR_DISPLAY_NAME_W, .text = store.name}});
    *table = new MapiTable(std::move(rows), MessagingStep::QueryRows);
    return S_OK;
}

HRESULT MapiSession::OpenMsgStore(ULONG_PTR, ULONG cbEntryId, LPENTRYID entryId, LPCIID, ULONG,
                                  IMsgStore** store)
{
    if (!store || !entryId)
        return MAPI_E_INVALID_PARAMETER;
    *store = nullptr;
    if (const HRESULT fault = StepFault(MessagingStep::OpenStore); fault != S_OK)
        return fault;
    const auto* bytes = reinterpret_cast<const uint8_t*>(entryId);
    const EntryBytes id(bytes, bytes + cbEntryId);
    std::vector<StoreInfo> stores;
    if (const DWORD status = Messaging().Stores(stores); status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    // Not const, so that the match can be moved into the store object; the return right after
    // keeps the emptied record from being used.
    for (StoreInfo& info : stores) {
        if (info.entryId == id) {
            *store = new MapiStore(std::move(info));
            return S_OK;
        }
    }
    return MAPI_E_NOT_FOUND;
}

HRESULT MapiSession::OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID, ULONG, ULONG* objectType,
                               IUnknown** object)
{
    // The fault taken is OpenMessage's even when the id is a folder's.
    return MapiStore::Open(cbEntryId, entryId, MessagingStep::OpenMessage, objectType, object);
}

HRESULT MapiSession::Logoff(ULONG_PTR, ULONG, ULONG)
{
    return StepFault(MessagingStep::Logoff);
}

} // namespace platform
