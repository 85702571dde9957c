/*
 * Plays a frame script against a DeviceServer in the same process, one request and one answer at a
 * time. Play hands each frame to Deliver, which opens a connection on first use, adjusts the
 * frame, sends it and lets FollowSession change the connection's role by what the service
 * accepted. The role decides what the next frame there is: a request, a note for the push reader,
 * or nothing. Open runs the server's side on a pool thread and keeps its future, which Close waits
 * for.
 */
#include "FuzzedDevice.h"

#include "SessionFrames.h"
#include "WorkerPool.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ObjectWire.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/SocketChannel.h"
#include "platform/device/wire/WireReader.h"

#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace platform::wire;

namespace {

// The longest an AwaitState waits here, in milliseconds of real time.
constexpr uint32_t kAwaitLimit = 1;

const ProcessIntro kIntro{.modulePath = u"\\Windows\\fuzzed.exe", .commandLine = u"-fuzz"};

// The status and the process id of a Hello's answer; RPC_S_SERVER_UNAVAILABLE
// when it cannot be read.
std::pair<DWORD, DWORD> ReadWelcome(std::span<const uint8_t> answer)
{
    WireReader reader(answer);
    uint32_t status = 0;
    uint32_t id = 0;
    // A success status without an id after it counts as unreadable, while a failure needs no id.
    if (!reader.U32(status) || (status == ERROR_SUCCESS && !reader.U32(id)))
        return {RPC_S_SERVER_UNAVAILABLE, 0};
    return {status, id};
}

// Cuts the limit of an AwaitState request that the service would read.
void BoundAwait(std::vector<uint8_t>& frame)
{
    using Call = object_calls::AwaitState;
    WireReader reader(frame);
    uint8_t service = 0;
    uint8_t call = 0;
    Call::Stored arguments;
    // Any mismatch leaves the frame as it is, so malformed requests still reach the service
    // unchanged. AtEnd matters for the patch below, which counts four bytes back from the end and
    // would hit trailing bytes instead of the limit.
    if (!reader.U8(service) || service != uint8_t(DeviceServiceId::Objects) || !reader.U8(call) ||
        call != uint8_t(ObjectCall::AwaitState) ||
        !detail::ReadArguments<Call>(reader, std::make_index_sequence<std::tuple_size_v<Call::Stored>>(),
                                     arguments) ||
        !reader.AtEnd() || std::get<2>(arguments) <= kAwaitLimit)
        return;
    // The limit is the request's last field.
    for (size_t byte = 0; byte < 4; ++byte)
        frame[frame.size() - 4 + byte] = uint8_t(kAwaitLimit >> (8 * byte));
}

} // namespace

FuzzedDevice::FuzzedDevice(const std::filesystem::path& root)
{
    std::error_code error;
    std::filesystem::remove_all(root, error);
    std::filesystem::create_directories(root, error);
    server_ = std::make_unique<DeviceServer>(
        root, DeviceServerOptions{.clock = ClockMode::Virtual, .defaults = false});
    Connection& requests = connections_[kLinkedRequests];
    requests.requests = Open();
    // Set by hand, because the Hello below goes straight to the socket and not through Deliver,
    // where FollowSession would do it.
    requests.role = Role::Process;
    std::optional<std::vector<uint8_t>> welcome;
    if (requests.requests.socket.Send(HelloFrame(kIntro)))
        welcome = requests.requests.socket.Receive();
    const auto [status, id] =
        welcome ? ReadWelcome(*welcome) : std::pair<DWORD, DWORD>{RPC_S_SERVER_UNAVAILABLE, 0};
    if (status != ERROR_SUCCESS)
        Fail("a fresh device links no process");
    linkedProcess_ = id;
    Connection& pushes = connections_[kLinkedPushes];
    // Attaching needs the process id from the welcome, so it can only follow the Hello.
    pushes.pushes = AttachPushes(id);
    if (!pushes.pushes)
        Fail("a process that just linked up cannot attach its push connection");
    pushes.role = Role::Pushes;
}

FuzzedDevice::~FuzzedDevice()
{
    // The Serve calls use server_ from pool threads, so they must have returned before the members
    // are destroyed.
    for (size_t connection = 0; connection < kConnections; ++connection)
        Close(connection);
}

void FuzzedDevice::Fail(std::string_view what)
{
    // A string_view need not end in a NUL, so its length goes along as the precision.
    std::fprintf(stderr, "device service fuzzing: %.*s\n", int(what.size()), what.data());
    std::abort();
}

void FuzzedDevice::Play(std::span<const uint8_t> input)
{
    for (const ScriptedFrame& scripted : ReadFrameScript(input)) {
        if (scripted.close)
            Close(scripted.connection);
        else
            Deliver(scripted.connection, std::vector<uint8_t>(scripted.frame.begin(), scripted.frame.end()));
    }
}

std::optional<std::vector<uint8_t>> FuzzedDevice::Deliver(size_t number, std::vector<uint8_t> frame)
{
    Connection& connection = connections_[number % kConnections];
    // Only a connection never used before opens here. One that has closed stays closed for the
    // rest of the input, and its frames are dropped below.
    if (connection.role == Role::Unopened) {
        connection.requests = Open();
        connection.role = Role::Tool;
    }
    // The frame is rewritten in place, so FollowSession later reads the same bytes that the
    // service got.
    handles_.ToActual(frame);
    BoundAwait(frame);
    switch (connection.role) {
    case Role::Pushes:
        connection.pushes->Note(frame);
        return std::nullopt;
    case Role::Closed:
    case Role::Unopened:
        return std::nullopt;
    case Role::Tool:
    case Role::Process:
        break;
    }
    std::optional<std::vector<uint8_t>> answer;
    if (connection.requests.socket.Send(frame))
        answer = connection.requests.socket.Receive();
    // Without an answer the connection is finished; Close also waits for its Serve call before the
    // next frame is played.
    if (!answer) {
        Close(number);
        return std::nullopt;
    }
    // A process's answers start with the place of its last own push.
    const size_t least =
        connection.role == Role::Process ? sizeof(uint64_t) + sizeof(uint32_t) : sizeof(uint32_t);
    // A process's answer needs at least 12 bytes, 8 for the place and 4 for the status; a tool's
    // needs 4.
    if (answer->size() < least)
        Fail("a request was answered without a status");
    // This comes after the size check because the answer to a Hello still has a tool's form,
    // although the connection is a process's from then on.
    if (connection.role == Role::Tool)
        FollowSession(connection, frame, *answer);
    return answer;
}

void FuzzedDevice::Close(size_t number)
{
    Connection& connection = connections_[number % kConnections];
    connection.requests.socket.Close();
    // A connection that was never opened has no valid future, and waiting on such a one is
    // undefined.
    if (connection.requests.serving.valid())
        connection.requests.serving.wait();
    connection.pushes.reset();
    // This also holds for a connection not yet opened: a script that closes it first keeps it from
    // ever opening.
    connection.role = Role::Closed;
}

bool FuzzedDevice::StillServes()
{
    // The newcomer is not one of connections_, so it can be tried even when the script has closed
    // them all.
    Served newcomer = Open();
    bool serves = false;
    {
        // A tool's request, then a hello, which a connection may still say.
        SocketChannel channel(std::move(newcomer.socket));
        // It starts as a failure, so that only a stored ERROR_SUCCESS counts as served.
        DWORD status = RPC_S_SERVER_UNAVAILABLE;
        TryInvokeSaying<clock_calls::Get>(status, &channel);
        const auto welcome = channel.Request(HelloFrame(kIntro));
        serves = status == ERROR_SUCCESS && welcome && ReadWelcome(*welcome).first == ERROR_SUCCESS;
    }
    // The channel has taken the socket and is gone by now, which closes our end; waiting inside
    // the block would leave the server with an open connection.
    newcomer.serving.wait();
    return serves;
}

FuzzedDevice::Served FuzzedDevice::Open()
{
    auto ends = FrameSocket::Pair();
    if (!ends)
        Fail("no socket pair for a connection");
    // The shared pointer makes the lambda copyable and keeps the server's end alive until a pool
    // thread runs it.
    auto end = std::make_shared<FrameSocket>(std::move(ends->second));
    return {.socket = std::move(ends->first),
            .serving = WorkerPool::Shared().Run([this, end] { server_->Serve(std::move(*end)); }).share()};
}

std::unique_ptr<PushResponder> FuzzedDevice::AttachPushes(DWORD processId)
{
    Served connection = Open();
    std::optional<std::vector<uint8_t>> answer;
    if (connection.socket.Send(AttachFrame(processId, ConnectionRole::Pushes)))
        answer = connection.socket.Receive();
    // The answer must be exactly a success status; anything else counts as a refusal, and the
    // connection is wound up before returning.
    if (!answer || *answer != StatusAnswer(ERROR_SUCCESS)) {
        connection.socket.Close();
        connection.serving.wait();
        return nullptr;
    }
    return std::make_unique<PushResponder>(std::move(connection.socket), connection.serving);
}

void FuzzedDevice::FollowSession(Connection& connection, std::span<const uint8_t> frame,
                                 std::span<const uint8_t> answer)
{
    WireReader request(frame);
    uint8_t service = 0;
    uint8_t call = 0;
    if (!request.U8(service) || service != uint8_t(DeviceServiceId::Session) || !request.U8(call))
        return;
    if (call == uint8_t(SessionCall::Hello)) {
        // A refused Hello leaves the connection a tool's, free to try again.
        const auto [status, id] = ReadWelcome(answer);
        if (status != ERROR_SUCCESS)
            return;
        connection.role = Role::Process;
        connection.pushes = AttachPushes(id);
        if (!connection.pushes)
            Fail("a process that just linked up cannot attach its push connection");
        return;
    }
    uint32_t processId = 0;
    uint8_t role = 0;
    if (call != uint8_t(SessionCall::Attach) || !request.U32(processId) || !request.U8(role) ||
        std::vector<uint8_t>(answer.begin(), answer.end()) != StatusAnswer(ERROR_SUCCESS))
        return;
    // Attaching for another role makes this connection a process's without a push connection of
    // its own, unlike a Hello, which gets one above.
    if (role != uint8_t(ConnectionRole::Pushes)) {
        connection.role = Role::Process;
        return;
    }
    // Here the fuzzed connection itself becomes the push connection, so its socket moves to a
    // responder and later frames go to Note.
    connection.pushes =
        std::make_unique<PushResponder>(std::move(connection.requests.socket), connection.requests.serving);
    connection.role = Role::Pushes;
}
