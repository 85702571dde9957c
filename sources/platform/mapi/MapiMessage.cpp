/*
 * Implements a message as an in-memory copy that property and recipient calls read and change, and
 * that saving or submitting passes to the messaging service. Most of its methods first ask
 * StepFault whether the step is to fail, and return that fault before touching the message. Named
 * property ids are the exception to per-message state: they sit in one table shared by all
 * messages and guarded by its own mutex.
 */
#include "platform/mapi/MapiMessage.h"

#include "platform/kernel/ProcessState.h"
#include "platform/mapi/MapiTable.h"
#include "platform/mapi/MapiValues.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Named properties get ids from 0x8000 on, the first time a name is asked
// for with MAPI_CREATE; the same name keeps its id for the process's life.
struct NamedIds {
    std::mutex mutex;
    // Keyed by the property set's GUID and the name, compared exactly, so names that differ in
    // case get different ids.
    std::map<std::pair<std::u16string, std::u16string>, ULONG> ids;
};

// The function-local static is built at first use, so the table is ready whichever static
// initialiser or thread gets here first.
NamedIds& Named()
{
    static NamedIds named;
    return named;
}

// Clears the whole table at once, after which numbering starts again at 0x8000. Ids handed out
// earlier no longer match any name.
ProcessState::Holder g_namedReset([] {
    std::lock_guard guard(Named().mutex);
    Named().ids.clear();
});

// Takes the 16 raw bytes of the GUID as 8 units, for use as a map key and not for display. The
// explicit length keeps units that are zero.
std::u16string GuidText(const GUID& guid)
{
    return std::u16string(reinterpret_cast<const char16_t*>(&guid), sizeof(GUID) / sizeof(char16_t));
}

void SetValue(MessageValues& values, const MessageValue& value)
{
    // Matching goes by property id and ignores the type, so setting 0x0037001F replaces a kept
    // 0x0037001E and does not add a second value for the same property.
    const auto found = std::ranges::find_if(
        values, [&](const MessageValue& kept) { return PROP_ID(kept.tag) == PROP_ID(value.tag); });
    if (found != values.end())
        *found = value;
    else
        values.push_back(value);
}

} // namespace

HRESULT MapiMessage::SaveChanges(ULONG)
{
    if (const HRESULT fault = StepFault(MessagingStep::SaveChanges); fault != S_OK)
        return fault;
    // Win32 status 0 maps to S_OK, so success needs no case of its own.
    return HRESULT_FROM_WIN32(Messaging().Save(message_));
}

HRESULT MapiMessage::GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values)
{
    // Both outputs are cleared before the fault check, so a caller sees 0 and null when the step
    // fails.
    if (count)
        *count = 0;
    if (values)
        *values = nullptr;
    if (const HRESULT fault = StepFault(MessagingStep::MessageProps); fault != S_OK)
        return fault;
    // The entry ids are added to a copy, which keeps them out of the values that are saved with
    // the message.
    MessageValues kept = message_.values;
    // A message that has no entry id yet gets no PR_ENTRYID at all, rather than an empty one.
    if (!message_.entryId.empty())
        kept.push_back({.tag = PR_ENTRYID, .bytes = message_.entryId});
    kept.push_back({.tag = PR_PARENT_ENTRYID, .bytes = message_.parentId});
    return GetValues(kept, tags, count, values);
}

HRESULT MapiMessage::SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems)
{
    if (problems)
        *problems = nullptr;
    if (count && !values)
        return MAPI_E_INVALID_PARAMETER;
    if (const HRESULT fault = StepFault(MessagingStep::SetProps); fault != S_OK)
        return fault;
    // Values are applied in order, so the last one wins when an id occurs twice in a call. They
    // change only this object until it is saved.
    for (ULONG index = 0; index < count; ++index) {
        MessageValue value;
        if (UnpackValue(values[index], value))
            SetValue(message_.values, value);
    }
    return S_OK;
}

// Gives one tag for each name, in the order of the names, so that a caller can match them by
// index. An unusable or unknown name still fills its slot, with a PT_ERROR tag of id 0.
HRESULT MapiMessage::GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags, LPSPropTagArray* tags)
{
    if (!tags || (count && !names))
        return MAPI_E_INVALID_PARAMETER;
    *tags = nullptr;
    if (const HRESULT fault = StepFault(MessagingStep::NamedProps); fault != S_OK)
        return fault;
    std::vector<DWORD> found;
    bool missing = false;
    {
        NamedIds& named = Named();
        std::lock_guard guard(named.mutex);
        for (ULONG index = 0; index < count; ++index) {
            const MAPINAMEID* name = names[index];
            if (!name || !name->lpguid || name->ulKind != MNID_STRING || !name->Kind.lpwstrName) {
                found.push_back(PROP_TAG(PT_ERROR, 0));
                missing = true;
                continue;
            }
            const auto key = std::pair(GuidText(*name->lpguid), std::u16string(name->Kind.lpwstrName));
            auto id = named.ids.find(key);
            // The next id follows from the table's size: the first name gets 0x8000, the second
            // 0x8001. This stays unique because names are never erased one by one. Without
            // MAPI_CREATE an unknown name is reported as missing.
            if (id == named.ids.end() && (flags & MAPI_CREATE))
                id = named.ids.emplace(key, ULONG(0x8000 + named.ids.size())).first;
            if (id == named.ids.end()) {
                found.push_back(PROP_TAG(PT_ERROR, 0));
                missing = true;
            } else {
                found.push_back(PROP_TAG(PT_UNSPECIFIED, id->second));
            }
        }
    }
    *tags = PackTags(found);
    if (!*tags)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    // MAPI_W_ERRORS_RETURNED is a warning that passes SUCCEEDED, and the tags are returned with
    // it.
    return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

HRESULT MapiMessage::GetRecipientTable(ULONG, IMAPITable** table)
{
    if (!table)
        return MAPI_E_INVALID_PARAMETER;
    *table = nullptr;
    if (const HRESULT fault = StepFault(MessagingStep::RecipientTable); fault != S_OK)
        return fault;
    // A message without recipients gives an error and a null table, not an empty table.
    if (message_.recipients.empty())
        return MAPI_E_NO_RECIPIENTS;
    *table = new MapiTable(message_.recipients, MessagingStep::QueryRows);
    return S_OK;
}

HRESULT MapiMessage::ModifyRecipients(ULONG flags, LPADRLIST recipients)
{
    if (!recipients)
        return MAPI_E_INVALID_PARAMETER;
    // The flags must be exactly MODRECIP_ADD; replacing or removing recipients is refused.
    if (flags != MODRECIP_ADD)
        return MAPI_E_NO_SUPPORT;
    if (const HRESULT fault = StepFault(MessagingStep::ModifyRecipients); fault != S_OK)
        return fault;
    // aEntries is the variable-length tail of the list, cEntries long, so it is walked by pointer.
    // An entry with no values still adds a recipient.
    const ADRENTRY* entry = recipients->aEntries;
    for (ULONG index = 0; index < recipients->cEntries; ++index, ++entry) {
        if (entry->cValues && !entry->rgPropVals)
            return MAPI_E_INVALID_PARAMETER;
        MessageValues recipient;
        for (ULONG value = 0; value < entry->cValues; ++value) {
            MessageValue unpacked;
            if (UnpackValue(entry->rgPropVals[value], unpacked))
                recipient.push_back(std::move(unpacked));
        }
        message_.recipients.push_back(std::move(recipient));
    }
    return S_OK;
}

HRESULT MapiMessage::SubmitMessage(ULONG)
{
    // Only the Submit step is asked for a fault here; one set for SaveChanges does not affect the
    // save below.
    if (const HRESULT fault = StepFault(MessagingStep::Submit); fault != S_OK)
        return fault;
    if (const DWORD saved = Messaging().Save(message_); saved != ERROR_SUCCESS)
        return HRESULT(saved);
    // The service submits by entry id, which is why the message is saved first.
    return HRESULT_FROM_WIN32(Messaging().Submit(message_.entryId));
}

} // namespace platform
