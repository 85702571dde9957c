/*
 * Tests the Local memory functions on two kinds of block: those of LocalAlloc, which are named by
 * a handle, and those of the process heap, which LocalFree takes by address. LocalFree gives zero
 * or null on success and the value passed in on failure. Last error is set to 0xdeadbeef before a
 * call to tell a function that left it alone from one that set it.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/sync.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

class MemoryTest : public DeviceTest {
protected:
    // The view has the size the block was requested with and is valid until the block is freed. A
    // failed lock would give a null view of length 0, so callers check the handle first.
    static std::span<const BYTE> Bytes(HLOCAL block)
    {
        return {static_cast<const BYTE*>(LocalLock(block)), LocalSize(block)};
    }
};

} // namespace

TEST_F(MemoryTest, OnlyZeroInitGivesZeroedMemory)
{
    const struct {
        const char* name;
        UINT flags;
        // Memory that was not asked to be zeroed is filled with 0xCD, so code that relies on zeros
        // without asking for them shows itself.
        BYTE fill;
    } cases[] = {
        {.name = "LPTR", .flags = LPTR, .fill = 0},
        {.name = "zero-init", .flags = LMEM_ZEROINIT, .fill = 0},
        {.name = "fixed", .flags = LMEM_FIXED, .fill = 0xCD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const HLOCAL block = LocalAlloc(c.flags, 100);
        ASSERT_NE(block, 0u);
        EXPECT_EQ(block & 1, 0u);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu);
        EXPECT_EQ(LocalSize(block), 100u);
        EXPECT_TRUE(std::ranges::all_of(Bytes(block), [&](BYTE b) { return b == c.fill; }));
        EXPECT_EQ(LocalFree(block), 0u);
    }
}

TEST_F(MemoryTest, LockGivesTheSameMemoryEveryTime)
{
    const HLOCAL block = LocalAlloc(LPTR, 16);
    auto* bytes = static_cast<BYTE*>(LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    // The address must suit an object of any standard alignment, since callers put their own types
    // there.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % alignof(std::max_align_t), 0u);
    std::fill_n(bytes, 16, BYTE(0x5A));

    SetLastError(0xdeadbeef);
    // FALSE alone does not mean failure here: the block is fixed and has no lock count to lower,
    // and NO_ERROR tells this from a bad handle.
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_EQ(GetLastError(), NO_ERROR) << "a fixed block is unlocked, which is no error";
    EXPECT_EQ(LocalLock(block), bytes);
    EXPECT_TRUE(std::ranges::all_of(Bytes(block), [](BYTE b) { return b == 0x5A; }));
    LocalFree(block);
}

TEST_F(MemoryTest, EmptyBlockStillHasAnAddress)
{
    const HLOCAL block = LocalAlloc(LMEM_FIXED, 0);
    ASSERT_NE(block, 0u);
    // A size of 0 is also what LocalSize gives for a bad handle, so the untouched last error is
    // what marks this one as valid.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalSize(block), 0u);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_NE(LocalLock(block), nullptr);
    EXPECT_EQ(LocalFree(block), 0u);
}

TEST_F(MemoryTest, AllocationsThatCannotBeMadeFail)
{
    // Moveable blocks are refused, as are flags the function does not know. A size of SIZE_MAX
    // passes the flag check and fails for lack of memory.
    const struct {
        const char* name;
        UINT flags;
        size_t bytes;
        DWORD error;
    } cases[] = {
        {.name = "moveable", .flags = 0x0002, .bytes = 16, .error = ERROR_INVALID_PARAMETER},
        {.name = "unknown flag", .flags = LPTR | 0x1000, .bytes = 16, .error = ERROR_INVALID_PARAMETER},
        {.name = "beyond the address space",
         .flags = LPTR,
         .bytes = SIZE_MAX,
         .error = ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(LocalAlloc(c.flags, c.bytes), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(MemoryTest, FreedBlockIsGone)
{
    const HLOCAL block = LocalAlloc(LPTR, 8);
    // A second block that stays allocated shows that freeing the first, even twice, does not
    // disturb it.
    const HLOCAL other = LocalAlloc(LPTR, 8);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalFree(block), 0u);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalFree(block), block) << "freed twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalSize(block), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalLock(block), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(LocalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_EQ(LocalSize(other), 8u);
    EXPECT_EQ(LocalFree(other), 0u);

    SetLastError(0xdeadbeef);
    // Freeing the null handle counts as success and leaves the last error alone.
    EXPECT_EQ(LocalFree(0), 0u);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
}

TEST_F(MemoryTest, FreeLeavesOtherKindsOfHandleAlone)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalFree(event), event);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(LocalSize(event), 0u);
    // The event must still work after LocalFree and LocalSize have refused it.
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(CloseHandle(event));
}

TEST_F(MemoryTest, AProcessHeapBlockIsFreedByItsAddressOnce)
{
    // This block is known by its pointer and has no handle, so the calls below use the form of
    // LocalFree that takes an address.
    void* block = platform::ProcessHeap::Allocate(16);
    ASSERT_NE(block, nullptr);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(LocalFree(block), block) << "freed twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // An address the process heap did not hand out is given back by LocalFree and refused by
    // Reallocate, so memory on the stack is left as it is.
    BYTE own[4]{};
    EXPECT_EQ(LocalFree(own), own) << "memory of the caller's own";
    EXPECT_EQ(platform::ProcessHeap::Reallocate(own, 64), nullptr);
    // The cast selects the address form; a plain 0 would be a handle.
    EXPECT_EQ(LocalFree(static_cast<BYTE*>(nullptr)), nullptr);
    EXPECT_NE(GetProcessHeap(), 0u);
}
