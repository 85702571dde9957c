#include "platform/cellcore/connmgr.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/NetworkService.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"

#include <map>
#include <mutex>

namespace {

// The device's request behind each connection handle this process holds.
std::mutex g_mutex;
std::map<HANDLE, DWORD> g_requests;
platform::ProcessState::Holder g_requestsReset([] { g_requests.clear(); });

platform::NetworkService& Network()
{
    return platform::Device::Current().network();
}

HRESULT FaultOf(platform::NetworkStep step)
{
    DWORD fault = ERROR_SUCCESS;
    Network().Fault(step, fault);
    return HRESULT(fault);
}

bool ForInternet(const CONNMGR_CONNECTIONINFO* info)
{
    return info->cbSize == kConnMgrConnectionInfoSize && (info->dwParams & CONNMGR_PARAM_GUIDDESTNET) &&
           info->guidDestNet == IID_DestNetInternet;
}

// Makes the request and its handle, an event set at once since requests
// settle at once.
HRESULT Establish(bool disabled, HANDLE* connection, DWORD& status)
{
    DWORD request = 0;
    if (Network().Connect(disabled, request, status) != ERROR_SUCCESS)
        return E_FAIL;
    const HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!event) {
        Network().Release(request, false);
        return E_FAIL;
    }
    std::lock_guard guard(g_mutex);
    g_requests[event] = request;
    *connection = event;
    return S_OK;
}

// The request behind the handle, forgotten when take is set.
bool RequestOf(HANDLE connection, DWORD& request, bool take)
{
    std::lock_guard guard(g_mutex);
    const auto found = g_requests.find(connection);
    if (found == g_requests.end())
        return false;
    request = found->second;
    if (take)
        g_requests.erase(found);
    return true;
}

} // namespace

HANDLE ConnMgrApiReadyEvent()
{
    return CreateEventW(nullptr, TRUE, FaultOf(platform::NetworkStep::ApiReady) == S_OK, nullptr);
}

HRESULT ConnMgrEstablishConnection(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection)
{
    if (!info || !connection || !ForInternet(info))
        return E_INVALIDARG;
    if (const HRESULT fault = FaultOf(platform::NetworkStep::Establish); fault != S_OK)
        return fault;
    DWORD status = 0;
    return Establish(info->bDisabled != 0, connection, status);
}

HRESULT ConnMgrEstablishConnectionSync(const CONNMGR_CONNECTIONINFO* info, HANDLE* connection, DWORD,
                                       DWORD* status)
{
    if (!info || !connection || !status || !ForInternet(info))
        return E_INVALIDARG;
    if (const HRESULT fault = FaultOf(platform::NetworkStep::EstablishSync); fault != S_OK)
        return fault;
    HANDLE made = 0;
    const HRESULT result = Establish(info->bDisabled != 0, &made, *status);
    if (result != S_OK)
        return result;
    if (*status != CONNMGR_STATUS_CONNECTED) {
        ConnMgrReleaseConnection(made, 0);
        CloseHandle(made);
        return E_FAIL;
    }
    *connection = made;
    return S_OK;
}

HRESULT ConnMgrConnectionStatus(HANDLE connection, DWORD* status)
{
    DWORD request = 0;
    if (!status || !RequestOf(connection, request, false))
        return E_INVALIDARG;
    if (const HRESULT fault = FaultOf(platform::NetworkStep::Status); fault != S_OK)
        return fault;
    return Network().ConnectionStatus(request, *status) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT ConnMgrReleaseConnection(HANDLE connection, LONG cache)
{
    DWORD request = 0;
    if (!RequestOf(connection, request, false))
        return E_INVALIDARG;
    if (const HRESULT fault = FaultOf(platform::NetworkStep::Release); fault != S_OK)
        return fault;
    RequestOf(connection, request, true);
    return Network().Release(request, cache != 0) == ERROR_SUCCESS ? S_OK : E_FAIL;
}
