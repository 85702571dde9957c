/*
 * Loads icon resource 128 from the running program and expects a nonzero handle that stays the
 * same on a second load. Requests for another number, another module or a system icon must give
 * zero and an error of their own. The last test carries the handle into a window class and reads
 * it back by the class name.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/process.h"
#include "platform/loader/loader.h"
#include "platform/windows/icon.h"
#include "platform/windows/window.h"

namespace {

using IconTest = DeviceTest;

TEST_F(IconTest, TheProgramsApplicationIconLoadsAsTheSameHandleEachTime)
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // A marker value: finding it again after the load shows that success leaves the last error
    // alone.
    SetLastError(0xdeadbeef);
    const HICON icon = LoadIconW(module, MAKEINTRESOURCEW(128));

    ASSERT_NE(icon, HICON(0));
    EXPECT_EQ(icon & 1, 0u) << "handles keep bit 0 clear";
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(128)), icon);
}

TEST_F(IconTest, WhatTheDeviceDoesNotHaveFailsWithItsError)
{
    const struct {
        const char* name;
        HINSTANCE instance;
        WORD resource;
        DWORD error;
    } cases[] = {
        {.name = "another number",
         .instance = GetModuleHandleW(nullptr),
         .resource = 129,
         .error = ERROR_RESOURCE_NAME_NOT_FOUND},
        {.name = "another module",
         .instance = GetModuleHandleW(nullptr) + 0x10000,
         .resource = 128,
         .error = ERROR_RESOURCE_DATA_NOT_FOUND},
        {.name = "a system icon", .instance = 0, .resource = 32512, .error = ERROR_CALL_NOT_IMPLEMENTED},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Set again per row, so that the error of the row before cannot pass for this one's.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(LoadIconW(row.instance, MAKEINTRESOURCEW(row.resource)), HICON(0));
        EXPECT_EQ(GetLastError(), row.error);
    }
}

TEST_F(IconTest, AWindowClassTakesTheIcon)
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = module;
    windowClass.hIcon = LoadIconW(module, MAKEINTRESOURCEW(128));
    windowClass.lpszClassName = u"IconTestClass";
    ASSERT_NE(RegisterClassW(&windowClass), 0);

    // Starts zeroed, so a matching hIcon can only have come from GetClassInfoW.
    WNDCLASSW read{};
    ASSERT_TRUE(GetClassInfoW(module, u"IconTestClass", &read));
    EXPECT_EQ(read.hIcon, windowClass.hIcon);
}

} // namespace
