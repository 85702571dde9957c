#include "ServedPeer.h"

#include "support/BoundedWait.h"

#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

using namespace platform;
using namespace platform::wire;

namespace {

std::vector<uint8_t> HelloRequest(const ProcessIntro& intro)
{
    WireWriter hello = ServiceMessage(SessionCall::Hello);
    hello.U32(intro.hostProcessId).Text(intro.modulePath).Text(intro.commandLine).U32(intro.startedAs);
    return hello.Take();
}

// The status and the id of a Hello's answer.
std::pair<DWORD, DWORD> ReadWelcome(const std::optional<std::vector<uint8_t>>& answer)
{
    if (!answer)
        return {RPC_S_SERVER_UNAVAILABLE, 0};
    WireReader reader(*answer);
    uint32_t status = 0;
    uint32_t id = 0;
    if (!reader.U32(status))
        return {RPC_S_SERVER_UNAVAILABLE, 0};
    if (status == ERROR_SUCCESS && !reader.U32(id))
        return {RPC_S_SERVER_UNAVAILABLE, 0};
    return {status, id};
}

} // namespace

ServedPeer::ServedPeer(DeviceServer& server, const ProcessIntro& intro) : server_(server)
{
    auto ends = FrameSocket::Pair();
    if (!ends)
        return;
    requests_ = std::move(ends->first);
    served_.emplace_back(
        [&server, end = std::move(ends->second)]() mutable { server.Serve(std::move(end)); });
    if (requests_.Send(HelloRequest(intro)))
        std::tie(status_, id_) = ReadWelcome(requests_.Receive());
}

ServedPeer::~ServedPeer()
{
    requests_.Close();
    pushes_.Close();
    for (std::thread& thread : served_)
        thread.join();
}

bool ServedPeer::AttachPushes()
{
    auto ends = FrameSocket::Pair();
    if (!ends)
        return false;
    pushes_ = std::move(ends->first);
    served_.emplace_back([this, end = std::move(ends->second)]() mutable { server_.Serve(std::move(end)); });
    WireWriter attach = ServiceMessage(SessionCall::Attach);
    attach.U32(id_).U8(uint8_t(ConnectionRole::Pushes));
    if (!pushes_.Send(attach.data()))
        return false;
    const auto answer = pushes_.Receive();
    return answer && *answer == StatusAnswer(ERROR_SUCCESS);
}

std::optional<std::vector<uint8_t>> ServedPeer::NextPush()
{
    pollfd ready{.fd = pushes_.descriptor(), .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, int(std::chrono::milliseconds(kWaitLimit).count())) != 1)
        return std::nullopt;
    return pushes_.Receive();
}

bool ServedPeer::Note(std::span<const uint8_t> note)
{
    return pushes_.Send(note);
}

std::pair<DWORD, DWORD> ServedPeer::HelloAndLeave(DeviceServer& server, const ProcessIntro& intro)
{
    auto ends = FrameSocket::Pair();
    if (!ends || !ends->first.Send(HelloRequest(intro)))
        return {RPC_S_SERVER_UNAVAILABLE, 0};
    // Closed after the hello, the connection ends once it is answered.
    ::shutdown(ends->first.descriptor(), SHUT_WR);
    server.Serve(std::move(ends->second));
    return ReadWelcome(ends->first.Receive());
}
