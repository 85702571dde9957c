/*
 * Connects the process to the device service over local sockets and keeps its requests in step
 * with the pushes it receives. Connect says hello on one socket, attaches a second for pushes and
 * builds the link from both; Start then runs the thread that reads the pushes. Each request
 * borrows a pooled connection, and its answer carries a push count that the caller waits for the
 * thread to reach. The pool lock is never held during socket traffic, so a slow answer blocks only
 * its own caller.
 */
#include "platform/device/DeviceLink.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/wire/ServiceMessage.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<wire::FrameSocket> Attach(const std::filesystem::path& socketPath, DWORD processId,
                                        wire::ConnectionRole role, uint32_t number = 0)
{
    auto connection = wire::FrameSocket::Connect(socketPath);
    if (!connection)
        return std::nullopt;
    wire::WireWriter attach = wire::ServiceMessage(wire::SessionCall::Attach);
    attach.U32(processId).U8(uint8_t(role));
    // The number goes on the wire for the Answers role alone; for other roles the argument is
    // ignored.
    if (role == wire::ConnectionRole::Answers)
        attach.U32(number);
    if (!connection->Send(attach.data()))
        return std::nullopt;
    // A push connection waits for its answer as well: the service counts it
    // for the process only then, and a note sent earlier could be dropped
    // with it when the process ends at once.
    const auto answer = connection->Receive();
    wire::WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    uint32_t status = 0;
    if (!answer || !reader.U32(status) || status != ERROR_SUCCESS)
        return std::nullopt;
    return connection;
}

} // namespace

std::filesystem::path DeviceLink::SocketPath(const std::filesystem::path& root)
{
    return root / Device::kStateFolderName / "device.sock";
}

std::shared_ptr<DeviceLink> DeviceLink::Connect(const std::filesystem::path& root, const ProcessIntro& intro,
                                                std::vector<uint8_t>& welcome)
{
    const std::filesystem::path socketPath = SocketPath(root);
    auto requests = wire::FrameSocket::Connect(socketPath);
    if (!requests)
        return nullptr;
    wire::WireWriter hello = wire::ServiceMessage(wire::SessionCall::Hello);
    hello.U32(intro.hostProcessId).Text(intro.modulePath).Text(intro.commandLine).U32(intro.startedAs);
    if (!requests->Send(hello.data()))
        return nullptr;
    auto answer = requests->Receive();
    if (!answer)
        return nullptr;
    wire::WireReader reader(*answer);
    uint32_t status = 0;
    uint32_t processId = 0;
    if (!reader.U32(status) || status != ERROR_SUCCESS || !reader.U32(processId))
        return nullptr;
    // The 8 bytes skipped are the status and the process id, 4 each, and both reads having
    // succeeded shows they are there. A 20-byte answer leaves 12 bytes of welcome.
    welcome.assign(answer->begin() + 8, answer->end());
    auto pushes = Attach(socketPath, processId, wire::ConnectionRole::Pushes);
    if (!pushes)
        return nullptr;
    return std::make_shared<DeviceLink>(socketPath, processId, std::move(*requests), std::move(*pushes));
}

// pushSocket_ is duplicated from pushes_, so pushes_ must stay declared before it: members are
// initialised in declaration order.
DeviceLink::DeviceLink(std::filesystem::path socketPath, DWORD processId, wire::FrameSocket requests,
                       wire::FrameSocket pushes)
    : socketPath_(std::move(socketPath)), processId_(processId), pushes_(std::move(pushes)),
      pushSocket_(::fcntl(pushes_.descriptor(), F_DUPFD_CLOEXEC, 0))
{
    // The connection that carried the hello becomes the first one in the request pool.
    idle_.push_back(std::move(requests));
}

DeviceLink::~DeviceLink()
{
    // The thread must have ended before the descriptor it duplicates is closed and the handlers it
    // calls are destroyed.
    Stop();
    if (pushSocket_ >= 0)
        ::close(pushSocket_);
}

void DeviceLink::Stop()
{
    // Wakes the reader out of its receive; the service sees the process go
    // once the request connections close with the pool.
    stopping_ = true;
    // Shutdown acts on the socket behind all its duplicates, so the thread's blocked receive ends;
    // closing this descriptor would leave the others open. stopping_ is set first so that the
    // thread does not take this for a lost service.
    if (pushSocket_ >= 0)
        ::shutdown(pushSocket_, SHUT_RDWR);
    if (reader_.joinable())
        reader_.join();
}

std::optional<std::vector<uint8_t>> DeviceLink::Request(std::span<const uint8_t> request)
{
    std::optional<wire::FrameSocket> connection;
    {
        std::lock_guard guard(poolMutex_);
        if (!idle_.empty()) {
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    // With every pooled connection in use a new one is attached, so the pool grows to the largest
    // number of requests in flight at once.
    if (!connection)
        connection = Attach(socketPath_, processId_, wire::ConnectionRole::Requests);
    if (!connection || !connection->Send(request))
        return std::nullopt;
    uint64_t lastOwnPush = 0;
    auto answer = ReceivePlaced(*connection, lastOwnPush);
    // A connection that failed is not pooled again; it goes away with this call.
    if (!answer)
        return std::nullopt;
    {
        std::lock_guard guard(poolMutex_);
        // Given back before the wait below, so another thread can use it while this one waits for
        // pushes.
        idle_.push_back(std::move(*connection));
    }
    AwaitHandled(lastOwnPush);
    return answer;
}

std::optional<std::vector<uint8_t>> DeviceLink::ReceivePlaced(wire::FrameSocket& connection, uint64_t& place)
{
    auto answer = connection.Receive();
    wire::WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    if (!answer || !reader.U64(place))
        return std::nullopt;
    // Strips the 8-byte place, so a 12-byte frame leaves the caller 4 bytes of answer.
    answer->erase(answer->begin(), answer->begin() + sizeof place);
    return answer;
}

std::optional<DeviceLink::AnswerConnection> DeviceLink::LendAnswerConnection()
{
    uint32_t number = 0;
    {
        std::lock_guard guard(poolMutex_);
        if (!idleAnswers_.empty()) {
            AnswerConnection lent = std::move(idleAnswers_.back());
            idleAnswers_.pop_back();
            return lent;
        }
        // Taken under the lock, so two threads attaching at once get different numbers, starting
        // at 1. A failed attach leaves its number unused.
        number = ++lastAnswerNumber_;
    }
    auto connection = Attach(socketPath_, processId_, wire::ConnectionRole::Answers, number);
    if (!connection)
        return std::nullopt;
    return AnswerConnection{.socket = std::move(*connection), .number = number};
}

void DeviceLink::ReturnAnswerConnection(AnswerConnection connection)
{
    std::lock_guard guard(poolMutex_);
    idleAnswers_.push_back(std::move(connection));
}

std::optional<std::vector<uint8_t>> DeviceLink::TakeAnswer(wire::FrameSocket& connection)
{
    uint64_t lastOwnPush = 0;
    auto answer = ReceivePlaced(connection, lastOwnPush);
    // The connection stays with the caller, who hands it back through ReturnAnswerConnection.
    if (answer)
        AwaitHandled(lastOwnPush);
    return answer;
}

void DeviceLink::AwaitHandled(uint64_t place)
{
    std::unique_lock held(handledMutex_);
    // A handler's own request: what it would wait for comes after it.
    if (std::this_thread::get_id() == readerId_)
        return;
    // With 5 pushes handled and place 7, this waits for two more. While no thread is reading,
    // before Start or after the connection ended, it returns at once, since no push would ever be
    // counted.
    handledChanged_.wait(held, [&] { return handled_ >= place || !reading_; });
}

bool DeviceLink::Note(std::span<const uint8_t> note)
{
    // Keeps the notes of two threads from mixing on the one connection.
    std::lock_guard guard(noteMutex_);
    return pushes_.Send(note);
}

void DeviceLink::SetPushHandler(wire::DeviceServiceId service, PushHandler handler)
{
    if (size_t(service) < handlers_.size())
        handlers_[size_t(service)] = std::move(handler);
}

void DeviceLink::Start()
{
    if (reader_.joinable())
        return;
    {
        std::lock_guard held(handledMutex_);
        // Set before the thread exists, so a request made right after Start already waits for its
        // pushes.
        reading_ = true;
    }
    reader_ = std::thread([this] { ReadPushes(); });
}

void DeviceLink::ReadPushes()
{
    // Only this thread receives on the push connection; Note sends on it
    // from other threads, which a stream socket allows.
    {
        std::lock_guard held(handledMutex_);
        readerId_ = std::this_thread::get_id();
    }
    wire::FrameSocket reading(::fcntl(pushSocket_, F_DUPFD_CLOEXEC, 0));
    while (auto push = reading.Receive()) {
        wire::WireReader reader(*push);
        uint8_t service = 0;
        // Reading the service byte leaves the reader at the payload for the handler. The handler
        // runs without handledMutex_, which a request it makes has to take itself.
        if (reader.U8(service) && service < handlers_.size() && handlers_[service])
            handlers_[service](reader);
        std::lock_guard held(handledMutex_);
        // Counted even when no handler took the push; otherwise a request waiting for that place
        // would hang.
        ++handled_;
        handledChanged_.notify_all();
    }
    {
        std::lock_guard held(handledMutex_);
        // Releases the waiters whose pushes can no longer come, before the lost handler runs.
        reading_ = false;
        handledChanged_.notify_all();
    }
    if (!stopping_ && lost_)
        lost_();
}

} // namespace platform
