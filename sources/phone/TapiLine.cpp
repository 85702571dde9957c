#include "phone/TapiLine.h"

#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "phone/CallList.h"
#include "phone/ShellFunctions.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/tapi/extapi.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kLowApiVersion = 0x00010003;
constexpr DWORD kHighApiVersion = 0x00020000;
constexpr DWORD kLowExtVersion = 0x00010000;
constexpr DWORD kHighExtVersion = 0x00020000;
constexpr DWORD kDevCapsBufferSize = 292;
constexpr DWORD kCallListBufferSize = 536;
constexpr DWORD kCallStatusBufferSize = 56;
constexpr DWORD kCallInfoBufferSize = 868;
constexpr DWORD kMinimumRate = 9600;
// Of the line's media modes only these are asked for when the line opens.
constexpr DWORD kOpenedMediaModes =
    LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_AUTOMATEDVOICE | LINEMEDIAMODE_INTERACTIVEVOICE;
constexpr int kOpenTries = 5;
constexpr DWORD kOpenPauseMs = 2000;

// A hook call a line event asks for, made once the call-list lock is released.
struct HookCall {
    enum class Kind { CallerNumber, Incoming } kind;
    std::u16string number;
    bool show = false;
};
using HookCalls = std::vector<HookCall>;

struct LineState {
    HLINEAPP lineApp = 0;
    HLINE line = 0;
    DWORD deviceId = 0;
    std::atomic<bool> initialised = false;
    bool newCallPending = false;
    HCALL consultCall = 0;
    TapiHooks hooks;
    CRITICAL_SECTION callListLock;
    bool callListLockMade = false;
    CRITICAL_SECTION commandLock;
    bool commandLockMade = false;
};

LineState g_line;
// The locks stay made: a lock is never taken away from under a thread.
platform::ProcessState::Holder g_lineReset([] {
    g_line.lineApp = 0;
    g_line.line = 0;
    g_line.deviceId = 0;
    g_line.initialised = false;
    g_line.newCallPending = false;
    g_line.consultCall = 0;
    g_line.hooks = {};
});

class CallListHeld {
public:
    CallListHeld() { TapiLine::LockCallList(); }
    ~CallListHeld() { TapiLine::UnlockCallList(); }
    CallListHeld(const CallListHeld&) = delete;
    CallListHeld& operator=(const CallListHeld&) = delete;
};

std::u16string UnknownNumber()
{
    return GetLanguageString(StringId::UnknownNumber);
}

// A zero-filled buffer for a variable-size structure, its total size set.
template <typename T> std::vector<BYTE> StructureBuffer(DWORD size)
{
    std::vector<BYTE> buffer(std::max<size_t>(size, sizeof(T)));
    const DWORD total = DWORD(buffer.size());
    std::memcpy(buffer.data(), &total, sizeof total);
    return buffer;
}

template <typename T> T* As(std::vector<BYTE>& buffer)
{
    return reinterpret_cast<T*>(buffer.data());
}

// Reads a variable-size structure into a buffer of size bytes, grown while
// the line needs more: 0 once it fits, else the line's error (a line that asks
// for no more room and still fails gives LINEERR_STRUCTURETOOSMALL).
template <typename T, typename Read> LONG ReadGrowing(std::vector<BYTE>& buffer, DWORD size, Read read)
{
    buffer = StructureBuffer<T>(size);
    while (true) {
        const LONG status = read(As<T>(buffer));
        const DWORD needed = As<T>(buffer)->dwNeededSize;
        if (status == 0 && needed <= buffer.size())
            return 0;
        if ((status != 0 && status != LINEERR_STRUCTURETOOSMALL) || needed <= buffer.size())
            return status;
        buffer = StructureBuffer<T>(needed);
    }
}

std::u16string TextAt(const BYTE* base, DWORD size, DWORD offset)
{
    if (size < sizeof(char16_t))
        return {};
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), base + offset, text.size() * sizeof(char16_t));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

void MakeHookCalls(const HookCalls& calls)
{
    for (const HookCall& call : calls) {
        if (call.kind == HookCall::Kind::CallerNumber) {
            if (g_line.hooks.callerNumber)
                g_line.hooks.callerNumber(call.number);
        } else if (g_line.hooks.incomingCall) {
            g_line.hooks.incomingCall(call.show);
        }
    }
}

// The call's information, grown until it fits; nothing on failure, logged.
bool ReadCallInfo(HCALL call, std::vector<BYTE>& buffer)
{
    try {
        const LONG status = ReadGrowing<LINECALLINFO>(
            buffer, kCallInfoBufferSize, [call](LINECALLINFO* info) { return lineGetCallInfo(call, info); });
        if (status != 0)
            WriteLogWarning(u"lineGetCallInfo failed (0x%x).", DWORD(status));
        return status == 0;
    } catch (const std::bad_alloc&) {
        WriteLogWarning(u"Can't allocate memory for call info.");
        return false;
    }
}

bool GetCallNumber(CallRecord& record)
{
    try {
        std::vector<BYTE> buffer;
        if (!ReadCallInfo(record.hCall, buffer))
            return false;
        const LINECALLINFO* info = As<LINECALLINFO>(buffer);
        if (info->dwMediaMode & LINEMEDIAMODE_VIDEOCALL)
            record.isVideo = true;
        const std::u16string text = record.state == CallState::Offering
                                        ? TextAt(buffer.data(), info->dwCallerIDSize, info->dwCallerIDOffset)
                                        : TextAt(buffer.data(), info->dwCalledIDSize, info->dwCalledIDOffset);
        if (text.empty())
            return false;
        record.number = text;
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: RCI");
        throw;
    }
}

bool IsVoiceCall(HCALL call)
{
    try {
        std::vector<BYTE> buffer;
        if (!ReadCallInfo(call, buffer))
            return false;
        const LINECALLINFO* info = As<LINECALLINFO>(buffer);
        return (info->dwBearerMode & LINEBEARERMODE_VOICE) &&
               (info->dwMediaMode & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_VIDEOCALL));
    } catch (...) {
        WriteLogWarning(u"TL: IVC");
        throw;
    }
}

void RefreshCallNumber(HCALL call, HookCalls& hooks)
{
    try {
        CallList& list = CallList::Instance();
        CallRecord* record = list.Find(call);
        if (!record)
            return;
        const std::u16string unknown = UnknownNumber();
        if (!record->number.empty() && record->number != unknown)
            return;
        GetCallNumber(*record);
        if (record->number.empty() || record->number == unknown)
            return;
        if (record->state == CallState::Offering)
            hooks.push_back({.kind = HookCall::Kind::CallerNumber, .number = record->number});
        list.changed = true;
    } catch (...) {
        WriteLogWarning(u"TL: UCI");
        throw;
    }
}

void DropCall(HCALL call)
{
    if (call == 0)
        return;
    lineSetCallPrivilege(call, LINECALLPRIVILEGE_OWNER);
    const LONG request = lineDrop(call, nullptr, 0);
    if (request < 1)
        WriteLogWarning(u"Call (func %s) failed: 0x%x.", u"LineEvent02", DWORD(request));
}

void EndCallRecord(HCALL call, bool idle, DWORD detail, HookCalls& hooks)
{
    CallList& list = CallList::Instance();
    const int index = list.IndexOf(call);
    if (index < 0) {
        if (g_line.consultCall == call)
            g_line.consultCall = 0;
        else if (!idle)
            list.changed = true;
    } else if (list.records[size_t(index)].isConferenceParent) {
        if (!idle && g_line.consultCall != 0)
            DropCall(g_line.consultCall);
        list.records.erase(list.records.begin() + index);
        list.changed = true;
    } else {
        CallRecord& record = list.records[size_t(index)];
        if (idle && record.IsEnded()) {
            list.changed = true;
        } else {
            const CallState old = record.state;
            record.state = detail == LINEDISCONNECTMODE_BUSY && old != CallState::Offering
                               ? CallState::EndedBusy
                               : CallState::Ended;
            if (FileTimeToU64(record.connectTime) != 0)
                record.duration = U64ToFileTime(GetElapsedFileTime(record.connectTime));
            list.changed = true;
            if (old == CallState::Offering)
                hooks.push_back({.kind = HookCall::Kind::Incoming, .show = false});
        }
    }
    list.ignoredCalls.erase(call);
}

void UpdateCallState(HCALL call, DWORD state, DWORD detail, HookCalls& hooks)
{
    try {
        CallList& list = CallList::Instance();
        CallRecord* record = list.Find(call);
        switch (state) {
        case LINECALLSTATE_IDLE:
        case LINECALLSTATE_DISCONNECTED:
            EndCallRecord(call, state == LINECALLSTATE_IDLE, detail, hooks);
            return;
        case LINECALLSTATE_OFFERING:
            if (record) {
                record->state = CallState::Offering;
                RefreshCallNumber(call, hooks);
                if (record->number.empty())
                    record->number = UnknownNumber();
            }
            hooks.push_back({.kind = HookCall::Kind::Incoming, .show = true});
            return;
        case LINECALLSTATE_DIALTONE:
            return;
        case LINECALLSTATE_DIALING:
            if (record) {
                record->state = CallState::Dialing;
                list.changed = true;
            }
            return;
        case LINECALLSTATE_CONNECTED:
            if (record) {
                if (record->state == CallState::Offering)
                    hooks.push_back({.kind = HookCall::Kind::Incoming, .show = false});
                if (record->state == CallState::Dialing)
                    record->wasDialed = true;
                record->state = CallState::Connected;
                if (FileTimeToU64(record->connectTime) == 0)
                    record->connectTime = GetCurrentFileTime(TimeBase::Utc);
                if (!record->isConferenceParent)
                    list.changed = true;
            }
            return;
        case LINECALLSTATE_PROCEEDING:
            RefreshCallNumber(call, hooks);
            return;
        case LINECALLSTATE_ONHOLD:
            if (record) {
                record->state = CallState::OnHold;
                if (!record->isConferenceParent)
                    list.changed = true;
            }
            return;
        case LINECALLSTATE_CONFERENCED:
            if (record)
                record->state = CallState::Conferenced;
            return;
        case LINECALLSTATE_ONHOLDPENDCONF:
            if (record)
                record->state = CallState::HoldPendingConference;
            return;
        case LINECALLSTATE_ACCEPTED:
        case LINECALLSTATE_RINGBACK:
        case LINECALLSTATE_BUSY:
        case LINECALLSTATE_SPECIALINFO:
        case LINECALLSTATE_ONHOLDPENDTRANSFER:
        case LINECALLSTATE_UNKNOWN:
            WriteLogWarning(u"tapi: Unhandled call state = %08x", state);
            return;
        }
    } catch (...) {
        WriteLogWarning(u"TL: UCS");
        throw;
    }
}

void ReadExistingCalls()
{
    try {
        std::vector<BYTE> buffer;
        try {
            if (ReadGrowing<LINECALLLIST>(buffer, kCallListBufferSize, [](LINECALLLIST* list) {
                    return lineGetNewCalls(g_line.line, 0, LINECALLSELECT_LINE, list);
                }) != 0)
                return;
        } catch (const std::bad_alloc&) {
            WriteLogWarning(u"Can't allocate memory for LINECALLLIST.");
            return;
        }
        const LINECALLLIST* calls = As<LINECALLLIST>(buffer);
        std::vector<HCALL> handles(calls->dwCallsNumEntries);
        if (!handles.empty())
            std::memcpy(handles.data(), buffer.data() + calls->dwCallsOffset, handles.size() * sizeof(HCALL));
        for (const HCALL call : handles) {
            if (call == 0)
                continue;
            std::vector<BYTE> status;
            if (ReadGrowing<LINECALLSTATUS>(status, kCallStatusBufferSize, [call](LINECALLSTATUS* read) {
                    return lineGetCallStatus(call, read);
                }) != 0)
                continue;
            const LINECALLSTATUS* now = As<LINECALLSTATUS>(status);
            if (now->dwCallState == LINECALLSTATE_IDLE || now->dwCallState == LINECALLSTATE_UNKNOWN)
                continue;
            CallListHeld held;
            CallList& list = CallList::Instance();
            // The line announces calls from the moment it opens, and a record
            // may outlive a re-initialisation.
            if (list.IndexOf(call) >= 0 || list.ignoredCalls.contains(call))
                continue;
            if (!IsVoiceCall(call)) {
                list.ignoredCalls.insert(call);
                continue;
            }
            CallRecord record;
            record.hCall = call;
            switch (now->dwCallState) {
            case LINECALLSTATE_OFFERING:
                record.state = CallState::Offering;
                break;
            case LINECALLSTATE_DIALING:
                record.state = CallState::Dialing;
                break;
            case LINECALLSTATE_CONNECTED:
            case LINECALLSTATE_ONHOLD:
                record.state =
                    now->dwCallState == LINECALLSTATE_CONNECTED ? CallState::Connected : CallState::OnHold;
                SystemTimeToFileTime(&now->tStateEntryTime, &record.connectTime);
                GetCallNumber(record);
                list.changed = true;
                break;
            case LINECALLSTATE_CONFERENCED:
                record.state = CallState::Conferenced;
                break;
            case LINECALLSTATE_ONHOLDPENDCONF:
                record.state = CallState::HoldPendingConference;
                record.isConferenceParent = true;
                break;
            case LINECALLSTATE_DISCONNECTED:
                record.state = CallState::Ended;
                break;
            case LINECALLSTATE_BUSY:
                record.state = CallState::EndedBusy;
                break;
            default:
                record.state = CallState::New;
                break;
            }
            list.records.push_back(std::move(record));
        }
    } catch (...) {
        WriteLogWarning(u"TL: GNC");
        throw;
    }
}

bool InitializeLine(DWORD deviceCount)
{
    try {
        DWORD apiVersion = 0;
        DWORD mediaModes = 0;
        DWORD id = 0;
        for (; id < deviceCount; ++id) {
            LINEEXTENSIONID extension{};
            if (lineNegotiateAPIVersion(g_line.lineApp, id, kLowApiVersion, kHighApiVersion, &apiVersion,
                                        &extension) != 0)
                return false;
            std::vector<BYTE> caps;
            try {
                if (ReadGrowing<LINEDEVCAPS>(caps, kDevCapsBufferSize, [&](LINEDEVCAPS* read) {
                        return lineGetDevCaps(g_line.lineApp, id, apiVersion, 0, read);
                    }) != 0) {
                    WriteLogWarning(u"lineGetDevCaps failed.");
                    return false;
                }
            } catch (const std::bad_alloc&) {
                WriteLogWarning(u"Can't allocate memory for LineDevCaps.");
                return false;
            }
            const LINEDEVCAPS* device = As<LINEDEVCAPS>(caps);
            if ((device->dwBearerModes & LINEBEARERMODE_VOICE) && device->dwMaxRate >= kMinimumRate &&
                (device->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE)) {
                mediaModes = device->dwMediaModes;
                break;
            }
        }
        if (g_line.line == 0) {
            DWORD extVersion = 0;
            const LONG negotiated = lineNegotiateExtVersion(g_line.lineApp, id, apiVersion, kLowExtVersion,
                                                            kHighExtVersion, &extVersion);
            if (negotiated != 0) {
                WriteLogWarning(u"lineNegotiateExtVersion failed: error=0x%x", DWORD(negotiated));
                return false;
            }
            for (int tries = 1;; ++tries) {
                const LONG opened = lineOpen(g_line.lineApp, id, &g_line.line, apiVersion, extVersion, 0,
                                             LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR,
                                             mediaModes & kOpenedMediaModes, nullptr);
                if (opened == 0)
                    break;
                g_line.line = 0;
                WriteLogWarning(u"lineOpen failed: error=0x%x (MediaModes=0x%x)", DWORD(opened), mediaModes);
                Sleep(kOpenPauseMs);
                if (tries == kOpenTries) {
                    WriteLogWarning(u"lineOpen failed: All attempt run out");
                    return false;
                }
            }
            g_line.deviceId = id;
            ReadExistingCalls();
        }
        WCHAR modulePath[MAX_PATH] = {};
        GetModuleFileNameW(0, modulePath, MAX_PATH);
        lineSetAppPriority(modulePath, LINEMEDIAMODE_INTERACTIVEVOICE, nullptr, 0, nullptr, 1);
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: IL");
        throw;
    }
}

} // namespace

namespace TapiLine {

bool Initialize(HINSTANCE instance, TapiHooks hooks)
{
    try {
        if (g_line.lineApp != 0) {
            WriteLogWarning(u"LINEERR_NOMULTIPLEINSTANCE");
            return false;
        }
        // The line calls back as soon as it is open, so the locks and hooks
        // it needs are there first.
        if (!g_line.callListLockMade) {
            InitializeCriticalSection(&g_line.callListLock);
            g_line.callListLockMade = true;
        }
        if (!g_line.commandLockMade) {
            InitializeCriticalSection(&g_line.commandLock);
            g_line.commandLockMade = true;
        }
        g_line.hooks = std::move(hooks);
        DWORD deviceCount = 0;
        LONG status = LINEERR_REINIT;
        for (int tries = 0; tries < kReinitTries && status == LINEERR_REINIT; ++tries) {
            if (tries > 0)
                Sleep(kReinitPauseMs);
            status = lineInitialize(&g_line.lineApp, instance, LineCallback, nullptr, &deviceCount);
        }
        if (status != 0) {
            g_line.lineApp = 0;
            WriteLogWarning(u"::lineInitialize failed.");
            Shutdown();
            return false;
        }
        if (!InitializeLine(deviceCount)) {
            WriteLogWarning(u"InitializeLine() failed.");
            Shutdown();
            return false;
        }
        InitShellFunctionSwitching();
        g_line.initialised = true;
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: IN");
        Shutdown();
        return false;
    }
}

void Shutdown()
{
    try {
        if (g_line.initialised) {
            EndShellFunctionSwitching();
            g_line.initialised = false;
        }
        if (g_line.consultCall != 0) {
            DropCall(g_line.consultCall);
            g_line.consultCall = 0;
        }
        if (g_line.lineApp != 0) {
            if (g_line.line != 0 && lineClose(g_line.line) != 0)
                WriteLogWarning(u"lineClose failed.");
            g_line.line = 0;
            if (lineShutdown(g_line.lineApp) != 0)
                WriteLogWarning(u"lineShutdown failed.");
            g_line.lineApp = 0;
        }
        g_line.newCallPending = false;
        if (g_line.callListLockMade) {
            DeleteCriticalSection(&g_line.callListLock);
            g_line.callListLockMade = false;
        }
        if (g_line.commandLockMade) {
            DeleteCriticalSection(&g_line.commandLock);
            g_line.commandLockMade = false;
        }
    } catch (...) {
        WriteLogWarning(u"TL: TM");
    }
}

bool IsInitialised()
{
    return g_line.initialised;
}

HLINE Line()
{
    return g_line.line;
}

namespace {

bool CallListEmpty()
{
    LockCallList();
    const bool empty = CallList::Instance().records.empty();
    UnlockCallList();
    return empty;
}

} // namespace

bool IsCallInProgress(bool checkListFirst)
{
    if (!g_line.line)
        return false;
    if (checkListFirst && CallListEmpty())
        return false;
    DWORD active = 0;
    DWORD onHold = 0;
    DWORD onHoldPending = 0;
    if (lineGetNumberCalls(g_line.line, &active, &onHold, &onHoldPending) != 0 ||
        uint64_t(active) + onHold + onHoldPending < 1)
        return false;
    return !CallListEmpty();
}

bool GenerateDigits(const std::u16string&)
{
    return false;
}

void LockCallList()
{
    if (g_line.callListLockMade)
        EnterCriticalSection(&g_line.callListLock);
}

void UnlockCallList()
{
    if (g_line.callListLockMade)
        LeaveCriticalSection(&g_line.callListLock);
}

void LineCallback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR)
{
    try {
        HookCalls hooks;
        switch (message) {
        case LINE_CALLINFO:
            if (!g_line.initialised)
                return;
            {
                CallListHeld held;
                RefreshCallNumber(device, hooks);
            }
            MakeHookCalls(hooks);
            return;
        case LINE_CALLSTATE: {
            if (!g_line.initialised)
                return;
            bool newCall = false;
            try {
                CallListHeld held;
                UpdateCallState(device, DWORD(param1), DWORD(param2), hooks);
                newCall = std::exchange(g_line.newCallPending, false);
            } catch (...) {
                WriteLogWarning(u"TL: LCB: LCS");
                throw;
            }
            MakeHookCalls(hooks);
            if (newCall && g_line.hooks.callListRefreshed)
                g_line.hooks.callListRefreshed();
            return;
        }
        case LINE_APPNEWCALL:
            try {
                CallListHeld held;
                CallList& list = CallList::Instance();
                const HCALL call = HCALL(param2);
                if (list.IndexOf(call) >= 0 || list.ignoredCalls.contains(call))
                    return;
                if (IsVoiceCall(call)) {
                    CallRecord record;
                    record.hCall = call;
                    record.state = CallState::New;
                    list.records.push_back(std::move(record));
                    list.changed = true;
                    g_line.newCallPending = true;
                } else {
                    list.ignoredCalls.insert(call);
                }
            } catch (...) {
                WriteLogWarning(u"TL: LCB: LAPC");
                throw;
            }
            return;
        }
    } catch (...) {
        WriteLogWarning(u"TL: LCB error");
    }
}

} // namespace TapiLine
