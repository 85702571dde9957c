#include "platform/sim/sim.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/process.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(SIMRECORDINFO) == kSimRecordInfoSize);

namespace {

class SimObject : public platform::KernelObject {};

bool IsOpen(HSIM sim)
{
    return platform::HandleTable::Instance().Get<SimObject>(sim) != nullptr;
}

// The network's answer to a SIM order; E_FAIL when it has none.
HRESULT Ask(const platform::CallOrder& order, platform::CallOutcome& outcome)
{
    platform::CallOrder given = order;
    given.process = GetCurrentProcessId();
    return platform::Device::Current().telephony().Act(given, outcome) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

} // namespace

HRESULT SimInitialize(DWORD, SIMCALLBACK, DWORD, LPHSIM sim)
{
    if (!sim)
        return E_INVALIDARG;
    *sim = platform::HandleTable::Instance().Add(std::make_shared<SimObject>());
    return S_OK;
}

HRESULT SimDeinitialize(HSIM sim)
{
    if (!IsOpen(sim))
        return E_INVALIDARG;
    platform::HandleTable::Instance().Remove(sim);
    return S_OK;
}

HRESULT SimGetRecordInfo(HSIM sim, DWORD address, LPSIMRECORDINFO info)
{
    if (!IsOpen(sim) || !info || info->cbSize < kSimRecordInfoSize)
        return E_INVALIDARG;
    platform::CallOutcome outcome;
    if (const HRESULT result =
            Ask({.action = platform::CallAction::GetSimRecordInfo, .other = address}, outcome);
        FAILED(result))
        return result;
    info->dwParams =
        SIM_PARAM_RECORDINFO_RECORDTYPE | SIM_PARAM_RECORDINFO_ITEMCOUNT | SIM_PARAM_RECORDINFO_SIZE;
    info->dwRecordType = outcome.value;
    info->dwItemCount = outcome.count;
    info->dwSize = outcome.size;
    return S_OK;
}

HRESULT SimReadRecord(HSIM sim, DWORD address, DWORD recordType, DWORD index, LPBYTE data, DWORD bufferSize,
                      LPDWORD bytesRead)
{
    if (!IsOpen(sim) || !data || bufferSize == 0 || index == 0 || recordType != SIM_RECORDTYPE_LINEAR)
        return E_INVALIDARG;
    platform::CallOutcome outcome;
    if (const HRESULT result =
            Ask({.action = platform::CallAction::ReadSimRecord, .other = address, .value = index}, outcome);
        FAILED(result))
        return result;
    const DWORD copied = std::min(bufferSize, DWORD(outcome.data.size()));
    std::memcpy(data, outcome.data.data(), copied);
    if (bytesRead)
        *bytesRead = copied;
    return S_OK;
}
