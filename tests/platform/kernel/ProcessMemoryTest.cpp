#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Two pages of the calling process: the first readable and writable, the
// second given the protection a test asks for.
class ProcessMemoryTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        page_ = size_t(sysconf(_SC_PAGESIZE));
        void* mapped = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        pages_ = static_cast<BYTE*>(mapped);
        for (size_t i = 0; i < 2 * page_; ++i)
            pages_[i] = BYTE(i * 7);
    }

    void TearDown() override
    {
        munmap(pages_, 2 * page_);
        DeviceTest::TearDown();
    }

    void ProtectSecondPage(int protection) { ASSERT_EQ(mprotect(pages_ + page_, page_, protection), 0); }

    size_t page_ = 0;
    BYTE* pages_ = nullptr;
};

} // namespace

TEST_F(ProcessMemoryTest, ReadStopsCleanlyAtTheFirstUnreadablePage)
{
    ProtectSecondPage(PROT_NONE);
    const struct {
        const char* name;
        size_t offset;
        DWORD size;
        BOOL result;
        DWORD error;
        DWORD count;
    } cases[] = {
        {.name = "readable", .offset = 16, .size = 64, .result = TRUE, .error = 0xdeadbeef, .count = 64},
        {.name = "up to the unreadable page",
         .offset = page_ - 64,
         .size = 64,
         .result = TRUE,
         .error = 0xdeadbeef,
         .count = 64},
        {.name = "into the unreadable page",
         .offset = page_ - 24,
         .size = 64,
         .result = FALSE,
         .error = ERROR_PARTIAL_COPY,
         .count = 24},
        {.name = "in the unreadable page",
         .offset = page_ + 8,
         .size = 64,
         .result = FALSE,
         .error = ERROR_NOACCESS,
         .count = 0},
        {.name = "nothing", .offset = page_ + 8, .size = 0, .result = TRUE, .error = 0xdeadbeef, .count = 0},
    };
    for (const HANDLE self : {GetCurrentProcess(), OpenProcess(0, FALSE, GetCurrentProcessId())}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", handle " << self);
            std::array<BYTE, 80> buffer;
            buffer.fill(0xFF);
            DWORD count = 0xdeadbeef;
            SetLastError(0xdeadbeef);
            EXPECT_EQ(ReadProcessMemory(self, pages_ + c.offset, buffer.data(), c.size, &count), c.result);
            EXPECT_EQ(GetLastError(), c.error);
            EXPECT_EQ(count, c.count);
            EXPECT_EQ(std::memcmp(buffer.data(), pages_ + c.offset, c.count), 0);
            EXPECT_TRUE(std::all_of(buffer.begin() + c.count, buffer.end(), [](BYTE b) { return b == 0xFF; }))
                << "nothing written past what was read";
        }
        if (self != GetCurrentProcess())
            CloseHandle(self);
    }
}

TEST_F(ProcessMemoryTest, AddressesThatNameNoMemoryFailWithoutHarm)
{
    for (const uintptr_t address : {uintptr_t(0), uintptr_t(16), ~uintptr_t(0) - 8}) {
        SCOPED_TRACE(address);
        BYTE buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), BYTE(0xFF));
        DWORD count = 0xdeadbeef;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(
            ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), buffer, 16, &count));
        EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
        EXPECT_EQ(count, 0u);
        EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](BYTE b) { return b == 0xFF; }));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(
            WriteProcessMemory(GetCurrentProcess(), reinterpret_cast<LPVOID>(address), buffer, 16, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
    }
}

TEST_F(ProcessMemoryTest, WritePatchesTheCallersOwnWordsWithinWhatItsPagesAllow)
{
    ProtectSecondPage(PROT_READ);
    const DWORD word = 0x12345678;
    DWORD count = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_TRUE(WriteProcessMemory(GetCurrentProcess(), pages_ + 8, &word, sizeof word, &count));
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(count, sizeof word);
    DWORD patched = 0;
    std::memcpy(&patched, pages_ + 8, sizeof patched);
    EXPECT_EQ(patched, word);

    const BYTE lastTwo[2] = {pages_[page_ - 2], pages_[page_ - 1]};
    const BYTE firstOfSecond = pages_[page_];
    count = 0xdeadbeef;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteProcessMemory(GetCurrentProcess(), pages_ + page_ - 2, &word, sizeof word, &count));
    EXPECT_EQ(GetLastError(), ERROR_PARTIAL_COPY);
    EXPECT_EQ(count, 2u);
    EXPECT_NE(std::memcmp(pages_ + page_ - 2, lastTwo, 2), 0) << "the writable part was written";
    EXPECT_EQ(pages_[page_], firstOfSecond) << "the read-only page was not";
}

TEST_F(ProcessMemoryTest, OtherProcessesAreNotWrittenAndBadHandlesAreRefused)
{
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(
        CreateProcessW(u"calc", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    const DWORD word = 1;
    BYTE buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    DWORD count = 0xdeadbeef;
    const struct {
        const char* name;
        HANDLE process;
        DWORD writeError;
        DWORD readError;
    } cases[] = {
        {.name = "another process",
         .process = info.hProcess,
         .writeError = ERROR_NOT_SUPPORTED,
         .readError = ERROR_INVALID_PARAMETER},
        {.name = "no handle",
         .process = 0,
         .writeError = ERROR_INVALID_HANDLE,
         .readError = ERROR_INVALID_HANDLE},
        {.name = "not a process",
         .process = info.hProcess + 0x400,
         .writeError = ERROR_INVALID_HANDLE,
         .readError = ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(WriteProcessMemory(c.process, pages_, &word, sizeof word, &count));
        EXPECT_EQ(GetLastError(), c.writeError);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ReadProcessMemory(c.process, pages_, buffer, sizeof buffer, &count)) << "it has ended";
        EXPECT_EQ(GetLastError(), c.readError);
        EXPECT_EQ(buffer[0], 0xFF);
    }
    EXPECT_EQ(pages_[0], 0);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}
