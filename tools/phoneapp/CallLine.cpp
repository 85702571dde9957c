/*
 * Opens the cellular line through TAPI and turns its call state events into messages posted to the
 * thread that called Open. Open initialises TAPI, looks for the one device that accepts the
 * cellular extension, opens it and then posts the state of the calls that already exist, by the
 * same Report that the callback uses. Answer and Drop first acquire ownership of the call. The
 * thread id is global to the process, so a later Open redirects the reports.
 */
#include "CallLine.h"

#include "platform/kernel/thread.h"
#include "platform/tapi/extapi.h"

#include <atomic>
#include <vector>

namespace {

// The thread the line reports to; the callback has no other way to know it.
std::atomic<DWORD> g_reportThread = 0;
constexpr DWORD kMaxExistingCalls = 16;
constexpr DWORD kCallStatusBufferSize = 512;

void Report(HCALL call, DWORD state)
{
    PostThreadMessageW(g_reportThread, CallLine::kStateMessage, WPARAM(call), LPARAM(state));
}

} // namespace

bool CallLine::Open()
{
    // Set before TAPI is initialised, as Callback needs it as soon as events can come.
    g_reportThread = GetCurrentThreadId();
    LINEINITIALIZEEXPARAMS params{};
    params.dwTotalSize = kLineInitializeExParamsSize;
    // With this option TAPI delivers its events through a hidden window of this thread, so the
    // callback runs only while the thread dispatches messages.
    params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    DWORD deviceCount = 0;
    DWORD apiVersion = TAPI_CURRENT_VERSION;
    if (lineInitializeEx(&app_, 0, Callback, u"Phone", &deviceCount, &apiVersion, &params) != 0) {
        app_ = 0;
        return false;
    }
    if (!OpenCellularLine(deviceCount)) {
        Close();
        return false;
    }
    ReportExistingCalls();
    return true;
}

void CallLine::Close()
{
    // Shutting down the application handle also closes the line opened under it. The zeroed handle
    // lets Close run again, as it does from the destructor after a failed Open.
    if (app_ != 0)
        lineShutdown(app_);
    app_ = 0;
    line_ = 0;
}

bool CallLine::OpenCellularLine(DWORD deviceCount)
{
    for (DWORD id = 0; id < deviceCount; ++id) {
        DWORD apiVersion = 0;
        LINEEXTENSIONID extension{};
        if (lineNegotiateAPIVersion(app_, id, TAPI_LOWEST_API_VERSION, TAPI_CURRENT_VERSION, &apiVersion,
                                    &extension) != 0)
            continue;
        // Only the cellular line speaks its extension.
        DWORD extVersion = 0;
        if (lineNegotiateExtVersion(app_, id, apiVersion, CELLULAR_EXTENSION_VERSION,
                                    CELLULAR_EXTENSION_VERSION, &extVersion) != 0)
            continue;
        // The first device that accepts the extension decides the result; when it fails to open,
        // no other is tried.
        return lineOpen(app_, id, &line_, apiVersion, extVersion, 0,
                        LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR, LINEMEDIAMODE_INTERACTIVEVOICE,
                        nullptr) == 0;
    }
    return false;
}

void CallLine::ReportExistingCalls()
{
    // TAPI writes the handles behind the fixed part of the structure, so the buffer has extra
    // room, and dwTotalSize has to state its full size before the call. A vector of DWORD gives
    // the alignment the structure needs.
    std::vector<DWORD> list(kLineCallListSize / sizeof(DWORD) + kMaxExistingCalls);
    auto* calls = reinterpret_cast<LINECALLLIST*>(list.data());
    calls->dwTotalSize = DWORD(list.size() * sizeof(DWORD));
    if (lineGetNewCalls(line_, 0, LINECALLSELECT_LINE, calls) != 0)
        return;
    // The offset counts bytes from the start of the structure.
    const auto* handles =
        reinterpret_cast<const HCALL*>(reinterpret_cast<const BYTE*>(calls) + calls->dwCallsOffset);
    for (DWORD i = 0; i < calls->dwCallsNumEntries; ++i) {
        std::vector<DWORD> buffer(kCallStatusBufferSize / sizeof(DWORD));
        auto* status = reinterpret_cast<LINECALLSTATUS*>(buffer.data());
        status->dwTotalSize = kCallStatusBufferSize;
        if (lineGetCallStatus(handles[i], status) == 0)
            Report(handles[i], status->dwCallState);
    }
}

bool CallLine::Own(HCALL call)
{
    return lineSetCallPrivilege(call, LINECALLPRIVILEGE_OWNER) == 0;
}

bool CallLine::Answer(HCALL call)
{
    // lineAnswer is asynchronous and returns a positive request id when it is accepted, a negative
    // error otherwise; lineSetCallPrivilege in Own returns 0 for success.
    return Own(call) && lineAnswer(call, nullptr, 0) > 0;
}

bool CallLine::Drop(HCALL call)
{
    return Own(call) && lineDrop(call, nullptr, 0) > 0;
}

void CallLine::Unmute()
{
    lineSetMuteState(line_, LINEMUTESTATE_UNMUTED);
}

// A new call's state follows its LINE_APPNEWCALL as LINE_CALLSTATE, so the
// state changes alone tell everything.
void CallLine::Callback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR, DWORD_PTR)
{
    // For this message the device argument carries the call's handle and the first parameter its
    // new state.
    if (message == LINE_CALLSTATE)
        Report(HCALL(device), DWORD(param1));
}
