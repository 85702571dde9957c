#include "platform/device/service/DeviceServer.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceLink.h"
#include "platform/device/local/LocalRegistry.h"
#include "platform/device/service/ClockServer.h"
#include "platform/device/service/DeviceBoot.h"
#include "platform/device/service/DeviceDefaults.h"
#include "platform/device/service/InputServer.h"
#include "platform/device/service/MessagingServer.h"
#include "platform/device/service/NetworkServer.h"
#include "platform/device/service/NotificationServer.h"
#include "platform/device/service/ObjectServer.h"
#include "platform/device/service/PimServer.h"
#include "platform/device/service/ProcessServer.h"
#include "platform/device/service/RegistryServer.h"
#include "platform/device/service/ServedProcess.h"
#include "platform/device/service/SimServer.h"
#include "platform/device/service/SoundServer.h"
#include "platform/device/service/TelephonyServer.h"
#include "platform/device/service/WindowServer.h"
#include "platform/device/wire/ControlWire.h"
#include "platform/device/wire/ServiceCalls.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <ranges>
#include <span>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Device process ids: bit 0 clear like every handle of the device, and far
// apart so that an id is never taken for another.
constexpr DWORD kFirstProcessId = 0x00010000;
constexpr DWORD kProcessIdStep = 0x00010000;
constexpr DWORD kLastProcessId = 0xFFFF0000;
constexpr DWORD kProcessIds = (kLastProcessId - kFirstProcessId) / kProcessIdStep + 1;

// The process whose request this thread answers now, and the place of the
// last push that answering has queued for it.
thread_local DWORD t_asking = 0;
thread_local uint64_t t_lastOwnPush = 0;
// Whether the request this thread answers now asks the service to stop, or to
// reset the device, which it does once the answer is out.
thread_local bool t_stopAsked = false;
thread_local bool t_resetAsked = false;

// How often a reset looks whether the device's processes have ended, ending
// again what started meanwhile; and how long it waits for them at most: a
// program that the host cannot end must not keep the device from booting.
constexpr auto kResetRound = std::chrono::milliseconds(10);
constexpr auto kResetLimit = std::chrono::seconds(10);

// An answer to a process led by the place of the last push queued for it
// before the answer (see ConnectionRole::Requests).
std::vector<uint8_t> Placed(uint64_t place, std::span<const uint8_t> payload)
{
    std::vector<uint8_t> framed = wire::WireWriter().U64(place).Take();
    framed.insert(framed.end(), payload.begin(), payload.end());
    return framed;
}

} // namespace

DeviceServer::DeviceServer(const std::filesystem::path& root, const DeviceServerOptions& options)
    : root_(std::filesystem::absolute(root)), maxConnections_(options.maxConnections),
      maxProcessConnections_(options.maxProcessConnections), frameStallLimit_(options.frameStallLimit)
{
    std::error_code error;
    std::filesystem::create_directories(root_ / Device::kStateFolderName, error);
    clock_ = std::make_shared<Clock>(options.clock,
                                     options.startTime ? options.startTime : Device::kDefaultStartTime);
    auto registry =
        std::make_unique<LocalRegistry>(root_ / Device::kStateFolderName / LocalRegistry::kStoreFileName);
    registryRecovery_ = registry->recovery();
    registry_ = std::move(registry);
    if (options.defaults)
        ApplyDeviceDefaults(*registry_, root_);
    controlCalls_.On<wire::control_calls::Stop>([] {
        t_stopAsked = true;
        return DWORD(ERROR_SUCCESS);
    });
    // A device served inside a test keeps only the record the asking
    // process wrote: it has no programs of its own to start again.
    controlCalls_.On<wire::control_calls::SoftReset>([resets = options.resets] {
        t_resetAsked = resets;
        return DWORD(ERROR_SUCCESS);
    });
    AddService(
        wire::DeviceServiceId::Registry,
        std::make_unique<RegistryServer>(*registry_, [this](DWORD processId, std::vector<uint8_t> push) {
            return Push(processId, std::move(push));
        }));
    AddService(wire::DeviceServiceId::Clock, std::make_unique<ClockServer>(*this));
    AddService(wire::DeviceServiceId::Objects, std::make_unique<ObjectServer>(*this));
    // Process handles are objects of the object service.
    AddService(wire::DeviceServiceId::Processes, std::make_unique<ProcessServer>(*this));
    AddService(wire::DeviceServiceId::Notifications, std::make_unique<NotificationServer>(*this));
    AddService(
        wire::DeviceServiceId::Windows,
        std::make_unique<WindowServer>(
            clock_,
            [this](DWORD processId, std::vector<uint8_t> push) { return Push(processId, std::move(push)); },
            [this](const std::vector<uint8_t>& push) {
                for (const DWORD processId : LinkedProcesses())
                    Push(processId, push);
            },
            [this](DWORD processId, uint32_t connection, std::span<const uint8_t> answer) {
                return AnswerOn(processId, connection, answer);
            }));
    AddService(
        wire::DeviceServiceId::Input,
        std::make_unique<InputServer>(*static_cast<WindowServer*>(Service(wire::DeviceServiceId::Windows)),
                                      clock_, root_ / Device::kStateFolderName / DeviceScreen::kFileName,
                                      [this](const std::vector<uint8_t>& push) {
                                          for (const DWORD processId : LinkedProcesses())
                                              Push(processId, push);
                                      }));
    AddService(wire::DeviceServiceId::Telephony, std::make_unique<TelephonyServer>(
                                                     clock_,
                                                     [this](DWORD processId, std::vector<uint8_t> push) {
                                                         return Push(processId, std::move(push));
                                                     },
                                                     registry_.get()));
    AddService(wire::DeviceServiceId::Messaging,
               std::make_unique<MessagingServer>(*registry_, clock_,
                                                 [this](DWORD processId, std::vector<uint8_t> push) {
                                                     return Push(processId, std::move(push));
                                                 }));
    AddService(wire::DeviceServiceId::Network,
               std::make_unique<NetworkServer>(
                   static_cast<WindowServer*>(Service(wire::DeviceServiceId::Windows))->table()));
    AddService(wire::DeviceServiceId::Pim,
               std::make_unique<PimServer>(root_ / Device::kPimVolumeName,
                                           [this](DWORD processId, std::vector<uint8_t> push) {
                                               return Push(processId, std::move(push));
                                           }));
    AddService(wire::DeviceServiceId::Sounds, std::make_unique<SoundServer>(clock_));
    AddService(wire::DeviceServiceId::Sim,
               std::make_unique<SimServer>(root_ / Device::kStateFolderName / LocalSim::kFileName,
                                           [this](DWORD processId, std::vector<uint8_t> push) {
                                               return Push(processId, std::move(push));
                                           }));
    nextProcessId_ = kFirstProcessId;
}

DeviceServer::~DeviceServer()
{
    Stop();
    // Run has returned, so no connection is added while they end.
    for (Connection& connection : connections_) {
        if (connection.thread.joinable())
            connection.thread.join();
    }
    // No connection is left to ask for another reset, and one under way
    // boots nothing once the service stops.
    if (resetThread_.joinable())
        resetThread_.join();
    // A program ends with its device when it loses its link, but one still
    // starting has no link to lose: it would find no service and run on
    // without its device. Nor does a program whose link thread is held up in
    // a handler see the link go. So whatever the service launched ends with
    // it.
    if (auto* processes = static_cast<ProcessServer*>(Service(wire::DeviceServiceId::Processes)))
        processes->KillLaunched();
    // Processes linked without a connection of their own (Link alone) still
    // have writers, which must be gone before the records they would report
    // to.
    std::vector<std::shared_ptr<ServedProcess>> remaining;
    {
        std::lock_guard guard(processesMutex_);
        for (const auto& [id, linked] : processes_)
            remaining.push_back(linked.process);
    }
    for (const auto& process : remaining)
        process->Leave();
    // The services go while the server is whole, the later before the earlier
    // that they use: the processes service tells the ends its reaping sees
    // until it has gone, and an end frees an id here and signals an object.
    for (auto& service : services_ | std::views::reverse)
        service.reset();
}

DeviceServer::RootClaim::~RootClaim()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::optional<DeviceServer::RootClaim> DeviceServer::ClaimRoot(const std::filesystem::path& root)
{
    std::error_code error;
    std::filesystem::create_directories(root / Device::kStateFolderName, error);
    const auto path = root / Device::kStateFolderName / "service.lock";
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return std::nullopt;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return RootClaim(descriptor);
}

void DeviceServer::AddService(wire::DeviceServiceId id, std::unique_ptr<ServerService> service)
{
    if (size_t(id) < services_.size())
        services_[size_t(id)] = std::move(service);
}

ServerService* DeviceServer::Service(wire::DeviceServiceId id) const
{
    return size_t(id) < services_.size() ? services_[size_t(id)].get() : nullptr;
}

bool DeviceServer::Listen()
{
    auto listened = wire::FrameListener::Listen(DeviceLink::SocketPath(root_));
    if (!listened)
        return false;
    listener_.emplace(std::move(*listened));
    return true;
}

void DeviceServer::Run()
{
    while (listener_) {
        auto connection = listener_->Accept();
        if (!connection)
            return;
        std::lock_guard guard(connectionsMutex_);
        ForgetEnded();
        // A connection that came as the service stops would never be ended.
        if (stopping_)
            return;
        if (connections_.size() >= maxConnections_)
            continue;
        const int peer = connection->PeerProcess();
        if (size_t(std::ranges::count(connections_, peer, &Connection::peer)) >= maxProcessConnections_)
            continue;
        // Nor would one that Stop cannot reach; its process finds no service.
        const int descriptor = ::fcntl(connection->descriptor(), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0)
            continue;
        const auto served =
            connections_.emplace(connections_.end(), Connection{.descriptor = descriptor, .peer = peer});
        served->thread = std::thread([this, served, socket = std::move(*connection)]() mutable {
            Serve(std::move(socket));
            std::lock_guard ending(connectionsMutex_);
            ::close(served->descriptor);
            served->ended = true;
        });
    }
}

void DeviceServer::ForgetEnded()
{
    for (auto connection = connections_.begin(); connection != connections_.end();) {
        if (!connection->ended) {
            ++connection;
            continue;
        }
        connection->thread.join();
        connection = connections_.erase(connection);
    }
}

void DeviceServer::Stop()
{
    std::lock_guard guard(connectionsMutex_);
    stopping_ = true;
    if (listener_)
        listener_->Shutdown();
    for (const Connection& connection : connections_) {
        if (!connection.ended)
            ::shutdown(connection.descriptor, SHUT_RDWR);
    }
}

std::shared_ptr<ServedProcess> DeviceServer::Served(DWORD processId) const
{
    std::lock_guard guard(processesMutex_);
    const auto found = processes_.find(processId);
    return found != processes_.end() ? found->second.process : nullptr;
}

bool DeviceServer::Push(DWORD processId, std::vector<uint8_t> push)
{
    const std::shared_ptr<ServedProcess> process = Served(processId);
    if (!process)
        return false;
    const uint64_t place = process->Push(std::move(push));
    if (place != 0 && processId == t_asking)
        t_lastOwnPush = place;
    return place != 0;
}

bool DeviceServer::AnswerOn(DWORD processId, uint32_t connection, std::span<const uint8_t> answer)
{
    const std::shared_ptr<ServedProcess> process = Served(processId);
    if (!process)
        return false;
    std::shared_ptr<wire::FrameSocket> end;
    {
        std::lock_guard guard(answerEndsMutex_);
        const auto found = answerEnds_.find({processId, connection});
        if (found == answerEnds_.end())
            return false;
        end = found->second;
    }
    // What was pushed to the process before the answer is there when its
    // send returns, as when the answer was pushed after it.
    const std::vector<uint8_t> framed = Placed(process->LastPlace(), answer);
    // Without waiting: the sender reads each answer as it waits for it, so
    // only one that stopped reading leaves no room, and it must hold up no
    // receiver's notes; its connection, with a frame cut short, ends.
    const auto written = end->TrySend(framed);
    if (written && *written == framed.size() + sizeof(uint32_t))
        return true;
    ::shutdown(end->descriptor(), SHUT_RDWR);
    return false;
}

std::vector<DWORD> DeviceServer::LinkedProcesses() const
{
    std::lock_guard guard(processesMutex_);
    std::vector<DWORD> ids;
    for (const auto& [id, linked] : processes_)
        ids.push_back(id);
    return ids;
}

uint64_t DeviceServer::RequestsAnswered(DWORD processId) const
{
    std::lock_guard guard(processesMutex_);
    const auto found = processes_.find(processId);
    return found == processes_.end() ? 0 : found->second.requests;
}

DWORD DeviceServer::FreeProcessId()
{
    // Round the ids, so that one is given again as late as can be.
    for (DWORD tried = 0; tried < kProcessIds; ++tried) {
        const DWORD id = nextProcessId_;
        nextProcessId_ = id == kLastProcessId ? kFirstProcessId : id + kProcessIdStep;
        if (!processes_.contains(id) && !reserved_.contains(id) && !leaving_.contains(id))
            return id;
    }
    return 0;
}

DWORD DeviceServer::ReserveProcessId()
{
    std::lock_guard guard(processesMutex_);
    const DWORD id = FreeProcessId();
    if (id != 0)
        reserved_.emplace(id, false);
    return id;
}

void DeviceServer::ReleaseProcessId(DWORD processId)
{
    std::lock_guard guard(processesMutex_);
    reserved_.erase(processId);
}

void DeviceServer::Serve(wire::FrameSocket connection)
{
    DWORD caller = 0;
    std::optional<std::pair<DWORD, uint32_t>> answerEnd;
    while (auto request = connection.Receive(wire::kMaxFrameSize, frameStallLimit_)) {
        std::vector<uint8_t> answer;
        wire::WireReader reader(*request);
        uint8_t service = 0;
        uint8_t call = 0;
        if (caller == 0 && reader.U8(service) && service == uint8_t(wire::DeviceServiceId::Session) &&
            reader.U8(call)) {
            if (call == uint8_t(wire::SessionCall::Hello)) {
                answer = Hello(reader, caller, connection.descriptor());
            } else if (call == uint8_t(wire::SessionCall::Attach)) {
                uint32_t processId = 0;
                uint8_t role = 0;
                uint32_t number = 0;
                if (!reader.U32(processId) || !reader.U8(role) ||
                    (role == uint8_t(wire::ConnectionRole::Answers) &&
                     (!reader.U32(number) || number == 0)) ||
                    !reader.AtEnd() || !Joined(processId, connection.descriptor()))
                    return;
                caller = processId;
                answer = wire::StatusAnswer(ERROR_SUCCESS);
                if (number != 0) {
                    auto end = std::make_shared<wire::FrameSocket>(
                        ::fcntl(connection.descriptor(), F_DUPFD_CLOEXEC, 0));
                    std::lock_guard guard(answerEndsMutex_);
                    if (end->valid() && answerEnds_.try_emplace({caller, number}, std::move(end)).second)
                        answerEnd.emplace(caller, number);
                }
                if (role == uint8_t(wire::ConnectionRole::Pushes)) {
                    // Only now does the push connection count for the
                    // process, which sends no note before this answer: one
                    // that posted and ended at once would otherwise leave
                    // before its notes were read, and they would be lost.
                    if (!connection.Send(answer))
                        return Left(caller, connection.descriptor());
                    return ServePushes(caller, std::move(connection));
                }
            } else {
                answer = wire::StatusAnswer(ERROR_INVALID_PARAMETER);
            }
        } else if (caller == 0) {
            answer = Answer(caller, *request);
        } else {
            answer = AnswerProcess(caller, *request);
        }
        const bool sent = connection.Send(answer);
        // The stop request's answer goes out before the service ends: until
        // then no other thread knows of the stop, so none ends the
        // connection it goes out on.
        if (std::exchange(t_stopAsked, false))
            Stop();
        if (std::exchange(t_resetAsked, false))
            BeginSoftReset();
        if (!sent)
            break;
    }
    if (answerEnd) {
        std::lock_guard guard(answerEndsMutex_);
        answerEnds_.erase(*answerEnd);
    }
    if (caller != 0)
        Left(caller, connection.descriptor());
}

std::vector<uint8_t> DeviceServer::Hello(wire::WireReader& request, DWORD& caller, int connection)
{
    ProcessIntro intro;
    uint32_t startedAs = 0;
    if (!request.U32(intro.hostProcessId) || !request.Text(intro.modulePath) ||
        !request.Text(intro.commandLine) || !request.U32(startedAs) || !request.AtEnd())
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    intro.startedAs = startedAs;
    DWORD id = 0;
    if (const DWORD status = Link(intro, id, connection); status != ERROR_SUCCESS)
        return wire::StatusAnswer(status);
    caller = id;
    wire::WireWriter writer;
    writer.U32(ERROR_SUCCESS).U32(id);
    static_cast<ClockServer*>(Service(wire::DeviceServiceId::Clock))->WriteState(writer);
    return writer.Take();
}

DWORD DeviceServer::Link(const ProcessIntro& intro, DWORD& processId, int connection)
{
    if (const DWORD status = CheckProcessTexts(intro.modulePath, intro.commandLine); status != ERROR_SUCCESS)
        return status;
    DWORD id = 0;
    {
        std::lock_guard guard(processesMutex_);
        // The program the device started claims its id once; it stays
        // reserved until the program ends, linked or not.
        if (const auto reserved = reserved_.find(intro.startedAs);
            reserved != reserved_.end() && !reserved->second) {
            reserved->second = true;
            id = intro.startedAs;
        } else {
            id = FreeProcessId();
        }
        if (id == 0)
            return ERROR_NOT_ENOUGH_MEMORY;
        Linked linked{std::make_shared<ServedProcess>(id, [this, id] { Cut(id); }), 1};
        if (connection >= 0)
            linked.sockets.insert(connection);
        processes_.emplace(id, std::move(linked));
    }
    for (const auto& service : services_) {
        if (service)
            service->ProcessJoined(id, intro);
    }
    processId = id;
    return ERROR_SUCCESS;
}

void DeviceServer::ServePushes(DWORD caller, wire::FrameSocket connection)
{
    const std::shared_ptr<ServedProcess> process = Served(caller);
    if (process && process->AttachPushes(connection)) {
        while (auto note = connection.Receive(wire::kMaxFrameSize, frameStallLimit_))
            Note(caller, *note);
    }
    Left(caller, connection.descriptor());
}

void DeviceServer::Note(DWORD caller, std::span<const uint8_t> note)
{
    wire::WireReader reader(note);
    uint8_t service = 0;
    if (!reader.U8(service))
        return;
    if (ServerService* target = Service(wire::DeviceServiceId(service)))
        target->Note(caller, reader);
}

std::vector<uint8_t> DeviceServer::Answer(DWORD caller, std::span<const uint8_t> request)
{
    wire::WireReader reader(request);
    uint8_t service = 0;
    if (!reader.U8(service))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    // Every service answers through its call table, which turns an answer no
    // frame can carry into ERROR_NOT_ENOUGH_MEMORY.
    if (service == uint8_t(wire::DeviceServiceId::Control))
        return controlCalls_.Answer(caller, reader);
    if (ServerService* target = Service(wire::DeviceServiceId(service)))
        return target->Answer(caller, reader);
    return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

std::vector<uint8_t> DeviceServer::AnswerProcess(DWORD caller, std::span<const uint8_t> request)
{
    // A grant needs no such order: the wait it is for takes it whenever it
    // comes, and waits ask while they hold the clock's lock, which taking a
    // grant needs.
    const bool ordered = request.empty() || request[0] != uint8_t(wire::DeviceServiceId::Objects);
    {
        std::lock_guard guard(processesMutex_);
        if (const auto found = processes_.find(caller); found != processes_.end())
            ++found->second.requests;
    }
    t_asking = ordered ? caller : 0;
    t_lastOwnPush = 0;
    std::vector<uint8_t> payload = Answer(caller, request);
    t_asking = 0;
    // The push's number goes ahead of the answer, which must leave it room.
    if (sizeof t_lastOwnPush + payload.size() > wire::kMaxFrameSize)
        payload = wire::StatusAnswer(ERROR_NOT_ENOUGH_MEMORY);
    return Placed(t_lastOwnPush, payload);
}

bool DeviceServer::Joined(DWORD processId, int connection)
{
    std::lock_guard guard(processesMutex_);
    const auto found = processes_.find(processId);
    if (found == processes_.end())
        return false;
    ++found->second.connections;
    found->second.sockets.insert(connection);
    return true;
}

void DeviceServer::Cut(DWORD processId)
{
    // The sockets stay open until their threads have taken them out of the
    // record, so none of them is another file's by now.
    std::lock_guard guard(processesMutex_);
    if (const auto found = processes_.find(processId); found != processes_.end()) {
        for (const int socket : found->second.sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
}

void DeviceServer::Left(DWORD processId, int connection)
{
    std::shared_ptr<ServedProcess> process;
    {
        std::lock_guard guard(processesMutex_);
        const auto found = processes_.find(processId);
        if (found == processes_.end())
            return;
        found->second.sockets.erase(connection);
        if (--found->second.connections > 0)
            return;
        process = std::move(found->second.process);
        processes_.erase(found);
        leaving_.insert(processId);
    }
    process->Leave();
    for (const auto& service : services_) {
        if (service)
            service->ProcessLeft(processId);
    }
    std::lock_guard guard(processesMutex_);
    leaving_.erase(processId);
}

void DeviceServer::BeginSoftReset()
{
    std::lock_guard guard(connectionsMutex_);
    if (stopping_ || resetting_)
        return;
    // The last reset's thread has cleared resetting_ and is only returning.
    if (resetThread_.joinable())
        resetThread_.join();
    resetting_ = true;
    resetThread_ = std::thread([this] {
        SoftReset();
        std::lock_guard ended(connectionsMutex_);
        resetting_ = false;
    });
}

void DeviceServer::SoftReset()
{
    auto* processes = static_cast<ProcessServer*>(Service(wire::DeviceServiceId::Processes));
    const auto giveUp = std::chrono::steady_clock::now() + kResetLimit;
    // Each round ends again what started since the last one: a notification
    // going off, or a program starting another while it ends.
    while (!stopping_ && ProcessesLeft() && std::chrono::steady_clock::now() < giveUp) {
        if (processes)
            processes->KillLaunched();
        for (const DWORD processId : LinkedProcesses())
            Cut(processId);
        std::this_thread::sleep_for(kResetRound);
    }
    if (stopping_)
        return;
    for (const auto& service : services_) {
        if (service)
            service->DeviceReset();
    }
    BootDevice(*this);
}

bool DeviceServer::ProcessesLeft()
{
    {
        std::lock_guard guard(processesMutex_);
        if (!processes_.empty() || !leaving_.empty())
            return true;
    }
    std::vector<ProcessRecord> records;
    if (auto* processes = static_cast<ProcessServer*>(Service(wire::DeviceServiceId::Processes)))
        processes->List(records);
    return std::ranges::any_of(records, [](const ProcessRecord& record) { return record.running; });
}

} // namespace platform
