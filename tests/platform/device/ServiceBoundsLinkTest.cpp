#include "support/LinkedDeviceTest.h"

#include "support/BoundedWait.h"

#include "ConnectionClosed.h"
#include "platform/base/errors.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/device/wire/WindowWire.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <vector>

using namespace platform;
using namespace platform::wire;

namespace {

// What the service may hold on top of what it holds idle, whatever its peers
// do. The address sanitizer's red zones and per-thread caches make every
// allocation and thread dearer, so a build with it gets more room.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMemoryBound = 128 * 1024 * 1024;
#else
constexpr size_t kMemoryBound = 64 * 1024 * 1024;
#endif

// A field of /proc/PID/status, in its own unit (kB for sizes).
size_t StatusField(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoul(line.substr(field.size() + 1));
    }
    return 0;
}

// A process's requests over a raw connection: a linked process's answers
// start with the place of its last push, which this channel passes over.
class LinkedChannel : public RequestChannel {
public:
    explicit LinkedChannel(FrameSocket& connection) : connection_(connection) {}

    std::optional<std::vector<uint8_t>> Request(std::span<const uint8_t> request) override
    {
        if (!connection_.Send(request))
            return std::nullopt;
        auto answer = connection_.Receive();
        if (!answer || answer->size() < sizeof(uint64_t))
            return std::nullopt;
        answer->erase(answer->begin(), answer->begin() + sizeof(uint64_t));
        return answer;
    }

private:
    FrameSocket& connection_;
};

// The device service as a separate process, whose memory and threads the
// test reads while raw peers do their worst: it must stay within bounds and
// go on answering.
class ServiceBoundsLinkTest : public LinkedDeviceTest {
protected:
    void SetUp() override
    {
        // Under the address sanitizer, freed memory is held back for a while
        // before it is used again; a short quarantine keeps what is measured
        // the service's own.
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            savedOptions_ = options;
        const std::string options =
            savedOptions_ ? *savedOptions_ + ":quarantine_size_mb=8" : "quarantine_size_mb=8";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        LinkedDeviceTest::SetUp();
        if (savedOptions_)
            setenv("ASAN_OPTIONS", savedOptions_->c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }

    size_t Resident() const { return StatusField(service_.pid(), "VmRSS") * 1024; }
    size_t Threads() const { return StatusField(service_.pid(), "Threads"); }

    // A connection the service serves: one past its bound is closed at once,
    // and a bound freed by peers that went is free only once their threads
    // have ended.
    std::optional<FrameSocket> Connect()
    {
        std::optional<FrameSocket> served;
        AwaitCondition([&] {
            served = FrameSocket::Connect(DeviceLink::SocketPath(root_));
            if (!served)
                return false;
            // No service has this number; any service answers it so.
            const std::vector<uint8_t> probe{0xEE};
            pollfd wanted{.fd = served->descriptor(), .events = POLLIN, .revents = 0};
            return served->Send(probe) && poll(&wanted, 1, 1000) == 1 && served->Receive();
        });
        return served;
    }

    // Says hello on a served connection: the id the service gave, 0 if none.
    DWORD Hello(FrameSocket& connection, const ProcessIntro& intro)
    {
        WireWriter hello = ServiceMessage(SessionCall::Hello);
        hello.U32(intro.hostProcessId).Text(intro.modulePath).Text(intro.commandLine).U32(0);
        if (!connection.Send(hello.data()))
            return 0;
        const auto answer = connection.Receive();
        if (!answer)
            return 0;
        WireReader reader(*answer);
        uint32_t status = 0;
        uint32_t id = 0;
        return reader.U32(status) && status == ERROR_SUCCESS && reader.U32(id) ? id : 0;
    }

    static ProcessIntro LongestIntro()
    {
        return ProcessIntro{.hostProcessId = 1,
                            .modulePath = u"\\" + std::u16string(MAX_PATH - 2, u'm'),
                            .commandLine = std::u16string(kMaxCommandLine - 1, u'c')};
    }

    std::optional<std::string> savedOptions_;
};

} // namespace

TEST_F(ServiceBoundsLinkTest, TheServiceStaysWithinBoundsWhateverItsPeersDo)
{
    const size_t idle = Resident();
    ASSERT_GT(idle, 0u);
    size_t most = idle;
    auto measure = [&] { most = std::max(most, Resident()); };

    {
        SCOPED_TRACE("peers that send a frame's length and stop");
        std::vector<FrameSocket> stalled;
        const uint8_t length[4] = {0, 0, 0, 1};
        const std::vector<uint8_t> start(60 * 1024, 1);
        for (int i = 0; i < 400; ++i) {
            auto connection = FrameSocket::Connect(DeviceLink::SocketPath(root_));
            if (!connection)
                continue;
            ::send(connection->descriptor(), length, sizeof length, MSG_NOSIGNAL | MSG_DONTWAIT);
            ::send(connection->descriptor(), start.data(), start.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            stalled.push_back(std::move(*connection));
        }
        // Connections are taken in turn: once the last is turned away, every
        // one before it has been taken in.
        ASSERT_TRUE(Closed(stalled.back()));
        measure();
        EXPECT_LT(Threads(), 300u) << "a thread for every connection, without bound";
    }
    {
        SCOPED_TRACE("processes with the longest texts, many at once and many after each other");
        std::vector<FrameSocket> linked;
        for (int i = 0; i < 100; ++i) {
            auto connection = Connect();
            ASSERT_TRUE(connection);
            ASSERT_NE(Hello(*connection, LongestIntro()), 0u);
            linked.push_back(std::move(*connection));
        }
        measure();
        linked.clear();
        for (int i = 0; i < 100; ++i) {
            auto connection = Connect();
            ASSERT_TRUE(connection);
            ASSERT_NE(Hello(*connection, LongestIntro()), 0u);
        }
        measure();
        const auto [status, listed] = Devicectl({"ps"});
        EXPECT_EQ(status, 0) << listed;
        EXPECT_NE(listed.find("mmmm"), std::string::npos) << "ended processes are listed too";
    }
    {
        SCOPED_TRACE("a tool that adds windows");
        auto connection = Connect();
        ASSERT_TRUE(connection);
        SocketChannel tool(std::move(*connection));
        for (int i = 0; i < 1000; ++i) {
            WindowRecord record;
            record.className = u"Tool";
            EXPECT_EQ(Invoke<window_calls::Add>(&tool, std::move(record)), 0u);
        }
        const auto [status, listed] = Devicectl({"windows"});
        EXPECT_EQ(status, 0) << listed;
    }
    {
        SCOPED_TRACE("a process that never reads its pushes");
        auto requests = Connect();
        ASSERT_TRUE(requests);
        const DWORD id = Hello(*requests, ProcessIntro{.hostProcessId = 1, .modulePath = u"\\laggard.exe"});
        ASSERT_NE(id, 0u);
        auto pushes = FrameSocket::Connect(DeviceLink::SocketPath(root_));
        ASSERT_TRUE(pushes);
        WireWriter attach = ServiceMessage(SessionCall::Attach);
        attach.U32(id).U8(uint8_t(ConnectionRole::Pushes));
        ASSERT_TRUE(pushes->Send(attach.data()));
        ASSERT_TRUE(pushes->Receive());
        LinkedChannel channel(*requests);
        WindowRecord record;
        record.className = u"Laggard";
        record.parent = Invoke<window_calls::Root>(&channel);
        record.threadId = 4;
        const HWND window = Invoke<window_calls::Add>(&channel, std::move(record));
        ASSERT_NE(window, 0u);
        // Notifications it sends its own window: each comes back as a push
        // it never takes.
        SentMessage sent{.window = window, .message = WM_COPYDATA, .notify = true};
        sent.cargo = MessageCargo::CopyData(1, std::vector<std::byte>(1024 * 1024));
        WireWriter note;
        note.U8(uint8_t(DeviceServiceId::Windows)).U8(uint8_t(WindowNote::Send)).U64(0).U32(0);
        WriteSent(note, sent);
        for (int i = 0; i < 64 && pushes->Send(note.data()); ++i)
            measure();
        EXPECT_TRUE(Closed(*requests)) << "the service cuts it off";
    }

    EXPECT_LT(most - idle, kMemoryBound) << "idle at " << idle << " bytes";
    auto late = Connect();
    ASSERT_TRUE(late) << "the service still serves";
    const auto [status, listed] = Devicectl({"ps"});
    EXPECT_EQ(status, 0) << listed;
}
