#include "platform/device/service/ServedProcess.h"
#include "platform/device/wire/FrameSocket.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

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

} // namespace
