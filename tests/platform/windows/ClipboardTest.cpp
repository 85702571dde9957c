/*
 * Checks who may open, use and close the clipboard, what each refused call reports, and who owns a
 * memory block after it has been handed over. The tests give LocalAlloc blocks to SetClipboardData
 * and then lock the same handles to learn whether the clipboard kept or freed them. Calls from a
 * competing thread go through a helper that brings back both the result and that thread's last
 * error. The last error is primed with 0xdeadbeef before a checked call, so an untouched value can
 * be told from one the call set.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/device/DeviceOptions.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/sync.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/window.h"

#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

class ClipboardTest : public DeviceTest {
protected:
    // Only the characters are copied; the terminator comes from the zero fill of LPTR. "call me"
    // has 7 characters, so 16 bytes are allocated and 14 copied. The caller owns the block until
    // SetClipboardData accepts it.
    static HLOCAL NewText(std::u16string_view text)
    {
        const size_t bytes = (text.size() + 1) * sizeof(WCHAR);
        const HLOCAL block = LocalAlloc(LPTR, bytes);
        std::memcpy(LocalLock(block), text.data(), text.size() * sizeof(WCHAR));
        LocalUnlock(block);
        return block;
    }
    // Reads up to the first zero character, so the block must hold terminated UTF-16. A handle
    // that no longer locks gives "(gone)", which turns a freed block into a readable mismatch.
    static std::u16string Text(HLOCAL block)
    {
        const auto* text = static_cast<const WCHAR*>(LocalLock(block));
        return text ? std::u16string(text) : u"(gone)";
    }
    // A freed handle no longer locks, so null stands for a block that is gone.
    static bool Alive(HLOCAL block) { return LocalLock(block) != nullptr; }

    // The last error a call made on another thread left there.
    struct Outcome {
        bool succeeded;
        DWORD error;
    };
    // Last errors are kept per thread, so the error has to be read on the thread that made the
    // call, before it ends. The join finishes before outcome is returned, so the references
    // captured by the thread stay valid and no lock is needed.
    static Outcome OnOtherThread(const std::function<bool()>& call)
    {
        Outcome outcome{};
        std::thread([&] {
            SetLastError(0xdeadbeef);
            outcome.succeeded = call();
            outcome.error = GetLastError();
        }).join();
        return outcome;
    }
};

} // namespace

TEST_F(ClipboardTest, DataStaysOnTheClipboardBetweenOpenings)
{
    const HLOCAL text = NewText(u"call me");
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_TRUE(EmptyClipboard());
    // A successful set must leave the last error alone, so the primed value has to survive it.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "asked without opening";
    // Setting Unicode text does not make CF_TEXT available too; no converted copy is offered.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(0));
    // The clipboard gives back the very handle it was given and still owns it, so the test does
    // not free it.
    const HANDLE got = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(got, text);
    EXPECT_EQ(Text(got), u"call me");
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "a format without data is no error";
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, OwnerMayOpenAgainButOneCloseEndsIt)
{
    ASSERT_TRUE(OpenClipboard(0));
    // Openings are not counted: the first close undoes both, and the second finds nothing open.
    EXPECT_TRUE(OpenClipboard(0));
    EXPECT_TRUE(CloseClipboard());
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
}

TEST_F(ClipboardTest, AnotherThreadCannotUseItWhileItIsHeld)
{
    const HLOCAL text = NewText(u"mine");
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);

    // Each attempt to set this block is refused, so it stays with the test and is freed at the
    // end, while text belongs to the clipboard.
    const HLOCAL theirs = NewText(u"theirs");
    // Opening fails because another thread holds the clipboard. The other four fail because the
    // calling thread has not opened it, which is a different error.
    const struct {
        const char* name;
        std::function<bool()> call;
        DWORD error;
    } cases[] = {
        {.name = "open", .call = [] { return OpenClipboard(0) != FALSE; }, .error = ERROR_ACCESS_DENIED},
        {.name = "empty",
         .call = [] { return EmptyClipboard() != FALSE; },
         .error = ERROR_CLIPBOARD_NOT_OPEN},
        {.name = "set",
         .call = [&] { return SetClipboardData(CF_UNICODETEXT, theirs) != 0; },
         .error = ERROR_CLIPBOARD_NOT_OPEN},
        {.name = "get",
         .call = [] { return GetClipboardData(CF_UNICODETEXT) != 0; },
         .error = ERROR_CLIPBOARD_NOT_OPEN},
        {.name = "close",
         .call = [] { return CloseClipboard() != FALSE; },
         .error = ERROR_CLIPBOARD_NOT_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = OnOtherThread(c.call);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.error, c.error);
    }
    // The refused calls must not have disturbed the holder: its data is still there and its own
    // close still works.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), text);
    EXPECT_TRUE(Alive(theirs)) << "a refused block stays the caller's";
    EXPECT_TRUE(CloseClipboard());

    const Outcome outcome = OnOtherThread([] { return OpenClipboard(0) && CloseClipboard(); });
    EXPECT_TRUE(outcome.succeeded) << "once closed, any thread may open it";
    LocalFree(theirs);
}

TEST_F(ClipboardTest, ReplacedAndEmptiedDataIsFreed)
{
    const HLOCAL first = NewText(u"first");
    const HLOCAL second = NewText(u"second");
    // The content of this block is never read; it only shows whether data under a second format
    // survives.
    const HLOCAL narrow = LocalAlloc(LPTR, 8);
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
    ASSERT_EQ(SetClipboardData(CF_TEXT, narrow), narrow);
    // Setting a format again frees the block it held before, so first is dead from here on.
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);

    SetLastError(0xdeadbeef);
    // A size of 0 alone could be an empty block; the error is what shows that the handle is no
    // longer valid.
    EXPECT_EQ(LocalSize(first), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), second);
    EXPECT_TRUE(Alive(narrow)) << "another format's data was freed";

    // Here the old and the new data are the same handle, so freeing the old one as usual would
    // leave the clipboard with a dead block.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
    EXPECT_EQ(Text(second), u"second") << "setting the same data again freed it";

    // Emptying frees the blocks of both formats, so the test has nothing left to free.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(Alive(narrow));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), 0u);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ClosedClipboardRefusesChanges)
{
    // This block is never accepted, so it must still be readable after the loop, and the test
    // frees it itself.
    const HLOCAL text = NewText(u"kept");
    const struct {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {.name = "empty", .call = [] { return EmptyClipboard() != FALSE; }},
        {.name = "set", .call = [&] { return SetClipboardData(CF_UNICODETEXT, text) != 0; }},
        {.name = "get", .call = [] { return GetClipboardData(CF_UNICODETEXT) != 0; }},
        {.name = "close", .call = [] { return CloseClipboard() != FALSE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    }
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(Text(text), u"kept");
    LocalFree(text);
}

TEST_F(ClipboardTest, OnlyLocalBlocksAreTakenOver)
{
    // An event is a valid handle of the wrong kind, so its refusal shows that the clipboard checks
    // for a local block and not just for a live handle.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(OpenClipboard(0));
    // In the last case both the format and the data are wrong. ERROR_INVALID_PARAMETER rather than
    // ERROR_INVALID_HANDLE shows that the format is judged first.
    const struct {
        const char* name;
        UINT format;
        HANDLE data;
        DWORD error;
    } cases[] = {
        {.name = "delayed rendering", .format = CF_UNICODETEXT, .data = 0, .error = ERROR_NOT_SUPPORTED},
        {.name = "not a block", .format = CF_UNICODETEXT, .data = event, .error = ERROR_INVALID_HANDLE},
        {.name = "no format", .format = 0, .data = event, .error = ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SetClipboardData(c.format, c.data), 0u);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(IsClipboardFormatAvailable(c.format));
    }
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(SetEvent(event)) << "the event was taken over";
    CloseHandle(event);
}

TEST_F(ClipboardTest, OwnerMustBeAWindow)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, u"Owner", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    // A destroyed window's handle is never given again, so it names no window
    // whatever the tests before this one made.
    const HWND gone = CreateWindowExW(0, u"Owner", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));

    SetLastError(0xdeadbeef);
    EXPECT_FALSE(OpenClipboard(gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(OpenClipboard(0)) << "the failed open left it held";
    EXPECT_TRUE(CloseClipboard());

    EXPECT_TRUE(OpenClipboard(window));
    EXPECT_TRUE(CloseClipboard());
    DestroyWindow(window);
}

TEST_F(ClipboardTest, StoppingTheDeviceFreesTheClipboardData)
{
    const HLOCAL text = NewText(u"left behind");
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
    ASSERT_TRUE(CloseClipboard());

    // The old handle is just a number after the restart: it must no longer lock, and the clipboard
    // must come up empty.
    RestartDevice();
    EXPECT_FALSE(Alive(text));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}
