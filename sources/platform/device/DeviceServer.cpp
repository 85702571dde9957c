#include "platform/device/DeviceServer.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/RegistryWire.h"
#include "platform/device/wire/WireWriter.h"

#include <thread>

namespace platform {

DeviceServer::DeviceServer(const std::filesystem::path& root) : root_(std::filesystem::absolute(root))
{
    std::error_code error;
    std::filesystem::create_directories(root_ / Device::kStateFolderName, error);
    registry_ = CreateLocalRegistry(root_ / Device::kStateFolderName / "registry");
}

DeviceServer::~DeviceServer() = default;

std::filesystem::path DeviceServer::SocketPath(const std::filesystem::path& root)
{
    return root / Device::kStateFolderName / "device.sock";
}

bool DeviceServer::Listen()
{
    auto listened = wire::FrameListener::Listen(SocketPath(root_));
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
        std::thread([this, socket = std::move(*connection)]() mutable { Serve(std::move(socket)); }).detach();
    }
}

void DeviceServer::Serve(wire::FrameSocket connection)
{
    while (auto request = connection.Receive()) {
        const bool sent = connection.Send(Answer(*request));
        // The stop request's answer goes out before the service ends.
        if (stopping_ && listener_)
            listener_->Shutdown();
        if (!sent)
            return;
    }
}

std::vector<uint8_t> DeviceServer::Answer(std::span<const uint8_t> request)
{
    wire::WireWriter writer;
    if (!request.empty() && request[0] == uint8_t(wire::DeviceServiceId::Registry))
        return wire::AnswerRegistryRequest(*registry_, request.subspan(1));
    if (request.size() == 2 && request[0] == uint8_t(wire::DeviceServiceId::Control) &&
        request[1] == uint8_t(wire::DeviceControlCall::Stop)) {
        stopping_ = true;
        writer.U32(ERROR_SUCCESS);
        return writer.Take();
    }
    writer.U32(ERROR_INVALID_PARAMETER);
    return writer.Take();
}

} // namespace platform
