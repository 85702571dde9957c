#include "platform/kernel/ProcessState.h"

#include "platform/device/DeviceOptions.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_held;
int g_resets = 0;
platform::ProcessState::Holder g_heldReset([] {
    g_held.clear();
    ++g_resets;
});

class ProcessStateTest : public DeviceTest {};

} // namespace

TEST_F(ProcessStateTest, ANewDeviceStartsFromTheStateANewProcessHas)
{
    g_held.push_back("left by an earlier test");
    const int before = g_resets;

    RestartDevice();

    EXPECT_TRUE(g_held.empty());
    EXPECT_EQ(g_resets, before + 1) << "each start resets once";
}
