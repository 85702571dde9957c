#include "ServedChannel.h"

#include <gtest/gtest.h>

using namespace platform::wire;

ServedChannel::ServedChannel(DeviceServiceId service, Answer answer)
{
    auto ends = FrameSocket::Pair();
    EXPECT_TRUE(ends);
    if (!ends)
        return;
    channel_ = std::make_shared<SocketChannel>(std::move(ends->first));
    server_ = std::thread([service, answer = std::move(answer), end = std::move(ends->second)]() mutable {
        while (auto request = end.Receive()) {
            WireReader reader(*request);
            uint8_t first = 0;
            EXPECT_TRUE(reader.U8(first) && first == uint8_t(service));
            end.Send(answer(reader));
        }
    });
}

ServedChannel::~ServedChannel()
{
    channel_.reset();
    if (server_.joinable())
        server_.join();
}
