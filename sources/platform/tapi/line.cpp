/*
 * Manages line applications and their open lines, and describes the line devices to them.
 * Functions that take an application and a device id go through Check, which treats the id as an
 * index into Devices(). lineOpen enters a line in the handle table and the LineObject registry,
 * opens it on the network and lists it with its application; CloseLine undoes all four, for
 * lineClose and lineShutdown alike. A negotiated version is not stored, so later calls check the
 * version they are given again.
 */
#include "platform/base/errors.h"
#include "platform/kernel/process.h"
#include "platform/tapi/LineApp.h"
#include "platform/tapi/LineObject.h"
#include "platform/tapi/TapiState.h"
#include "platform/tapi/VarStructure.h"
#include "platform/tapi/tapi.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace platform;
using namespace platform::tapi;

// These constants are what a caller's dwTotalSize is measured against, and the second also sets
// how much lineGetDevCaps clears. A layout that drifts from them stops the build.
static_assert(sizeof(LINEINITIALIZEEXPARAMS) == kLineInitializeExParamsSize);
static_assert(sizeof(LINEDEVCAPS) == kLineDevCapsSize);

namespace {

constexpr DWORD LINEADDRESSMODE_ADDRESSID = 0x00000001;

std::shared_ptr<LineApp> FindLineApp(HLINEAPP handle)
{
    return HandleTable::Instance().Get<LineApp>(handle);
}

// The application is created after both steps that can fail, so a refusal by the network or a
// missing device list leaves no handle behind and the outputs unwritten.
LONG Initialize(LPHLINEAPP lineApp, LINECALLBACK callback, LPDWORD numDevices)
{
    if (!lineApp || !numDevices || !callback)
        return LINEERR_INVALPOINTER;
    CallOutcome outcome;
    const LONG status = FromNetwork(
        Network().Act({.action = CallAction::Initialize, .process = GetCurrentProcessId()}, outcome));
    if (status != 0)
        return status;
    const auto devices = Devices();
    if (!devices)
        return LINEERR_OPERATIONFAILED;
    *lineApp = HandleTable::Instance().Add(LineApp::Create(callback));
    *numDevices = DWORD(devices->size());
    return 0;
}

// The device, once the application and the device id are known good.
LONG Check(HLINEAPP lineApp, DWORD deviceId, LineDeviceInfo& device)
{
    if (!FindLineApp(lineApp))
        return LINEERR_INVALAPPHANDLE;
    const auto devices = Devices();
    if (!devices)
        return LINEERR_OPERATIONFAILED;
    // With two devices, ids 0 and 1 pass and 2 is refused; an empty list refuses every id.
    if (deviceId >= devices->size())
        return LINEERR_BADDEVICEID;
    device = (*devices)[deviceId];
    return 0;
}

// Version 0 asks for no extensions and suits every device. Otherwise the match must be exact: a
// device at version 3 takes 0 and 3, but not 2.
bool IsExtVersion(const LineDeviceInfo& device, DWORD version)
{
    return version == 0 || (device.extensionVersion != 0 && version == device.extensionVersion);
}

// An unknown handle is ignored, so lineShutdown can meet a line that another thread has just
// closed. The local pointer keeps the object alive through the steps below, and the handle itself
// goes last.
void CloseLine(HLINE handle)
{
    const auto line = HandleTable::Instance().Get<LineObject>(handle);
    if (!line)
        return;
    Network().CloseLine(handle);
    LineObject::Unregister(handle);
    // The application may be gone already; then there is no list to take the line from.
    if (const auto app = FindLineApp(line->appHandle()))
        app->RemoveLine(handle);
    HandleTable::Instance().Remove(handle);
}

} // namespace

LONG lineInitialize(LPHLINEAPP lineApp, HINSTANCE, LINECALLBACK callback, LPCWSTR, LPDWORD numDevices)
{
    return Initialize(lineApp, callback, numDevices);
}

LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE, LINECALLBACK callback, LPCWSTR, LPDWORD numDevices,
                      LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params)
{
    if (!apiVersion)
        return LINEERR_INVALPOINTER;
    // Without params the options go unchecked and the call proceeds as the hidden window form
    // does.
    if (params) {
        if (params->dwTotalSize < kLineInitializeExParamsSize)
            return LINEERR_STRUCTURETOOSMALL;
        // The two other known forms are reported as unavailable, while an unknown value, 0
        // included, counts as a bad parameter.
        if (params->dwOptions == LINEINITIALIZEEXOPTION_USEEVENT ||
            params->dwOptions == LINEINITIALIZEEXOPTION_USECOMPLETIONPORT)
            return LINEERR_OPERATIONUNAVAIL;
        if (params->dwOptions != LINEINITIALIZEEXOPTION_USEHIDDENWINDOW)
            return LINEERR_INVALPARAM;
    }
    // Only a version that is too low is refused. One that is too high is lowered to
    // TAPI_CURRENT_VERSION, but not before Initialize has succeeded.
    if (*apiVersion < TAPI_LOWEST_API_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    const LONG status = Initialize(lineApp, callback, numDevices);
    if (status != 0)
        return status;
    *apiVersion = std::min(*apiVersion, TAPI_CURRENT_VERSION);
    if (params)
        params->dwNeededSize = params->dwUsedSize = kLineInitializeExParamsSize;
    return 0;
}

LONG lineShutdown(HLINEAPP lineApp)
{
    // This pointer keeps the application alive after its handle is removed, so that Stop can still
    // be called on it.
    const auto app = FindLineApp(lineApp);
    if (!app)
        return LINEERR_INVALAPPHANDLE;
    // Lines are closed while the application's handle still resolves, because CloseLine looks the
    // application up to take each line off its list.
    for (const HLINE line : app->Lines())
        CloseLine(line);
    // Removed before Stop, so that a lookup made while the application is stopping no longer finds
    // it.
    HandleTable::Instance().Remove(lineApp);
    app->Stop();
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId)
{
    LineDeviceInfo device;
    if (const LONG status = Check(lineApp, deviceId, device); status != 0)
        return status;
    if (!apiVersion || !extensionId)
        return LINEERR_INVALPOINTER;
    // The caller's range must overlap the one from TAPI_LOWEST_API_VERSION to
    // TAPI_CURRENT_VERSION. The answer is the top of the overlap: the caller's high version, or
    // the current one if that is lower.
    if (apiLowVersion > apiHighVersion || apiHighVersion < TAPI_LOWEST_API_VERSION ||
        apiLowVersion > TAPI_CURRENT_VERSION)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    *apiVersion = std::min(apiHighVersion, TAPI_CURRENT_VERSION);
    *extensionId = {};
    return 0;
}

LONG lineNegotiateExtVersion(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extLowVersion,
                             DWORD extHighVersion, LPDWORD extVersion)
{
    LineDeviceInfo device;
    if (const LONG status = Check(lineApp, deviceId, device); status != 0)
        return status;
    if (!IsApiVersion(apiVersion))
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (!extVersion)
        return LINEERR_INVALPOINTER;
    // Tested before the range, so that a range starting at 0 cannot settle on version 0.
    if (device.extensionVersion == 0)
        return LINEERR_OPERATIONUNAVAIL;
    // A device has one extension version, which must lie within both bounds: version 3 fits 1 to 3
    // but not 4 to 9. An inverted range contains nothing and fails here too.
    if (device.extensionVersion < extLowVersion || device.extensionVersion > extHighVersion)
        return LINEERR_INCOMPATIBLEEXTVERSION;
    *extVersion = device.extensionVersion;
    return 0;
}

LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                    LPLINEDEVCAPS devCaps)
{
    LineDeviceInfo device;
    if (const LONG status = Check(lineApp, deviceId, device); status != 0)
        return status;
    if (!IsApiVersion(apiVersion))
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (!IsExtVersion(device, extVersion))
        return LINEERR_INCOMPATIBLEEXTVERSION;
    if (!devCaps)
        return LINEERR_INVALPOINTER;
    if (devCaps->dwTotalSize < kLineDevCapsSize)
        return LINEERR_STRUCTURETOOSMALL;
    // The caller's size has to be put back after the fixed part is cleared.
    const DWORD total = devCaps->dwTotalSize;
    std::memset(devCaps, 0, kLineDevCapsSize);
    devCaps->dwTotalSize = total;
    // Device 0 gets 0x10000 and device 1 gets 0x10001. phoneGetDevCaps counts from 0x20000, which
    // keeps line and phone ids apart.
    devCaps->dwPermanentLineID = 0x10000 + deviceId;
    devCaps->dwStringFormat = STRINGFORMAT_UNICODE;
    devCaps->dwAddressModes = LINEADDRESSMODE_ADDRESSID;
    devCaps->dwNumAddresses = 1;
    devCaps->dwBearerModes = device.bearerModes;
    devCaps->dwMaxRate = device.maxRate;
    devCaps->dwMediaModes = device.mediaModes;
    // For other devices both fields keep the zeros from the memset.
    if (device.carriesCalls) {
        devCaps->dwGenerateDigitModes = LINEDIGITMODE_DTMF;
        devCaps->dwMaxNumActiveCalls = 1;
    }
    // The texts go behind the fixed part, and AddText is handed the size and offset fields that
    // belong to each one.
    VarStructure strings(devCaps, kLineDevCapsSize);
    strings.AddText(devCaps->dwProviderInfoSize, devCaps->dwProviderInfoOffset, device.provider);
    strings.AddText(devCaps->dwLineNameSize, devCaps->dwLineNameOffset, device.name);
    strings.Finish();
    return 0;
}

LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes, LPCVOID callParams)
{
    LineDeviceInfo device;
    if (const LONG status = Check(lineApp, deviceId, device); status != 0)
        return status;
    if (!line)
        return LINEERR_INVALPOINTER;
    if (!IsApiVersion(apiVersion))
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (!IsExtVersion(device, extVersion))
        return LINEERR_INCOMPATIBLEEXTVERSION;
    // NONE must stand alone. NONE by itself leaves roles at 0 and passes, NONE with OWNER is
    // refused, and MONITOR with OWNER passes; a bit outside these three is refused.
    const DWORD roles = privileges & ~LINECALLPRIVILEGE_NONE;
    if (privileges == 0 || (privileges & LINECALLPRIVILEGE_NONE && roles != 0) ||
        (roles & ~(LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER)))
        return LINEERR_INVALPRIVSELECT;
    // Media modes matter to an owner only: at least one must be asked for, and the device must
    // offer each of them. For the other privileges the argument is not looked at.
    if ((privileges & LINECALLPRIVILEGE_OWNER) && (mediaModes == 0 || (mediaModes & ~device.mediaModes)))
        return LINEERR_INVALMEDIAMODE;
    if (callParams)
        return LINEERR_OPERATIONUNAVAIL;
    // Check found the application, but a lineShutdown on another thread may
    // have ended it since.
    const auto app = FindLineApp(lineApp);
    if (!app)
        return LINEERR_INVALAPPHANDLE;
    auto opened = std::make_shared<LineObject>(app, lineApp, deviceId, device, callbackInstance, privileges);
    // The handle has to exist before OpenLine, since both the network and the sink are given it.
    const HLINE handle = HandleTable::Instance().Add(opened);
    LineObject::Register(handle, opened);
    const LONG status =
        FromNetwork(Network().OpenLine(handle, deviceId, LineObject::SinkFor(opened, handle)));
    // Undoes the two entries made above. The application does not list the line yet, and the
    // caller's handle stays unwritten.
    if (status != 0) {
        LineObject::Unregister(handle);
        HandleTable::Instance().Remove(handle);
        return status;
    }
    app->AddLine(handle);
    *line = handle;
    return 0;
}

LONG lineClose(HLINE line)
{
    if (!HandleTable::Instance().Get<LineObject>(line))
        return LINEERR_INVALLINEHANDLE;
    CloseLine(line);
    return 0;
}

LONG lineSetAppPriority(LPCWSTR appFilename, DWORD mediaMode, LPLINEEXTENSIONID extensionId,
                        DWORD requestMode, LPCWSTR extensionName, DWORD priority)
{
    constexpr DWORD LINEREQUESTMODE_MAKECALL = 0x00000001;
    constexpr DWORD LINEREQUESTMODE_MEDIACALL = 0x00000004;
    if (!appFilename || !*appFilename)
        return LINEERR_INVALAPPNAME;
    // The request mode counts only when no media mode is given; otherwise it is recorded
    // unchecked.
    if (mediaMode == 0 && requestMode != LINEREQUESTMODE_MAKECALL && requestMode != LINEREQUESTMODE_MEDIACALL)
        return LINEERR_INVALREQUESTMODE;
    // Exactly one media mode may be named: 0x4 passes, 0x6 has two bits and fails.
    if (mediaMode != 0 && !std::has_single_bit(mediaMode))
        return LINEERR_INVALMEDIAMODE;
    if (priority > 1)
        return LINEERR_INVALPARAM;
    // The extension id and name have no part in the record.
    RecordAppPriority(
        {.appName = appFilename, .mediaMode = mediaMode, .requestMode = requestMode, .priority = priority});
    return 0;
}
