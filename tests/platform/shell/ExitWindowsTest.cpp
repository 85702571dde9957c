/*
 * Checks the soft reset, both through the shell library's export and by direct call: a plain
 * EWX_REBOOT succeeds and adds one to the device's count, while other flags fail and leave the
 * count at zero.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/loader/loader.h"
#include "platform/shell/shell.h"

namespace {

using ExitWindowsTest = DeviceTest;

TEST_F(ExitWindowsTest, TheShellLibraryExportsTheSoftResetAndTheDeviceRecordsEachOne)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    ASSERT_NE(shell, 0u);
    using ExitWindowsProc = BOOL (*)(UINT, DWORD);
    const auto exitWindows = reinterpret_cast<ExitWindowsProc>(
        reinterpret_cast<void (*)()>(GetProcAddressW(shell, u"ExitWindowsEx")));
    ASSERT_NE(exitWindows, nullptr);
    EXPECT_EQ(platform::SoftResetCount(), 0u);

    EXPECT_TRUE(exitWindows(EWX_REBOOT, 0));
    EXPECT_TRUE(exitWindows(EWX_REBOOT, 0));
    EXPECT_EQ(platform::SoftResetCount(), 2u);
    FreeLibrary(shell);
}

TEST_F(ExitWindowsTest, OtherWaysOfEndingAreNotSimulated)
{
    // The last case shows that EWX_REBOOT is refused too once another flag joins it.
    for (const UINT flags : {0u, 1u, 4u, EWX_REBOOT | 4u}) {
        SCOPED_TRACE(flags);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ExitWindowsEx(flags, 0));
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    }
    EXPECT_EQ(platform::SoftResetCount(), 0u);
}

} // namespace
