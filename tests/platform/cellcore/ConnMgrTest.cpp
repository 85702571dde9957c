#include "platform/cellcore/connmgr.h"
#include "platform/base/errors.h"
#include "platform/device/NetworkService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

namespace {

CONNMGR_CONNECTIONINFO InternetRequest(BOOL disabled)
{
    CONNMGR_CONNECTIONINFO info{};
    info.cbSize = kConnMgrConnectionInfoSize;
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.bDisabled = disabled;
    info.guidDestNet = IID_DestNetInternet;
    return info;
}

class ConnMgrTest : public DeviceTest {
protected:
    platform::DataConnectionState Data()
    {
        platform::DataConnectionState state;
        EXPECT_EQ(device().network().DataState(state), ERROR_SUCCESS);
        return state;
    }

    // A real request, established synchronously; 0 when it failed.
    static HANDLE Connect()
    {
        const CONNMGR_CONNECTIONINFO info = InternetRequest(FALSE);
        HANDLE connection = 0;
        DWORD status = 0xdeadbeef;
        if (ConnMgrEstablishConnectionSync(&info, &connection, 30000, &status) != S_OK)
            return 0;
        EXPECT_EQ(status, CONNMGR_STATUS_CONNECTED);
        return connection;
    }
};

TEST_F(ConnMgrTest, TheReadyEventIsSetUnlessTheDeviceSaysTheConnectionManagerIsNotReady)
{
    HANDLE ready = ConnMgrApiReadyEvent();
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);
    CloseHandle(ready);
    ASSERT_EQ(device().network().SetFault(platform::NetworkStep::ApiReady, 1), ERROR_SUCCESS);
    ready = ConnMgrApiReadyEvent();
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_TIMEOUT);
    CloseHandle(ready);
}

TEST_F(ConnMgrTest, ADisabledRequestOnlyTellsWhetherAPathExists)
{
    struct Case {
        const char* name;
        bool available;
        DWORD status;
    };
    const Case cases[] = {
        {.name = "a path", .available = true, .status = CONNMGR_STATUS_CONNECTIONDISABLED},
        {.name = "no path", .available = false, .status = CONNMGR_STATUS_NOPATHTODESTINATION},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(device().network().SetDataAvailable(row.available), ERROR_SUCCESS);
        const CONNMGR_CONNECTIONINFO info = InternetRequest(TRUE);
        HANDLE connection = 0;
        ASSERT_EQ(ConnMgrEstablishConnection(&info, &connection), S_OK);
        EXPECT_EQ(WaitForSingleObject(connection, 400), WAIT_OBJECT_0) << "settled at once";
        DWORD status = 0xdeadbeef;
        EXPECT_EQ(ConnMgrConnectionStatus(connection, &status), S_OK);
        EXPECT_EQ(status, row.status);
        EXPECT_FALSE(Data().up) << "nothing was dialled";
        EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);
        EXPECT_TRUE(CloseHandle(connection));
    }
}

TEST_F(ConnMgrTest, TheConnectionStaysUpWhileARequestHoldsItOrAReleaseCachedIt)
{
    const HANDLE first = Connect();
    const HANDLE second = Connect();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(Data().up);
    EXPECT_EQ(Data().holders, 2u);

    EXPECT_EQ(ConnMgrReleaseConnection(first, 0), S_OK);
    EXPECT_TRUE(Data().up) << "the second still holds it";
    EXPECT_EQ(ConnMgrReleaseConnection(second, 1), S_OK);
    EXPECT_TRUE(Data().up) << "cached";
    EXPECT_TRUE(Data().cached);
    CloseHandle(first);
    CloseHandle(second);

    std::vector<platform::RasConnectionEntry> connections;
    ASSERT_EQ(device().network().RasConnections(connections), ERROR_SUCCESS);
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(device().network().RasHangUp(connections[0].handle), ERROR_SUCCESS);
    EXPECT_FALSE(Data().up);

    const HANDLE third = Connect();
    ASSERT_NE(third, 0u);
    EXPECT_EQ(ConnMgrReleaseConnection(third, 0), S_OK);
    EXPECT_FALSE(Data().up) << "the last holder let it go without caching";
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ConnMgrReleaseConnection(third, 0), E_INVALIDARG) << "released already";
    CloseHandle(third);
}

TEST_F(ConnMgrTest, ASynchronousRequestWithoutAPathFailsAndLeavesNothingBehind)
{
    ASSERT_EQ(device().network().SetDataAvailable(false), ERROR_SUCCESS);
    const CONNMGR_CONNECTIONINFO info = InternetRequest(FALSE);
    HANDLE connection = 0xdeadbeef;
    DWORD status = 0;
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 30000, &status), E_FAIL);
    EXPECT_EQ(connection, 0xdeadbeefu) << "untouched";
    EXPECT_EQ(status, CONNMGR_STATUS_NOPATHTODESTINATION);
    EXPECT_FALSE(Data().up);
    EXPECT_EQ(Data().holders, 0u);
}

TEST_F(ConnMgrTest, RequestsForOtherNetworksOrWithAWrongSizeAndFailingStepsAreRefused)
{
    CONNMGR_CONNECTIONINFO info = InternetRequest(FALSE);
    info.cbSize = 60;
    HANDLE connection = 0;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), E_INVALIDARG);
    info = InternetRequest(FALSE);
    info.guidDestNet.Data1 ^= 1;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), E_INVALIDARG);
    DWORD status = 0;
    EXPECT_EQ(ConnMgrConnectionStatus(0x1234, &status), E_INVALIDARG);

    constexpr HRESULT kFault = HRESULT(0x80070005);
    info = InternetRequest(TRUE);
    ASSERT_EQ(device().network().SetFault(platform::NetworkStep::Establish, DWORD(kFault)), ERROR_SUCCESS);
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), kFault);
    ASSERT_EQ(device().network().SetFault(platform::NetworkStep::Establish, ERROR_SUCCESS), ERROR_SUCCESS);
    ASSERT_EQ(ConnMgrEstablishConnection(&info, &connection), S_OK);
    ASSERT_EQ(device().network().SetFault(platform::NetworkStep::Release, DWORD(kFault)), ERROR_SUCCESS);
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), kFault);
    ASSERT_EQ(device().network().SetFault(platform::NetworkStep::Release, ERROR_SUCCESS), ERROR_SUCCESS);
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK) << "still held after the failed release";
    CloseHandle(connection);
}

} // namespace
