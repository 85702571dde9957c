/*
 * Serves one store from the StoreInfo copied in when it was opened: properties come straight from
 * that record through GetValues, and advises go to the process's notifier under the store's entry
 * id. Opening an entry does not use the record. The static Open, shared with MapiSession, sorts
 * the id by its kind and asks the messaging service again, so it sees the present stores and
 * messages. Objects are handed out only once their data has been found.
 */
#include "platform/mapi/MapiStore.h"

#include "platform/mapi/MapiFolder.h"
#include "platform/mapi/MapiMessage.h"
#include "platform/mapi/MapiNotifier.h"
#include "platform/mapi/MapiValues.h"

#include <array>

namespace platform {

namespace {

// The store's folder ids, in StoreFolder order.
constexpr std::array<ULONG, kStoreFolderCount> kFolderTags{PR_CE_IPM_INBOX_ENTRYID, PR_IPM_OUTBOX_ENTRYID,
                                                           PR_IPM_SENTMAIL_ENTRYID, PR_CE_IPM_DRAFTS_ENTRYID,
                                                           PR_IPM_WASTEBASKET_ENTRYID};

} // namespace

HRESULT MapiStore::GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values)
{
    if (count)
        *count = 0;
    if (values)
        *values = nullptr;
    // Both outputs are cleared before this, so a failed step leaves no stale pointer behind. Null
    // outputs get past here and are refused by GetValues, so a set fault is reported ahead of
    // them.
    if (const HRESULT fault = StepFault(MessagingStep::StoreProps); fault != S_OK)
        return fault;
    MessageValues kept{{.tag = PR_ENTRYID, .bytes = info_.entryId},
                       {.tag = PR_DISPLAY_NAME_W, .text = info_.name}};
    // Tag and id are paired by index alone, so kFolderTags and info_.folders must keep the same
    // order.
    for (size_t folder = 0; folder < kStoreFolderCount; ++folder)
        kept.push_back({.tag = kFolderTags[folder], .bytes = info_.folders[folder]});
    return GetValues(kept, tags, count, values);
}

HRESULT MapiStore::Advise(ULONG cbEntryId, LPENTRYID entryId, ULONG eventMask, IMAPIAdviseSink* sink,
                          ULONG* connection)
{
    if (!sink || !connection)
        return MAPI_E_INVALID_PARAMETER;
    *connection = 0;
    // Only the whole store is watched.
    if (cbEntryId || entryId)
        return MAPI_E_NO_SUPPORT;
    if (const HRESULT fault = StepFault(MessagingStep::Advise); fault != S_OK)
        return fault;
    ULONG made = 0;
    // The notifier is one for the process, which is why Unadvise needs the number only and no
    // store id. The caller's connection stays 0 unless this succeeds.
    const HRESULT result = MapiNotifier::Instance().Advise(info_.entryId, eventMask, sink, made);
    if (result == S_OK)
        *connection = made;
    return result;
}

HRESULT MapiStore::Unadvise(ULONG connection)
{
    return MapiNotifier::Instance().Unadvise(connection);
}

HRESULT MapiStore::OpenEntry(ULONG cbEntryId, LPENTRYID entryId, LPCIID, ULONG, ULONG* objectType,
                             IUnknown** object)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(entryId);
    // The kind only picks whose fault is taken; Open works it out again to choose the object. A
    // null id is not read here and counts as the folder step.
    const bool message = entryId && KindOfEntry(EntryBytes(bytes, bytes + cbEntryId)) == EntryKind::Message;
    return Open(cbEntryId, entryId, message ? MessagingStep::OpenMessage : MessagingStep::OpenFolder,
                objectType, object);
}

HRESULT MapiStore::Open(ULONG cbEntryId, LPENTRYID entryId, MessagingStep step, ULONG* objectType,
                        IUnknown** object)
{
    // A null id passes when its length is 0; it becomes an empty id and is judged by KindOfEntry
    // like the others.
    if (!object || (cbEntryId && !entryId))
        return MAPI_E_INVALID_PARAMETER;
    *object = nullptr;
    if (const HRESULT fault = StepFault(step); fault != S_OK)
        return fault;
    const auto* bytes = reinterpret_cast<const uint8_t*>(entryId);
    const EntryBytes id(bytes, bytes + cbEntryId);
    switch (KindOfEntry(id)) {
    case EntryKind::Folder: {
        std::vector<StoreInfo> stores;
        if (const DWORD status = Messaging().Stores(stores); status != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(status);
        // Having a folder's form is not enough: the id must be among the folders of some store
        // now. All stores are searched, not just the one the call came through, because Open is
        // static.
        for (const StoreInfo& store : stores) {
            for (const EntryBytes& folder : store.folders) {
                if (folder == id) {
                    *object = static_cast<IMAPIFolder*>(new MapiFolder(id));
                    if (objectType)
                        *objectType = MAPI_FOLDER;
                    return S_OK;
                }
            }
        }
        return MAPI_E_NOT_FOUND;
    }
    case EntryKind::Message: {
        // The message is read whole before the object is made, so a failed read leaves the output
        // null.
        StoredMessage message;
        if (const DWORD status = Messaging().Read(id, message); status != ERROR_SUCCESS)
            return HRESULT_FROM_WIN32(status);
        *object = static_cast<IMessage*>(new MapiMessage(std::move(message)));
        if (objectType)
            *objectType = MAPI_MESSAGE;
        return S_OK;
    }
    default:
        return MAPI_E_INVALID_ENTRYID;
    }
}

} // namespace platform
