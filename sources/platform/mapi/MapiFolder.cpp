/*
 * Makes new messages that carry the folder's entry id as their parent; creating one stores
 * nothing, since the message has to be saved for that.
 */
#include "platform/mapi/MapiFolder.h"

#include "platform/mapi/MapiMessage.h"
#include "platform/mapi/MapiValues.h"

namespace platform {

HRESULT MapiFolder::CreateMessage(LPCIID iid, ULONG, IMessage** message)
{
    if (!message)
        return MAPI_E_INVALID_PARAMETER;
    *message = nullptr;
    // A null iid is accepted and means IMessage.
    if (iid && *iid != IID_IMessage)
        return MAPI_E_NO_SUPPORT;
    if (const HRESULT fault = StepFault(MessagingStep::CreateMessage); fault != S_OK)
        return fault;
    *message = new MapiMessage(StoredMessage{.parentId = entryId_});
    return S_OK;
}

} // namespace platform
