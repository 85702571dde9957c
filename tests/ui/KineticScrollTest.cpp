#include "ui/KineticScroll.h"

#include <gtest/gtest.h>

#include <cstdint>

// A drag the passes follow closes half of what is left each millisecond: the
// passes' pace changes how often the position is looked at, not where it is.
TEST(KineticScrollTest, APendingDragIsWhereTheClockSaysWhateverThePaceOfThePasses)
{
    const struct {
        const char* name;
        uint32_t paceMs;
    } cases[] = {{.name = "every millisecond", .paceMs = 1},
                 {.name = "a pass per display refresh", .paceMs = 16},
                 {.name = "a slow pass", .paceMs = 20}};
    // At the millisecond pace each pass halves what is left.
    KineticScroll reference;
    reference.AddDrag(-300, 1000);
    int expected[49] = {};
    expected[0] = 1000;
    for (uint32_t ms = 1; ms <= 48; ++ms)
        expected[ms] = reference.StepDrag(5000 + ms);
    EXPECT_EQ(expected[1], 850);
    EXPECT_EQ(expected[2], 775);
    EXPECT_EQ(expected[48], 700);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        KineticScroll scroll;
        // An earlier drag, long settled, leaves no time behind: the first
        // pass of a new drag takes one step.
        scroll.AddDrag(1, 0);
        scroll.StepDrag(10);
        scroll.AddDrag(-300, 1000);
        EXPECT_EQ(scroll.StepDrag(5001), expected[1]);
        for (uint32_t ms = 1 + each.paceMs; ms <= 48; ms += each.paceMs)
            EXPECT_EQ(scroll.StepDrag(5000 + ms), expected[ms]) << ms << " ms";
    }
}

TEST(KineticScrollTest, PassesWithinOneMillisecondEachStillStep)
{
    KineticScroll scroll;
    scroll.AddDrag(64, 0);
    EXPECT_EQ(scroll.StepDrag(100), 32);
    EXPECT_EQ(scroll.StepDrag(100), 48);
    EXPECT_EQ(scroll.StepDrag(100), 56);
    EXPECT_TRUE(scroll.HasPendingDrag());
}
