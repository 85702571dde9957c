#include "platform/device/service/ServedProcess.h"
#include "platform/device/wire/FrameSocket.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

namespace {

using platform::wire::FrameSocket;

class ServedProcessTest : public DeviceTest {
protected:
    static size_t OpenDescriptors()
    {
        return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                    std::filesystem::directory_iterator()));
    }
};

TEST_F(ServedProcessTest, ASecondPushConnectionIsRefusedEvenOnceTheFirstHasFailed)
{
    platform::ServedProcess process(0x10000, {});
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    ASSERT_TRUE(process.AttachPushes(ends->first));
    ends->first.Close();
    // The process goes away without leaving yet: its next push fails, and the
    // writer closes the socket it wrote on.
    ends->second.Close();
    const size_t open = OpenDescriptors();
    ASSERT_NE(process.Push({1, 2, 3}), 0u);
    ASSERT_TRUE(AwaitCondition([&] { return OpenDescriptors() < open; }));

    auto second = FrameSocket::Pair();
    ASSERT_TRUE(second);
    EXPECT_FALSE(process.AttachPushes(second->first));
}

TEST_F(ServedProcessTest, APushTheSocketTakesOnlyInPartArrivesWholeAndAheadOfThoseAfterIt)
{
    platform::ServedProcess process(0x10000, {});
    auto ends = FrameSocket::Pair();
    ASSERT_TRUE(ends);
    ASSERT_TRUE(process.AttachPushes(ends->first));
    // Far more than a socket's buffer: the pusher writes what it takes, and
    // the writer the rest, before anything pushed after it.
    std::vector<std::vector<uint8_t>> pushes{std::vector<uint8_t>(4 * 1024 * 1024)};
    for (size_t at = 0; at < pushes[0].size(); ++at)
        pushes[0][at] = uint8_t(at * 7);
    pushes.push_back({1});
    pushes.push_back({});
    pushes.push_back({2, 3});
    for (const auto& push : pushes)
        ASSERT_NE(process.Push(push), 0u) << "a push never waits for the reader";

    for (const auto& push : pushes) {
        const auto received = ends->second.Receive();
        ASSERT_TRUE(received);
        EXPECT_TRUE(*received == push) << "a push of " << push.size() << " bytes";
    }
}

} // namespace
