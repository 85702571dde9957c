#include "platform/base/errors.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/service/ServedProcess.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceCalls.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include "ConnectionClosed.h"
#include "ConnectionFromAnotherProcess.h"
#include "ServedPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

using namespace platform;
using namespace platform::wire;

namespace {

// A peer's view of what the service does with a connection: it answers a
// request, or it has closed the connection.
bool Answers(FrameSocket& connection)
{
    // No service has this number, so any service answers it with an error.
    const std::vector<uint8_t> request{0xEE};
    if (!connection.Send(request))
        return false;
    pollfd wanted{.fd = connection.descriptor(), .events = POLLIN, .revents = 0};
    const int limit = int(std::chrono::milliseconds(kWaitLimit).count());
    if (poll(&wanted, 1, limit) != 1)
        return false;
    const auto answer = connection.Receive();
    return answer && *answer == StatusAnswer(ERROR_INVALID_PARAMETER);
}

// A device service on its socket inside the test, with small bounds so that
// peers reach them at once.
class ServiceBoundsTest : public ::testing::Test {
protected:
    static constexpr size_t kConnections = 3;
    static constexpr size_t kProcessConnections = 2;
    // Real time, as a stalled peer's is; short, as the test waits it out.
    static constexpr std::chrono::milliseconds kStall{20};

    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-service-bounds-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        server_ = std::make_unique<DeviceServer>(
            root_, DeviceServerOptions{.clock = ClockMode::Virtual,
                                       .defaults = false,
                                       .maxConnections = kConnections,
                                       .maxProcessConnections = kProcessConnections,
                                       .frameStallLimit = kStall});
        ASSERT_TRUE(server_->Listen());
        serving_ = std::make_unique<BoundedThread>([this] { server_->Run(); });
    }

    void TearDown() override
    {
        if (server_)
            server_->Stop();
        serving_.reset();
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    FrameSocket Connect()
    {
        auto connection = FrameSocket::Connect(DeviceLink::SocketPath(root_));
        EXPECT_TRUE(connection);
        return connection ? std::move(*connection) : FrameSocket();
    }

    FrameSocket ConnectFromAnotherProcess()
    {
        auto connection = ::ConnectFromAnotherProcess(DeviceLink::SocketPath(root_));
        EXPECT_TRUE(connection);
        return connection ? std::move(*connection) : FrameSocket();
    }

    std::filesystem::path root_;
    std::unique_ptr<DeviceServer> server_;
    std::unique_ptr<BoundedThread> serving_;
};

} // namespace

TEST_F(ServiceBoundsTest, ConnectionsPastTheBoundAreClosedUntilOneEnds)
{
    std::vector<FrameSocket> held;
    for (size_t i = 0; i < kConnections; ++i)
        held.push_back(ConnectFromAnotherProcess());
    FrameSocket refused = ConnectFromAnotherProcess();
    EXPECT_TRUE(Closed(refused));
    for (FrameSocket& connection : held)
        EXPECT_TRUE(Answers(connection)) << "those within the bound are served";

    held.pop_back();
    // Its thread ends after the close, so a connection may still be turned
    // away for a moment.
    EXPECT_TRUE(AwaitCondition([&] {
        FrameSocket next = Connect();
        return Answers(next);
    }));
}

TEST_F(ServiceBoundsTest, OneProcessGetsNoMoreThanItsShareAndAnotherIsStillServed)
{
    // As many as the whole bound, all idle.
    std::vector<FrameSocket> held;
    for (size_t i = 0; i < kConnections; ++i)
        held.push_back(Connect());
    for (size_t i = 0; i < kConnections; ++i) {
        if (i < kProcessConnections)
            EXPECT_TRUE(Answers(held[i])) << i;
        else
            EXPECT_TRUE(Closed(held[i])) << i;
    }

    FrameSocket other = ConnectFromAnotherProcess();
    EXPECT_TRUE(Answers(other)) << "another program still reaches the device";
}

TEST_F(ServiceBoundsTest, AConnectionThatStallsInTheMiddleOfAFrameIsClosed)
{
    FrameSocket stalled = Connect();
    const uint8_t part[] = {0, 0, 0, 1, 9, 9};
    ASSERT_EQ(::send(stalled.descriptor(), part, sizeof part, MSG_NOSIGNAL), ssize_t(sizeof part));
    FrameSocket idle = Connect();

    EXPECT_TRUE(Closed(stalled));
    EXPECT_TRUE(Answers(idle)) << "waiting between frames is no stall";
}

TEST_F(ServiceBoundsTest, AProcessThatNeverReadsItsPushesIsCutOff)
{
    ServedPeer laggard(*server_, ProcessIntro{.modulePath = u"\\Windows\\laggard.exe"});
    ASSERT_EQ(laggard.status(), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(laggard.AttachPushes());

    // What the service queues, the socket's buffers and a margin for the
    // writer's push in flight: the process must be cut off before.
    const std::vector<uint8_t> push(64 * 1024, 0x42);
    const size_t bound = (ServedProcess::kMaxQueuedBytes + 16 * 1024 * 1024) / push.size();
    size_t taken = 0;
    while (taken < bound && server_->Push(laggard.id(), push))
        ++taken;
    EXPECT_LT(taken, bound);
    EXPECT_TRUE(AwaitCondition([&] {
        const auto linked = server_->LinkedProcesses();
        return std::find(linked.begin(), linked.end(), laggard.id()) == linked.end();
    })) << "it leaves the device, as when it ends";
    EXPECT_FALSE(server_->Push(laggard.id(), push));

    ServedPeer reader(*server_, ProcessIntro{.modulePath = u"\\Windows\\reader.exe"});
    ASSERT_EQ(reader.status(), DWORD(ERROR_SUCCESS));
    ASSERT_TRUE(reader.AttachPushes());
    ASSERT_TRUE(server_->Push(reader.id(), push));
    const auto received = reader.NextPush();
    EXPECT_TRUE(received && *received == push) << "other processes keep theirs";
}
