/*
 * Checks the window table at the limits of LONG: which rectangles it refuses, and how it adds up
 * nested client offsets into screen positions without wrapping round. The fixture adds visible
 * windows to a bare LocalWindowTable. SetRect and Add have to apply the same limit, and positions
 * are read back through ClientOrigin, ScreenRect and FromPoint.
 */
#include "platform/device/local/LocalWindowTable.h"
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

namespace {

constexpr DWORD kTableProcess = 0x10000;
constexpr DWORD kTableThread = 0x100;

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The table's geometry as a client may give it: any LONGs at all.
class LocalWindowTableTest : public ::testing::Test {
protected:
    HWND AddWindow(const RECT& rect, HWND parent = 0)
    {
        WindowRecord record;
        record.className = u"Probe";
        record.rect = rect;
        record.style = WS_VISIBLE | (parent ? WS_CHILD : 0);
        record.parent = parent;
        record.threadId = kTableThread;
        record.processId = kTableProcess;
        return table_.Add(std::move(record));
    }

    LocalWindowTable table_;
};

} // namespace

TEST_F(LocalWindowTableTest, ARectangleWiderOrTallerThanALongHoldsIsRefused)
{
    // Every edge fits a LONG here, but a width or height does not. The last row is INT_MAX - (-2)
    // high, two more than a LONG holds.
    const struct {
        const char* name;
        RECT rect;
    } cases[] = {
        {.name = "right far below left", .rect = {0x02000000, 0, INT_MIN + 0x10, 0}},
        {.name = "from the least LONG to the greatest", .rect = {INT_MIN, 0, INT_MAX, 10}},
        {.name = "from the greatest LONG to the least", .rect = {INT_MAX, 0, INT_MIN, 10}},
        {.name = "too tall", .rect = {0, -2, 10, INT_MAX}},
    };
    const HWND window = AddWindow({0, 0, 0, 0});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(table_.SetRect(window, row.rect));
        EXPECT_TRUE(table_.Get(window)->rect == (RECT{0, 0, 0, 0})) << "the window is left as it was";
        EXPECT_EQ(AddWindow(row.rect), 0u);
    }
    // Only the first window is listed, so a refused Add leaves no record behind.
    EXPECT_EQ(table_.List().size(), 1u);

    // The largest size allowed: the width is INT_MAX - 1 + 1 and the height is -1 - INT_MIN, both
    // exactly INT_MAX.
    const RECT widest{-1, INT_MIN, INT_MAX - 1, -1};
    EXPECT_TRUE(table_.SetRect(window, widest)) << "a LONG holds the extents";
    EXPECT_TRUE(table_.ScreenRect(window).value() == widest);
    EXPECT_NE(AddWindow(widest), 0u);
}

TEST_F(LocalWindowTableTest, ScreenPositionsPastALongStayAtItsEnds)
{
    const HWND right = AddWindow({INT_MAX - 10, INT_MIN, INT_MAX, INT_MIN + 10});
    // Its origin would be INT_MAX + 10 across and INT_MIN - 20 down, so both are held at the ends.
    const HWND beyond = AddWindow({20, -20, 30, -10}, right);
    const HWND inside = AddWindow({2, 2, 8, 8}, right);
    // Its top is INT_MIN - 20 + 20, which is INT_MIN again. Limiting the parent's origin first
    // would give INT_MIN + 20, so the offsets must be summed in full and limited only at the end.
    const HWND deeper = AddWindow({-5, 20, 5, 30}, beyond);

    EXPECT_EQ(table_.ClientOrigin(beyond)->x, INT_MAX);
    EXPECT_EQ(table_.ClientOrigin(beyond)->y, INT_MIN);
    EXPECT_TRUE(table_.ScreenRect(beyond).value() == (RECT{INT_MAX, INT_MIN, INT_MAX, INT_MIN}));
    EXPECT_TRUE(table_.ScreenRect(deeper).value() == (RECT{INT_MAX, INT_MIN, INT_MAX, INT_MIN + 10}))
        << "what its parent's offset takes past the end, its own brings back";
    EXPECT_TRUE(table_.ScreenRect(inside).value() ==
                (RECT{INT_MAX - 8, INT_MIN + 2, INT_MAX - 2, INT_MIN + 8}));
    ASSERT_EQ(table_.List().size(), 4u);

    EXPECT_EQ(table_.FromPoint({INT_MAX - 5, INT_MIN + 5}), inside);
    EXPECT_EQ(table_.FromPoint({INT_MAX - 1, INT_MIN + 1}), right) << "a child past the end is found nowhere";
}
