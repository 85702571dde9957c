/*
 * Moves the device clock by known amounts and checks the running millisecond total, including
 * across the wrap of the 32-bit tick count.
 */
#include "app/TickCounter.h"
#include "platform/kernel/time.h"
#include "support/DeviceTest.h"

#include <cstdint>

namespace {

class TickCounterTest : public DeviceTest {};

} // namespace

TEST_F(TickCounterTest, TotalCountsTheMillisecondsBetweenReadings)
{
    UpdateTicks();
    const uint32_t before = GetTickTotal();
    AdvanceClock(1500);
    EXPECT_EQ(UpdateTicks(), GetTickCount());
    AdvanceClock(250);
    UpdateTicks();
    EXPECT_EQ(uint32_t(GetTickTotal() - before), 1750u);
}

TEST_F(TickCounterTest, WrapOfTheTickCountIsCountedRight)
{
    AdvanceClock(uint64_t(UINT32_MAX) - 99);
    EXPECT_EQ(UpdateTicks(), UINT32_MAX - 99);
    const uint32_t before = GetTickTotal();
    AdvanceClock(300);
    // 4294967196 + 300 passes 2^32 by 200, so the count reads 200 while the total still grows by
    // 300.
    EXPECT_EQ(UpdateTicks(), 200u);
    EXPECT_EQ(uint32_t(GetTickTotal() - before), 300u);
}
