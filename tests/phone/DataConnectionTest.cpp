/*
 * Runs DataConnection on a simulated network that can be made to fail at a chosen step.
 * DataConnection keeps a list of connection handles behind static calls; the tests compare its
 * length with the holders the network counts, and read the log file to see which step failed.
 * Switching off, and asking for a path while the communication API is not ready, both wait on the
 * device's clock. Those calls therefore run on a second thread while the test thread moves the
 * clock.
 */
#include "phone/DataConnection.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/NetworkService.h"
#include "support/BoundedThread.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using platform::NetworkStep;

namespace {

class DataConnectionTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // Opening a log file for writing does not create its folder, so the folder is made before
        // anything is logged.
        std::filesystem::create_directories(Host(GetLogFilePath()).parent_path());
    }

    platform::NetworkService& network() { return device().network(); }

    // Asks the network anew at each call, so a result shows the state at that moment only.
    platform::DataConnectionState Data()
    {
        platform::DataConnectionState state;
        EXPECT_EQ(network().DataState(state), ERROR_SUCCESS);
        return state;
    }

    // Returns the whole file, so a text found in it may come from an earlier step of the same
    // test. Each expected message therefore differs from the others in its test.
    std::string Log() const { return ReadHostFile(GetLogFilePath()); }

    // Set (off) beside the test, which moves the clock past its wait.
    void SetOff()
    {
        // Set blocks until the clock moves, so it cannot run on the test thread. The clock may be
        // advanced only once the wait has begun: an earlier advance would not count towards it,
        // and Join would have nothing to wait for but a stuck thread.
        BoundedThread thread([] { DataConnection::Set(DataMode::Off); });
        ASSERT_TRUE(device().clock().AwaitWaiters(1)) << "the wait before the hang-up";
        AdvanceClock(100);
        thread.Join();
    }
};

TEST_F(DataConnectionTest, EstablishingKeepsTheHandleAndAFailureLeavesTheListAsItWas)
{
    DataConnection::ReleaseAll();
    EXPECT_EQ(Data().holders, 0u) << "an empty list releases nothing";

    EXPECT_TRUE(DataConnection::EstablishSync());
    EXPECT_EQ(DataConnection::HandleCount(), 1u);
    EXPECT_TRUE(Data().up);
    EXPECT_EQ(Data().holders, 1u);

    // A failed attempt neither adds a handle nor drops the one already held, so the count stays at
    // 1.
    ASSERT_EQ(network().SetDataAvailable(false), ERROR_SUCCESS);
    EXPECT_FALSE(DataConnection::EstablishSync());
    EXPECT_EQ(DataConnection::HandleCount(), 1u) << "unchanged";
    EXPECT_NE(Log().find("ConnMgrEstablishConnectionSync failed: 0x80004005"), std::string::npos);

    ASSERT_EQ(network().SetDataAvailable(true), ERROR_SUCCESS);
    // Each success adds a handle even while a connection is up, which makes 2; the failure
    // injected next leaves it at 2.
    ASSERT_TRUE(DataConnection::EstablishSync());
    ASSERT_EQ(network().SetFault(NetworkStep::EstablishSync, 0x80070005), ERROR_SUCCESS);
    EXPECT_FALSE(DataConnection::EstablishSync());
    EXPECT_EQ(DataConnection::HandleCount(), 2u) << "unchanged";

    DataConnection::ReleaseAll();
    EXPECT_EQ(DataConnection::HandleCount(), 0u);
    EXPECT_EQ(Data().holders, 0u);
    EXPECT_TRUE(Data().up) << "released with caching";
}

TEST_F(DataConnectionTest, OffReleasesTheHandlesWaitsAndHangsUpThePacketDataConnection)
{
    ASSERT_TRUE(DataConnection::EstablishSync());
    // Finding a packet data connection is what selects the hang-up. Releasing handles alone leaves
    // the connection up, as the test before shows, so Data().up turning false proves that the
    // hang-up took place.
    ASSERT_NE(DataConnection::FindGprsRasConnection(), 0u);
    SetOff();
    EXPECT_EQ(DataConnection::HandleCount(), 0u);
    EXPECT_FALSE(Data().up);
    std::vector<DWORD> released;
    ASSERT_EQ(network().ReleasedAddresses(released), ERROR_SUCCESS);
    EXPECT_TRUE(released.empty());
}

TEST_F(DataConnectionTest, OffReleasesTheAddressesWhenNoPacketDataConnectionIsUp)
{
    // With this number the connection is up but is not a packet data one, so the search returns 0
    // and switching off takes the other branch.
    ASSERT_EQ(network().SetDataNumber(u"5551234"), ERROR_SUCCESS);
    ASSERT_TRUE(DataConnection::EstablishSync());
    EXPECT_EQ(DataConnection::FindGprsRasConnection(), 0u) << "a dial-up connection of another kind";
    SetOff();
    std::vector<DWORD> released;
    ASSERT_EQ(network().ReleasedAddresses(released), ERROR_SUCCESS);
    // The braces make a list of one element with the value 1, not a list of one zero.
    EXPECT_EQ(released, std::vector<DWORD>{1}) << "the packet data adapter's";
    EXPECT_TRUE(Data().up) << "not hung up";
}

TEST_F(DataConnectionTest, EachFailingStepIsLoggedAndCountsAsNo)
{
    struct Case {
        const char* name;
        NetworkStep step;
        const char* logged;
    };
    // The steps IsPathAvailable goes through: it establishes a connection, asks for its status and
    // releases it again.
    const Case cases[] = {
        {.name = "establish",
         .step = NetworkStep::Establish,
         .logged = "ConnMgrEstablishConnection failed: 0x80070005"},
        {.name = "status",
         .step = NetworkStep::Status,
         .logged = "ConnMgrConnectionStatus failed: 0x80070005"},
        {.name = "release",
         .step = NetworkStep::Release,
         .logged = "ConnMgrReleaseConnection failed: 0x80070005"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(network().SetFault(row.step, 0x80070005), ERROR_SUCCESS);
        const bool available = DataConnection::IsPathAvailable();
        // The answer is known before the release, so only the release row expects true; the other
        // two expect false.
        EXPECT_EQ(available, row.step == NetworkStep::Release)
            << "a failed release does not change the answer";
        EXPECT_NE(Log().find(row.logged), std::string::npos);
        // The fault is cleared so that the next row fails at its own step alone.
        ASSERT_EQ(network().SetFault(row.step, ERROR_SUCCESS), ERROR_SUCCESS);
    }

    // A connection must be up, or the search would have no entry whose properties it could fail to
    // read.
    ASSERT_EQ(network().SetDataUp(true), ERROR_SUCCESS);
    ASSERT_EQ(network().SetFault(NetworkStep::RasEntry, 623), ERROR_SUCCESS);
    EXPECT_EQ(DataConnection::FindGprsRasConnection(), 0u);
    EXPECT_NE(Log().find("RasGetEntryProperties error: 623."), std::string::npos);
    // The entry fault is still set, but the enumeration comes first, so its error 610 is the one
    // logged.
    ASSERT_EQ(network().SetFault(NetworkStep::RasEnum, 610), ERROR_SUCCESS);
    EXPECT_EQ(DataConnection::FindGprsRasConnection(), 0u);
    EXPECT_NE(Log().find("RasEnumConnections error: 610."), std::string::npos);
    // Both faults have to go before SetOff: with either one the search returns 0 and no hang-up
    // would be tried.
    ASSERT_EQ(network().SetFault(NetworkStep::RasEnum, ERROR_SUCCESS), ERROR_SUCCESS);
    ASSERT_EQ(network().SetFault(NetworkStep::RasEntry, ERROR_SUCCESS), ERROR_SUCCESS);
    ASSERT_EQ(network().SetFault(NetworkStep::RasHangUp, 6), ERROR_SUCCESS);
    SetOff();
    EXPECT_NE(Log().find("RasHangUp error: 6."), std::string::npos);
    EXPECT_TRUE(Data().up);

    ASSERT_EQ(network().SetFault(NetworkStep::ApiReady, 1), ERROR_SUCCESS);
    // Empty until the thread has stored an answer, so the comparison with false below also fails
    // if none came.
    std::optional<bool> available;
    BoundedThread thread([&] { available = DataConnection::IsPathAvailable(); });
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    AdvanceClock(3000);
    // The thread writes available, so it is joined before the value is read.
    thread.Join();
    EXPECT_EQ(available, false);
    EXPECT_NE(Log().find("Communication api not ready"), std::string::npos);
}

} // namespace
