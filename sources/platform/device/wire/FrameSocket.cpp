#include "platform/device/wire/FrameSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::wire {

namespace {

std::optional<sockaddr_un> SocketAddress(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

} // namespace

FrameSocket::~FrameSocket()
{
    Close();
}

FrameSocket::FrameSocket(FrameSocket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FrameSocket& FrameSocket::operator=(FrameSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

std::optional<FrameSocket> FrameSocket::Connect(const std::filesystem::path& path)
{
    const auto address = SocketAddress(path);
    if (!address)
        return std::nullopt;
    FrameSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid() ||
        ::connect(socket.descriptor_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return std::nullopt;
    return socket;
}

int FrameSocket::PeerProcess() const
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return 0;
    return credentials.pid;
}

std::optional<std::pair<FrameSocket, FrameSocket>> FrameSocket::Pair()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return std::nullopt;
    return std::pair{FrameSocket(ends[0]), FrameSocket(ends[1])};
}

void FrameSocket::Close()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

std::optional<size_t> FrameSocket::WriteFrame(std::span<const uint8_t> payload, size_t sent, int flags)
{
    const uint32_t size = uint32_t(payload.size());
    uint8_t header[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    const size_t total = sizeof header + payload.size();
    // The length and the payload leave in one call: two would cost a second
    // system call, and the peer a second wake-up, for every frame.
    while (sent < total) {
        iovec pieces[2];
        size_t count = 0;
        if (sent < sizeof header)
            pieces[count++] = {header + sent, sizeof header - sent};
        const size_t into = sent < sizeof header ? 0 : sent - sizeof header;
        if (into < payload.size())
            pieces[count++] = {const_cast<uint8_t*>(payload.data()) + into, payload.size() - into};
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL: a peer that went away must fail the send, not end the
        // process with SIGPIPE.
        const ssize_t written = ::sendmsg(descriptor_, &message, MSG_NOSIGNAL | flags);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (flags & MSG_DONTWAIT) && (errno == EAGAIN || errno == EWOULDBLOCK))
            return sent;
        if (written <= 0)
            return std::nullopt;
        // A full socket takes part of a frame: the rest goes after it.
        sent += size_t(written);
    }
    return sent;
}

std::optional<size_t> FrameSocket::ReadStart(uint8_t* bytes, size_t count)
{
    for (;;) {
        const ssize_t read = ::recv(descriptor_, bytes, count, MSG_DONTWAIT);
        if (read < 0 && errno == EINTR)
            continue;
        // A reader blocked in recv is woken whenever its peer reads what this
        // end wrote (the room to write came back), which on a busy link is
        // a wake-up per frame, each on the way of the frame that follows; a
        // poll for input sleeps through those.
        if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wanted{.fd = descriptor_, .events = POLLIN, .revents = 0};
            if (::poll(&wanted, 1, -1) < 0 && errno != EINTR)
                return std::nullopt;
            continue;
        }
        if (read <= 0)
            return std::nullopt;
        return size_t(read);
    }
}

bool FrameSocket::ReadAll(uint8_t* bytes, size_t count, int limit)
{
    while (count > 0) {
        // The rest of a frame is nearly always there already, written with
        // its start: asking first spares a poll, a system call per piece.
        const ssize_t read = ::recv(descriptor_, bytes, count, limit >= 0 ? MSG_DONTWAIT : 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0 && limit >= 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wanted{.fd = descriptor_, .events = POLLIN, .revents = 0};
            const int ready = ::poll(&wanted, 1, limit);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            continue;
        }
        if (read <= 0)
            return false;
        bytes += read;
        count -= size_t(read);
    }
    return true;
}

bool FrameSocket::Send(std::span<const uint8_t> payload)
{
    return SendRest(payload, 0);
}

std::optional<size_t> FrameSocket::TrySend(std::span<const uint8_t> payload)
{
    if (!valid() || payload.size() > kMaxFrameSize)
        return std::nullopt;
    return WriteFrame(payload, 0, MSG_DONTWAIT);
}

bool FrameSocket::SendRest(std::span<const uint8_t> payload, size_t sent)
{
    if (valid() && payload.size() <= kMaxFrameSize && WriteFrame(payload, sent, 0))
        return true;
    Close();
    return false;
}

std::optional<std::vector<uint8_t>> FrameSocket::Receive(uint32_t maxSize,
                                                         std::chrono::milliseconds stallLimit)
{
    const int limit = stallLimit.count() > 0 ? int(std::min<int64_t>(stallLimit.count(), INT32_MAX)) : -1;
    uint8_t header[4];
    const auto started = valid() ? ReadStart(header, sizeof header) : std::nullopt;
    if (!started || !ReadAll(header + *started, sizeof header - *started, limit)) {
        Close();
        return std::nullopt;
    }
    const uint32_t size = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                          uint32_t(header[3]) << 24;
    if (size > maxSize) {
        Close();
        return std::nullopt;
    }
    // The announced length is only a peer's word: the frame grows as its
    // bytes arrive, doubling at most, so that a peer that sends a length and
    // nothing more costs no more than a first piece.
    constexpr size_t kFirstPiece = 64 * 1024;
    std::vector<uint8_t> payload;
    while (payload.size() < size) {
        const size_t have = payload.size();
        const size_t piece = std::min<size_t>(size - have, std::max(have, kFirstPiece));
        // Exactly: growing by the vector's own rule could take twice the
        // frame.
        payload.reserve(have + piece);
        payload.resize(have + piece);
        if (!ReadAll(payload.data() + have, piece, limit)) {
            Close();
            return std::nullopt;
        }
    }
    return payload;
}

std::optional<FrameListener> FrameListener::Listen(const std::filesystem::path& path)
{
    const auto address = SocketAddress(path);
    if (!address)
        return std::nullopt;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return std::nullopt;
    std::error_code error;
    std::filesystem::remove(path, error);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(descriptor, SOMAXCONN) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FrameListener(descriptor, path);
}

FrameListener::FrameListener(FrameListener&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_))
{
}

FrameListener::~FrameListener()
{
    if (descriptor_ < 0)
        return;
    ::close(descriptor_);
    std::error_code error;
    std::filesystem::remove(path_, error);
}

void FrameListener::Shutdown()
{
    if (descriptor_ >= 0)
        ::shutdown(descriptor_, SHUT_RDWR);
}

std::optional<FrameSocket> FrameListener::Accept()
{
    for (;;) {
        const int descriptor = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor >= 0)
            return FrameSocket(descriptor);
        if (errno != EINTR)
            return std::nullopt;
    }
}

} // namespace platform::wire
