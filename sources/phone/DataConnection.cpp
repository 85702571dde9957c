#include "phone/DataConnection.h"

#include "app/Log.h"
#include "app/Tagged.h"
#include "platform/cellcore/connmgr.h"
#include "platform/iphlpapi/iphlpapi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/ras/ras.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kReadyWaitMs = 3000;
constexpr DWORD kStatusWaitMs = 400;
constexpr DWORD kConnectTimeoutMs = 30000;
constexpr DWORD kHangUpDelayMs = 100;
constexpr DWORD kRasConnectionRoom = 20;
constexpr ULONG kInterfaceInfoSize = 776;

std::mutex g_handlesMutex;
std::vector<HANDLE> g_handles;
platform::ProcessState::Holder g_handlesReset([] { g_handles.clear(); });

CONNMGR_CONNECTIONINFO InternetRequest(bool disabled)
{
    CONNMGR_CONNECTIONINFO info{};
    info.cbSize = kConnMgrConnectionInfoSize;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.bDisabled = disabled ? TRUE : FALSE;
    info.guidDestNet = IID_DestNetInternet;
    return info;
}

bool ConnectionManagerReady()
{
    const HANDLE ready = ConnMgrApiReadyEvent();
    const bool signalled = ready && WaitForSingleObject(ready, kReadyWaitMs) == WAIT_OBJECT_0;
    if (ready)
        CloseHandle(ready);
    if (!signalled)
        WriteLogWarning(u"Communication api not ready");
    return signalled;
}

void ReleaseConnection(HANDLE connection, LONG cache)
{
    if (const HRESULT result = ConnMgrReleaseConnection(connection, cache); result != S_OK)
        WriteLogWarning(u"ConnMgrReleaseConnection failed: 0x%x\n", DWORD(result));
    CloseHandle(connection);
}

bool IsPacketDataNumber(std::u16string_view number)
{
    return number.find(u"~GPRS!") != std::u16string_view::npos || number.starts_with(u'#') ||
           number.starts_with(u'*');
}

} // namespace

namespace DataConnection {

bool IsPathAvailable()
{
    return CatchTagged(u"DC: IPA", false, [&]() -> bool {
        if (!ConnectionManagerReady())
            return false;
        const CONNMGR_CONNECTIONINFO info = InternetRequest(true);
        HANDLE connection = 0;
        if (const HRESULT result = ConnMgrEstablishConnection(&info, &connection); result != S_OK) {
            WriteLogWarning(u"ConnMgrEstablishConnection failed: 0x%x\n", DWORD(result));
            return false;
        }
        bool available = false;
        if (WaitForSingleObject(connection, kStatusWaitMs) == WAIT_OBJECT_0) {
            DWORD status = 0;
            if (const HRESULT result = ConnMgrConnectionStatus(connection, &status); result != S_OK)
                WriteLogWarning(u"ConnMgrConnectionStatus failed: 0x%x\n", DWORD(result));
            else
                available = status == CONNMGR_STATUS_CONNECTIONDISABLED ||
                            status == CONNMGR_STATUS_CONNECTIONCANCELED;
        }
        ReleaseConnection(connection, 0);
        return available;
    });
}

bool EstablishSync()
{
    return CatchTagged(u"DC: ES", false, [&]() -> bool {
        if (!ConnectionManagerReady())
            return false;
        const CONNMGR_CONNECTIONINFO info = InternetRequest(false);
        HANDLE connection = 0;
        DWORD status = 0;
        if (const HRESULT result =
                ConnMgrEstablishConnectionSync(&info, &connection, kConnectTimeoutMs, &status);
            result != S_OK) {
            WriteLogWarning(u"ConnMgrEstablishConnectionSync failed: 0x%x\n", DWORD(result));
            return false;
        }
        if (!connection)
            return false;
        std::lock_guard guard(g_handlesMutex);
        g_handles.push_back(connection);
        return true;
    });
}

void ReleaseAll()
{
    CatchTagged(u"DC: RA", [&] {
        std::vector<HANDLE> handles;
        {
            std::lock_guard guard(g_handlesMutex);
            handles.swap(g_handles);
        }
        for (const HANDLE connection : handles)
            ReleaseConnection(connection, 1);
    });
}

HANDLE FindGprsRasConnection()
{
    return CatchTagged(u"DC: FGR", 0, [&]() -> HANDLE {
        std::vector<RASCONN> connections(kRasConnectionRoom);
        connections[0].dwSize = kRasConnSize;
        DWORD size = kRasConnectionRoom * kRasConnSize;
        DWORD count = 0;
        if (const DWORD result = RasEnumConnections(connections.data(), &size, &count); result != 0) {
            WriteLogWarning(u"RasEnumConnections error: %d.\n", int(result));
            return 0;
        }
        for (DWORD index = 0; index < count && index < kRasConnectionRoom; ++index) {
            RASENTRY entry{};
            entry.dwSize = kRasEntrySize;
            DWORD entrySize = kRasEntrySize;
            if (const DWORD result = RasGetEntryProperties(nullptr, connections[index].szEntryName, &entry,
                                                           &entrySize, nullptr, nullptr);
                result != 0) {
                WriteLogWarning(u"RasGetEntryProperties error: %d.\n", int(result));
                continue;
            }
            if (IsPacketDataNumber(entry.szLocalPhoneNumber))
                return connections[index].hrasconn;
        }
        return 0;
    });
}

void ReleaseIpAddresses()
{
    CatchTagged(u"DC: RIA", [&] {
        ULONG size = kInterfaceInfoSize;
        std::vector<BYTE> buffer(size, 0);
        DWORD result = GetInterfaceInfo(reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data()), &size);
        if (result == ERROR_INSUFFICIENT_BUFFER) {
            buffer.assign(size, 0);
            result = GetInterfaceInfo(reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data()), &size);
        }
        if (result != NO_ERROR)
            return;
        auto* info = reinterpret_cast<PIP_INTERFACE_INFO>(buffer.data());
        IP_ADAPTER_INDEX_MAP* const adapters = info->Adapter;
        for (LONG index = 0; index < info->NumAdapters; ++index)
            IpReleaseAddress(&adapters[index]);
    });
}

void Set(DataMode mode)
{
    CatchTagged(u"DC: S", [&] {
        if (mode == DataMode::On) {
            EstablishSync();
            return;
        }
        if (mode != DataMode::Off)
            return;
        ReleaseAll();
        Sleep(kHangUpDelayMs);
        if (const HANDLE connection = FindGprsRasConnection()) {
            if (const DWORD result = RasHangUp(connection); result != 0)
                WriteLogWarning(u"RasHangUp error: %d.\n", int(result));
        } else {
            ReleaseIpAddresses();
        }
    });
}

size_t HandleCount()
{
    std::lock_guard guard(g_handlesMutex);
    return g_handles.size();
}

} // namespace DataConnection
