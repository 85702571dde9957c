// The device service: one process per device root that keeps the state all
// processes of the device share and answers their requests on a Unix socket
// in the device's state folder. Each connection is served by a thread of its
// own; a connection that sends something unreadable gets an error answer or
// is dropped, and never brings the service down. A process links up with a
// Hello and gets a device process id; a push to it is written at once, or
// queued for a thread of its own while the socket is full, so a process that
// stops reading never holds up the service; one that falls too far behind is
// cut off, as if it had ended. It leaves the device when its last connection
// closes. The service serves a bounded number of connections, fewer from any
// one host process, and drops one that stops in the middle of a frame, so
// that idle or stalled peers cannot exhaust it. Stopping the service ends
// every connection, and the server waits for each of its threads before it
// goes, so that a service may come and go within a process. A soft reset,
// which a process asks for, ends every process of the device on a thread of
// its own, as the phone's reset ends its programs, and boots the device
// again (DeviceBoot.h); the registry, the object store and the files stay as
// they are.
#pragma once

#include "platform/device/Clock.h"
#include "platform/device/ProcessIntro.h"
#include "platform/device/RegistryService.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/service/ServerService.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/FrameSocket.h"
#include "platform/device/wire/ServiceCalls.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class ServedProcess;

struct DeviceServerOptions {
    ClockMode clock = ClockMode::Real;
    // UTC start of a virtual clock, 100-ns units since 1601; 0 takes the
    // device's default.
    uint64_t startTime = 0;
    // Whether the device gets its defaults (DeviceDefaults.h) as it starts;
    // a test's device starts without them in either form.
    bool defaults = true;
    // Whether a soft reset that a process asks for ends the device's
    // processes and boots it again, as simdevice's device does.
    bool resets = false;
    // Connections served at once, in all and from any one host process; one
    // more is closed as it comes. A process's share is well under the whole,
    // so that one that holds its connections idle leaves room for the others;
    // the whole, at two descriptors a connection, stays within the 1024 that
    // a host grants a process by default.
    size_t maxConnections = 384;
    size_t maxProcessConnections = 128;
    // How long a peer may pause in the middle of a frame before its
    // connection is dropped.
    std::chrono::milliseconds frameStallLimit{10'000};
};

class DeviceServer {
public:
    explicit DeviceServer(const std::filesystem::path& root, const DeviceServerOptions& options = {});
    ~DeviceServer();

    // Held by the one device service of a root for as long as it runs, so
    // that a second one for the same root refuses to start rather than take
    // the socket from the first.
    class RootClaim {
    public:
        explicit RootClaim(int descriptor) : descriptor_(descriptor) {}
        RootClaim(RootClaim&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
        RootClaim& operator=(RootClaim&&) = delete;
        ~RootClaim();

    private:
        int descriptor_;
    };
    // Nothing when another device service holds the root.
    static std::optional<RootClaim> ClaimRoot(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }
    Clock& clock() { return *clock_; }
    std::shared_ptr<Clock> sharedClock() const { return clock_; }
    RegistryService& registry() { return *registry_; }
    // Whether the registry's store was found damaged as the service started.
    const RegistryRecovery& registryRecovery() const { return registryRecovery_; }

    // Before Listen.
    void AddService(wire::DeviceServiceId id, std::unique_ptr<ServerService> service);
    ServerService* Service(wire::DeviceServiceId id) const;

    bool Listen();
    // Accepts and serves connections until a stop request or a failure of the
    // listening socket.
    void Run();
    // Makes Run return and ends every connection; any thread. The server
    // stops as it goes, once Run has returned.
    void Stop();

    // Queues a push; false when the process is not linked (any more).
    bool Push(DWORD processId, std::vector<uint8_t> push);
    // Writes an answer on the process's Answers connection of that number,
    // after the place of the last push queued for the process, as a request's
    // answer; false when there is no such connection (any more).
    bool AnswerOn(DWORD processId, uint32_t connection, std::span<const uint8_t> answer);
    // The processes linked now.
    std::vector<DWORD> LinkedProcesses() const;
    // How many requests the service has answered for the process since it
    // linked; 0 for one not linked.
    uint64_t RequestsAnswered(DWORD processId) const;
    // An id for a process the device is about to start, which its Hello
    // claims; 0 when every id is held. No id is given while a process holds
    // it, linked or reserved, and none is 0.
    DWORD ReserveProcessId();
    // The process it was reserved for has ended, or never started.
    void ReleaseProcessId(DWORD processId);

    // Serves one connection until it closes; Run serves each on a thread of
    // its own.
    void Serve(wire::FrameSocket connection);
    // What a Hello does: links the process as one connection of it (the
    // socket by which it may be cut off, if any) and gives its id, or
    // refuses it (ERROR_FILENAME_EXCED_RANGE for texts longer than the
    // platform allows, ERROR_NOT_ENOUGH_MEMORY when no id is free).
    DWORD Link(const ProcessIntro& intro, DWORD& processId, int connection = -1);
    // A connection of the process closed; the last one makes it leave.
    void Left(DWORD processId, int connection = -1);

    // Answers one request frame of caller: its first byte names the service.
    // An answer longer than a frame is ERROR_NOT_ENOUGH_MEMORY.
    std::vector<uint8_t> Answer(DWORD caller, std::span<const uint8_t> request);

private:
    // A connection being served, and a duplicate of its socket by which Stop
    // ends it whatever its thread has done with its own descriptor.
    struct Connection {
        std::thread thread;
        int descriptor = -1;
        // The host process at the other end, whose connections count
        // against its bound.
        int peer = 0;
        bool ended = false;
    };

    // Joins the threads of connections that have ended; connectionsMutex_
    // held.
    void ForgetEnded();
    // Answer's answer to a linked process, after the place of the last push
    // that answering queued for the process (see ConnectionRole::Requests).
    std::vector<uint8_t> AnswerProcess(DWORD caller, std::span<const uint8_t> request);
    // The linked process; null when it is not linked (any more).
    std::shared_ptr<ServedProcess> Served(DWORD processId) const;
    // Under processesMutex_.
    DWORD FreeProcessId();
    std::vector<uint8_t> Hello(wire::WireReader& request, DWORD& caller, int connection);
    void ServePushes(DWORD caller, wire::FrameSocket connection);
    void Note(DWORD caller, std::span<const uint8_t> note);
    // Counts the connections of a process.
    bool Joined(DWORD processId, int connection);
    // Ends every connection of a process that fell behind its pushes; each
    // one's thread then sees it leave, as when it ends.
    void Cut(DWORD processId);
    // A soft reset asked by a request: on the reset thread, unless one is
    // under way, which then covers this one as well.
    void BeginSoftReset();
    // Resets the device on the reset thread: ends every process, as when the
    // service stops (a program the device started ends, one that linked on
    // its own loses the device), waits for their ends, lets the services drop
    // what a reset drops, then boots. Nothing boots once the service stops.
    void SoftReset();
    // The processes that have yet to end for the reset.
    bool ProcessesLeft();

    std::filesystem::path root_;
    const size_t maxConnections_;
    const size_t maxProcessConnections_;
    const std::chrono::milliseconds frameStallLimit_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<RegistryService> registry_;
    RegistryRecovery registryRecovery_;
    std::array<std::unique_ptr<ServerService>, size_t(wire::kLastDeviceService) + 1> services_;
    // The calls on the device itself.
    wire::CallTable controlCalls_;
    std::optional<wire::FrameListener> listener_;
    std::atomic<bool> stopping_ = false;
    std::mutex connectionsMutex_;
    std::list<Connection> connections_;
    // Under connectionsMutex_: the thread of the latest reset, and whether it
    // still runs.
    std::thread resetThread_;
    bool resetting_ = false;

    mutable std::mutex processesMutex_;
    struct Linked {
        std::shared_ptr<ServedProcess> process;
        size_t connections = 0;
        // The sockets of those connections that Cut can end.
        std::set<int> sockets;
        uint64_t requests = 0;
    };
    std::map<DWORD, Linked> processes_;
    // The Answers connections by process and number: a duplicate of each
    // socket, so that an answer written as the connection closes reaches no
    // other.
    std::mutex answerEndsMutex_;
    std::map<std::pair<DWORD, uint32_t>, std::shared_ptr<wire::FrameSocket>> answerEnds_;
    DWORD nextProcessId_ = 0;
    // The ids of processes the device started, held until they end, even
    // while they are not linked; true once the process's Hello claimed it.
    std::map<DWORD, bool> reserved_;
    // Processes gone from processes_ whose leaving the services have yet to
    // take in: their ids are not free yet.
    std::set<DWORD> leaving_;
};

} // namespace platform
