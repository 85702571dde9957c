/*
 * Answers a device's pushes on a pool worker that reads the connection until it ends. Replies and
 * the fuzzer's own notes both leave through Note, whose lock keeps two frames from being sent at
 * once. Destruction shuts the socket down first and then waits for the reader and the server.
 */
#include "PushResponder.h"

#include "WorkerPool.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/ProcessWire.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"

#include <sys/socket.h>

using namespace platform;
using namespace platform::wire;

PushResponder::PushResponder(FrameSocket connection, std::shared_future<void> served)
    : connection_(std::move(connection)), served_(std::move(served))
{
    // Started in the body, once the members are constructed, because the job may use the
    // connection and the mutex at once.
    reader_ = WorkerPool::Shared().Run([this] { Read(); });
}

PushResponder::~PushResponder()
{
    ::shutdown(connection_.descriptor(), SHUT_RDWR);
    // The shutdown ends a Receive that is blocked; the job uses this object, so it must finish
    // before the members go.
    reader_.wait();
    served_.wait();
}

void PushResponder::Note(std::span<const uint8_t> note)
{
    std::lock_guard guard(sending_);
    connection_.Send(note);
}

void PushResponder::Read()
{
    while (const auto push = connection_.Receive())
        Respond(*push);
}

void PushResponder::Respond(std::span<const uint8_t> push)
{
    WireReader reader(push);
    uint8_t service = 0;
    uint8_t kind = 0;
    if (!reader.U8(service) || !reader.U8(kind))
        return;
    uint64_t token = 0;
    if (service == uint8_t(DeviceServiceId::Clock) && kind == uint8_t(ClockCall::Follow) &&
        reader.U64(token)) {
        Note(ServiceMessage(ClockCall::Ack).U64(token).data());
    } else if (service == uint8_t(DeviceServiceId::Windows) && kind == uint8_t(WindowPush::Send) &&
               reader.U64(token) && token != 0) {
        Note(ServiceMessage(WindowNote::Answer).U64(token).I64(0).data());
    } else if (service == uint8_t(DeviceServiceId::Processes) && kind == uint8_t(ProcessPush::ReadMemory)) {
        // The fields are read in wire order, and a push cut short gets no answer.
        uint64_t address = 0;
        uint32_t size = 0;
        if (reader.U64(token) && reader.U64(address) && reader.U32(size))
            Note(ServiceMessage(ProcessNote::MemoryRead)
                     .U64(token)
                     .U32(ERROR_SUCCESS)
                     .Bytes(std::vector<uint8_t>(size))
                     .data());
    }
}
