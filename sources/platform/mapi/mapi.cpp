/*
 * Keeps the process's count of initialisations, which log-on requires to be above zero, and owns
 * the allocator behind the blocks the other calls return.
 */
#include "platform/mapi/mapi.h"

#include "platform/kernel/ProcessState.h"
#include "platform/mapi/MapiNotifier.h"
#include "platform/mapi/MapiSession.h"
#include "platform/mapi/MapiValues.h"

#include <atomic>
#include <cstdlib>

using namespace platform;

namespace {

std::atomic<int> g_initialized = 0;
ProcessState::Holder g_initializedReset([] { g_initialized = 0; });

} // namespace

HRESULT MAPIInitialize(void*)
{
    if (const HRESULT fault = StepFault(MessagingStep::Initialize); fault != S_OK)
        return fault;
    // Counted only once the fault check has passed, so a failed call needs no MAPIUninitialize.
    ++g_initialized;
    return S_OK;
}

void MAPIUninitialize()
{
    // A call beyond the last matching one is ignored and the count stays at 0.
    if (g_initialized > 0 && --g_initialized == 0)
        MapiNotifier::Stop();
}

HRESULT MAPILogonEx(ULONG_PTR, LPWSTR, LPWSTR, FLAGS, IMAPISession** session)
{
    if (!session)
        return MAPI_E_INVALID_PARAMETER;
    *session = nullptr;
    if (g_initialized == 0)
        return MAPI_E_NOT_INITIALIZED;
    if (const HRESULT fault = StepFault(MessagingStep::Logon); fault != S_OK)
        return fault;
    *session = new MapiSession();
    return S_OK;
}

SCODE MAPIAllocateBuffer(ULONG size, void** buffer)
{
    if (!buffer)
        return MAPI_E_INVALID_PARAMETER;
    *buffer = std::calloc(1, size ? size : 1);
    return *buffer ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

ULONG MAPIFreeBuffer(void* buffer)
{
    std::free(buffer);
    return 0;
}

void FreeProws(LPSRowSet rows)
{
    if (!rows)
        return;
    // Each row's values are a separate block, so they go before the set that points to them.
    const SRow* row = rows->aRow;
    for (ULONG index = 0; index < rows->cRows; ++index, ++row)
        MAPIFreeBuffer(row->lpProps);
    MAPIFreeBuffer(rows);
}
