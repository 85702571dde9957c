#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ProcessTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        device().SetModulePath(std::u16string(kPath));
    }

    static constexpr std::u16string_view kPath = u"\\Windows\\Tolvar.exe";
};

} // namespace

TEST_F(ProcessTest, ModuleFileNameIsCutToTheBuffer)
{
    const DWORD length = DWORD(kPath.size());
    const struct {
        const char* name;
        DWORD size;
        DWORD result;
        std::u16string_view text;
        DWORD error;
    } cases[] = {
        {.name = "roomy", .size = 64, .result = length, .text = kPath, .error = 0xdeadbeef},
        {.name = "exact", .size = length + 1, .result = length, .text = kPath, .error = 0xdeadbeef},
        {.name = "no room for the terminator",
         .size = length,
         .result = length,
         .text = kPath.substr(0, length - 1),
         .error = ERROR_INSUFFICIENT_BUFFER},
        {.name = "one unit", .size = 1, .result = 1, .text = u"", .error = ERROR_INSUFFICIENT_BUFFER},
        {.name = "no room at all",
         .size = 0,
         .result = 0,
         .text = u"\xFFFF",
         .error = ERROR_INSUFFICIENT_BUFFER},
    };
    for (const HMODULE module : {HMODULE(0), GetModuleHandleW(nullptr)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", module " << module);
            WCHAR buffer[80];
            std::fill(std::begin(buffer), std::end(buffer), u'\xFFFF');
            SetLastError(0xdeadbeef);
            EXPECT_EQ(GetModuleFileNameW(module, buffer, c.size), c.result);
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(std::u16string_view(buffer, c.text.size()), c.text);
            if (c.size > 0) {
                EXPECT_EQ(buffer[c.text.size()], 0);
            }
            EXPECT_EQ(buffer[c.size], u'\xFFFF') << "written past the buffer";
        }
    }
}

TEST_F(ProcessTest, OnlyTheProgramsOwnModuleIsKnown)
{
    const HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(self, 0u);
    EXPECT_EQ(self & 1, 0u);
    EXPECT_EQ(GetModuleHandleW(u"tolvar.EXE"), self);
    EXPECT_EQ(GetModuleHandleW(u"\\Windows\\Tolvar.exe"), self);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetModuleHandleW(u"coredll.dll"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    WCHAR buffer[8] = {u'x'};
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetModuleFileNameW(self + 4, buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(buffer[0], u'x');
}

TEST_F(ProcessTest, ProcessIdIsTheSameOnEveryThread)
{
    const DWORD id = GetCurrentProcessId();
    EXPECT_NE(id, 0u);
    DWORD seen = 0;
    const auto routine = [](LPVOID parameter) -> DWORD {
        *static_cast<DWORD*>(parameter) = GetCurrentProcessId();
        return 0;
    };
    const HANDLE thread = CreateThread(nullptr, 0, routine, &seen, 0, nullptr);
    ASSERT_EQ(AwaitObject(thread), WAIT_OBJECT_0) << "the thread ends";
    CloseHandle(thread);
    EXPECT_EQ(seen, id);
}

TEST_F(ProcessTest, ExitProcessFlushesStdioAndEndsAtOnceWithTheCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::setvbuf(stderr, nullptr, _IOFBF, 1024);
            std::fputs("pending output", stderr);
            // Exit handlers would change the exit code.
            std::atexit([] { std::_Exit(99); });
            ExitProcess(42);
        },
        testing::ExitedWithCode(42), "pending output");
}
