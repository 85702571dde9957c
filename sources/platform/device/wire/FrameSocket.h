// One connection between a process and the device service over a Unix
// stream socket in the device root. Each frame is a u32 length (little
// endian) and that many bytes. A frame longer than the receiver allows, or a
// peer that goes away in the middle of one, fails the receive and leaves the
// connection unusable; nothing is allocated for a length that was refused.
// A receiver may also give up on a peer that stops in the middle of a frame,
// which would otherwise hold its connection for ever.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform::wire {

inline constexpr uint32_t kMaxFrameSize = 16 * 1024 * 1024;

class FrameSocket {
public:
    FrameSocket() = default;
    explicit FrameSocket(int descriptor) : descriptor_(descriptor) {}
    ~FrameSocket();
    FrameSocket(FrameSocket&& other) noexcept;
    FrameSocket& operator=(FrameSocket&& other) noexcept;
    FrameSocket(const FrameSocket&) = delete;
    FrameSocket& operator=(const FrameSocket&) = delete;

    static std::optional<FrameSocket> Connect(const std::filesystem::path& path);
    // Two connected ends, for tests and for a process talking to itself.
    static std::optional<std::pair<FrameSocket, FrameSocket>> Pair();

    bool valid() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    // The host process that connected the other end, as the system vouches
    // for it; 0 when it does not tell.
    int PeerProcess() const;

    bool Send(std::span<const uint8_t> payload);
    // Writes what the socket takes of the frame at once, without waiting: how
    // many of its bytes (length included) went, nothing when the connection
    // failed, which leaves the socket open. SendRest then writes the rest.
    std::optional<size_t> TrySend(std::span<const uint8_t> payload);
    // The frame's bytes from sent on, waiting as long as it takes.
    bool SendRest(std::span<const uint8_t> payload, size_t sent);
    // Waits for a frame as long as it takes to start; once it has, a pause of
    // more than stallLimit between its bytes fails it (zero: no limit).
    std::optional<std::vector<uint8_t>> Receive(uint32_t maxSize = kMaxFrameSize,
                                                std::chrono::milliseconds stallLimit = {});
    void Close();

private:
    // Writes the frame's bytes from sent on, in as few calls as the socket
    // takes them; without waiting (MSG_DONTWAIT in flags) it stops where the
    // socket is full. How many of the frame's bytes have gone; nothing on a
    // failure.
    std::optional<size_t> WriteFrame(std::span<const uint8_t> payload, size_t sent, int flags);
    // Waits as long as it takes for the first of count bytes, and takes
    // what has come of them: how many; nothing when the connection failed.
    std::optional<size_t> ReadStart(uint8_t* bytes, size_t count);
    // limit: how long to wait for each piece, in milliseconds; -1 for ever.
    bool ReadAll(uint8_t* bytes, size_t count, int limit);

    int descriptor_ = -1;
};

// Listens for connections on a socket file; removes the file again when it
// goes.
class FrameListener {
public:
    static std::optional<FrameListener> Listen(const std::filesystem::path& path);
    ~FrameListener();
    FrameListener(FrameListener&& other) noexcept;
    FrameListener& operator=(FrameListener&&) = delete;
    FrameListener(const FrameListener&) = delete;
    FrameListener& operator=(const FrameListener&) = delete;

    std::optional<FrameSocket> Accept();
    // Makes a pending and every later Accept fail, from any thread.
    void Shutdown();
    int descriptor() const { return descriptor_; }

private:
    FrameListener(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path))
    {
    }

    int descriptor_ = -1;
    std::filesystem::path path_;
};

} // namespace platform::wire
