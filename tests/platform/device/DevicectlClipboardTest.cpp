/*
 * Checks that a process of the device and the command-line tool share one clipboard, in both
 * directions, and that a process holding it open keeps others out. The fixture's Copy and Paste go
 * through the Windows clipboard calls, while the tool runs as another process. The last test
 * drives the local clipboard class directly, without a device.
 */
#include "platform/base/errors.h"
#include "platform/device/local/LocalClipboard.h"
#include "platform/kernel/memory.h"
#include "platform/windows/clipboard.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

class DevicectlClipboardTest : public LinkedDeviceTest {
protected:
    static void Copy(std::u16string_view text)
    {
        // LPTR zeroes the block, so the one extra character is the terminator that the memcpy
        // below leaves out.
        const HLOCAL block = LocalAlloc(LPTR, (text.size() + 1) * sizeof(WCHAR));
        std::memcpy(LocalLock(block), text.data(), text.size() * sizeof(WCHAR));
        LocalUnlock(block);
        ASSERT_TRUE(OpenClipboard(0));
        ASSERT_TRUE(EmptyClipboard());
        // On success the block belongs to the clipboard, which is why it is not freed here.
        ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
        ASSERT_TRUE(CloseClipboard());
    }
    // The text the clipboard holds for this process, and its block.
    static std::pair<std::u16string, HANDLE> Paste()
    {
        EXPECT_TRUE(OpenClipboard(0));
        const HANDLE block = GetClipboardData(CF_UNICODETEXT);
        const auto* text = block ? static_cast<const WCHAR*>(LocalLock(block)) : nullptr;
        // The text is copied out before the clipboard closes, because the block may be freed once
        // other data replace it. A missing block gives an empty text and handle 0.
        std::pair<std::u16string, HANDLE> pasted{text ? std::u16string(text) : u"", block};
        EXPECT_TRUE(CloseClipboard());
        return pasted;
    }
};

TEST_F(DevicectlClipboardTest, AProcessAndTheToolCopyAndPasteThroughOneClipboard)
{
    EXPECT_EQ(Devicectl({"clipboard"}), (std::pair<int, std::string>{0, ""})) << "empty at first";
    Copy(u"+49 30 1234 \u00e9");
    // The accented letter comes out as two UTF-8 bytes, c3 a9, and a line end follows the text; an
    // empty clipboard prints nothing at all.
    EXPECT_EQ(Devicectl({"clipboard"}), (std::pair<int, std::string>{0, "+49 30 1234 \xc3\xa9\n"}));

    const HANDLE copied = Paste().second;
    EXPECT_EQ(Devicectl({"clipboard", "0171 555"}).first, 0);
    const auto [text, block] = Paste();
    EXPECT_EQ(text, u"0171 555");
    EXPECT_NE(block, copied);
    EXPECT_EQ(LocalSize(copied), 0u) << "the replaced data's block is freed";
    EXPECT_EQ(Paste().second, block) << "the same data keep their block";

    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(Devicectl({"clipboard", "mine"}).first, 1) << "held open by the process";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(Paste().first, u"0171 555");
    EXPECT_EQ(Devicectl({"clipboard", "a", "b"}).first, 2);
}

TEST(LocalClipboardTest, AProcessThatLeavesLetsTheClipboardGo)
{
    platform::LocalClipboard clipboard;
    ASSERT_EQ(clipboard.Open({.processId = 7, .threadId = 1}), DWORD(NO_ERROR));
    EXPECT_EQ(clipboard.Open({.processId = 8, .threadId = 1}), DWORD(ERROR_ACCESS_DENIED));
    // Process 8 does not hold the clipboard, so its leaving must not release what process 7 has
    // open.
    clipboard.ProcessLeft(8);
    EXPECT_EQ(clipboard.Open({.processId = 8, .threadId = 1}), DWORD(ERROR_ACCESS_DENIED));
    clipboard.ProcessLeft(7);
    EXPECT_EQ(clipboard.Open({.processId = 8, .threadId = 1}), DWORD(NO_ERROR));
}

} // namespace
