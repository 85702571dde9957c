#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/DeviceOptions.h"
#include "platform/device/service/DeviceServer.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/windows/window.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <poll.h>

namespace {

// Whether the service has ended the connection: its end reads as readable,
// and the receive finds nothing more.
bool Ended(platform::wire::FrameSocket& connection)
{
    pollfd wanted{.fd = connection.descriptor(), .events = POLLIN, .revents = 0};
    const int limit = int(std::chrono::milliseconds(kWaitLimit).count());
    return poll(&wanted, 1, limit) == 1 && !connection.Receive();
}

// A device service that goes while a process is linked to it and a tool's
// connection waits: stopping ends every connection, and the server waits for
// each of its threads before it goes, so that a service may come and go
// within a process. A thread that never ended would fail the test at its
// bound rather than hang it.
class DeviceServerStopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/tolvar-server-stop-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        server_ = std::make_unique<platform::DeviceServer>(
            root_, platform::DeviceServerOptions{.clock = platform::ClockMode::Virtual, .defaults = false});
        ASSERT_TRUE(server_->Listen());
        serving_ = std::make_unique<BoundedThread>([this] { server_->Run(); });
    }

    void TearDown() override
    {
        platform::Device::Stop();
        if (server_)
            server_->Stop();
        serving_.reset();
        server_.reset();
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
    std::unique_ptr<platform::DeviceServer> server_;
    std::unique_ptr<BoundedThread> serving_;
};

} // namespace

TEST_F(DeviceServerStopTest, StoppingEndsEveryConnectionAndTheServerWaitsForItsThreads)
{
    platform::Device& device =
        platform::Device::Start({.root = root_,
                                 .clock = platform::ClockMode::Virtual,
                                 .connection = platform::DeviceConnection::ServiceIfRunning});
    ASSERT_TRUE(device.link());
    platform::RegistryKey key;
    bool created = false;
    ASSERT_EQ(device.registry().CreateKey({u"HKEY_CURRENT_USER", 0}, u"Software", key, created),
              ERROR_SUCCESS);
    auto tool = platform::wire::FrameSocket::Connect(platform::DeviceLink::SocketPath(root_));
    ASSERT_TRUE(tool);
    static int s_messages = 0;
    s_messages = 0;
    const WNDCLASSW windowClass{
        .lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            ++s_messages;
            return DefWindowProcW(window, message, wParam, lParam);
        },
        .lpszClassName = u"Late"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);

    server_->Stop();
    serving_->Join();
    BoundedThread([this] { server_.reset(); }).Join();

    EXPECT_TRUE(Ended(*tool)) << "a connection that was waiting for a request";
    EXPECT_NE(device.registry().CreateKey({u"HKEY_CURRENT_USER", 0}, u"Software", key, created),
              ERROR_SUCCESS)
        << "the process's requests fail once its device service is gone";
    EXPECT_EQ(CreateWindowExW(0, u"Late", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u)
        << "no window comes of a table that cannot be reached";
    EXPECT_EQ(s_messages, 0) << "nor is one created";
    EXPECT_FALSE(std::filesystem::exists(platform::DeviceLink::SocketPath(root_)));
}
