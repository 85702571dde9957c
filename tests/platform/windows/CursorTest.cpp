/*
 * Checks that system cursors load to stable handles, and that setting one both returns the handle
 * set before and changes the shape reported by the device's input service.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/InputService.h"
#include "platform/windows/DeviceCursor.h"
#include "platform/windows/cursor.h"

#include <gtest/gtest.h>

using platform::CursorShape;

namespace {

class CursorTest : public DeviceTest {};

TEST_F(CursorTest, SystemCursorsHaveOneHandleEachAndOthersFail)
{
    const HCURSOR wait = LoadCursorW(0, IDC_WAIT);
    const HCURSOR arrow = LoadCursorW(0, IDC_ARROW);
    EXPECT_NE(wait, 0u);
    EXPECT_NE(arrow, 0u);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(wait & 1, 0u);
    EXPECT_EQ(LoadCursorW(0, IDC_WAIT), wait);

    // The first case fails on the cursor number. The second uses the valid IDC_WAIT, so only the
    // nonzero instance can be the cause.
    const struct {
        const char* name;
        HINSTANCE instance;
        LPCWSTR cursor;
        DWORD error;
    } failures[] = {
        {.name = "no such system cursor",
         .instance = 0,
         .cursor = reinterpret_cast<LPCWSTR>(uintptr_t(32600)),
         .error = ERROR_RESOURCE_NAME_NOT_FOUND},
        {.name = "a module's cursor",
         .instance = 0x400,
         .cursor = IDC_WAIT,
         .error = ERROR_CALL_NOT_IMPLEMENTED},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(LoadCursorW(c.instance, c.cursor), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(CursorTest, SettingTheWaitCursorShowsItAndGivesBackTheOneBefore)
{
    const HCURSOR wait = LoadCursorW(0, IDC_WAIT);
    // No cursor is set at the start, which is why the first SetCursor below returns 0.
    EXPECT_EQ(device().input().Cursor(), CursorShape::None);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetCursor(wait), 0u) << "no cursor before";
    EXPECT_EQ(GetLastError(), 0xdeadbeef);
    EXPECT_EQ(device().input().Cursor(), CursorShape::Wait);
    EXPECT_EQ(SetCursor(wait), wait);

    EXPECT_EQ(SetCursor(0), wait) << "restoring the saved cursor hides the wait cursor";
    EXPECT_EQ(device().input().Cursor(), CursorShape::None);
}

TEST_F(CursorTest, AHandleThatIsNoCursorLeavesTheCursorAlone)
{
    // A cursor is set first so that the rejected handle has something to disturb. The 0 returned
    // for a bad handle also means "no cursor before", so only the last error tells the two apart.
    SetCursor(LoadCursorW(0, IDC_WAIT));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetCursor(0x1234), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
    EXPECT_EQ(device().input().Cursor(), CursorShape::Wait);
}

} // namespace
