/*
 * Tests process snapshots: taking one, walking it with the first and next calls, and closing it.
 * The simulated device has a single process, so a full walk is one entry followed by
 * ERROR_NO_MORE_FILES. The tests share an entry prefilled with a byte pattern and plant a marker
 * as the last error before calls, which shows both what a call wrote and what it left alone.
 * Failed calls are held to the same rule throughout: a specific error, and no change to the
 * caller's entry where that is compared.
 */
#include "support/DeviceTest.h"

#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/process.h"
#include "platform/toolhelp/toolhelp.h"

#include <cstring>
#include <string>

namespace {

class SnapshotTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The 0xFF fill makes a field the call forgot to set stand out, because zero would look
        // like a valid parent id. The size has to be set afterwards, since the calls read it as
        // input.
        std::memset(&entry_, 0xFF, sizeof entry_);
        entry_.dwSize = kProcessEntry32Size;
    }

    // Compares all bytes, dwSize included, so the copy must be taken after the size has been set.
    bool EntryUnchanged(const PROCESSENTRY32W& before) const
    {
        return std::memcmp(&entry_, &before, sizeof entry_) == 0;
    }

    PROCESSENTRY32W entry_;
};

} // namespace

TEST_F(SnapshotTest, ListsTheCallingProcessByItsProgramName)
{
    device().SetModulePath(u"\\Windows\\Startup\\Tolvar.exe");
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    EXPECT_EQ(snapshot & 1, 0u);
    // The path changes after the snapshot was taken, so the old name expected below proves that
    // the snapshot keeps its own copy.
    device().SetModulePath(u"\\Windows\\Renamed.exe");

    SetLastError(0xdeadbeef);
    ASSERT_TRUE(Process32FirstW(snapshot, &entry_));
    // Success must not touch the last error, so the marker is still there.
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    EXPECT_EQ(entry_.dwSize, kProcessEntry32Size);
    EXPECT_EQ(entry_.th32ProcessID, GetCurrentProcessId());
    EXPECT_EQ(entry_.th32ParentProcessID, 0u);
    EXPECT_EQ(entry_.cntThreads, 1u);
    EXPECT_EQ(std::u16string(entry_.szExeFile), u"Tolvar.exe") << "the name when the snapshot was taken";

    const PROCESSENTRY32W last = entry_;
    SetLastError(0xdeadbeef);
    // Running off the end reports an error and keeps the last good entry in place.
    EXPECT_FALSE(Process32NextW(snapshot, &entry_));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(EntryUnchanged(last));

    // Wiped again so that the process id below can only come from the second Process32FirstW.
    std::memset(&entry_, 0xFF, sizeof entry_);
    entry_.dwSize = kProcessEntry32Size;
    EXPECT_TRUE(Process32FirstW(snapshot, &entry_)) << "the walk starts over";
    EXPECT_EQ(entry_.th32ProcessID, GetCurrentProcessId());
    EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
}

TEST_F(SnapshotTest, EntryMustGiveTheDeviceEntrySize)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // The size has to match exactly: 563 and 565 differ by 2 and both fail, so a larger structure
    // is no more welcome than a smaller one.
    for (const DWORD size : {0u, 556u, 563u, 565u}) {
        SCOPED_TRACE(size);
        entry_.dwSize = size;
        const PROCESSENTRY32W before = entry_;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Process32FirstW(snapshot, &entry_));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(EntryUnchanged(before));
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Process32NextW(snapshot, &entry_));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    SetLastError(0xdeadbeef);
    // A null entry gets the same error as a wrong size.
    EXPECT_FALSE(Process32FirstW(snapshot, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseToolhelp32Snapshot(snapshot);
}

TEST_F(SnapshotTest, SnapshotWithoutProcessesIsEmpty)
{
    // Neither value includes TH32CS_SNAPPROCESS. The snapshot is still a valid handle, and walking
    // it ends at once with ERROR_NO_MORE_FILES instead of a handle error.
    for (const DWORD flags : {0u, TH32CS_SNAPNOHEAPS}) {
        SCOPED_TRACE(flags);
        const HANDLE snapshot = CreateToolhelp32Snapshot(flags, 0);
        ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
        const PROCESSENTRY32W before = entry_;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Process32FirstW(snapshot, &entry_));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(EntryUnchanged(before));
        CloseToolhelp32Snapshot(snapshot);
    }
}

TEST_F(SnapshotTest, ClosedSnapshotIsGone)
{
    // Two snapshots, one closed by each of the two functions that accept them. Afterwards both
    // handles must be equally dead, for walking and for closing again.
    const HANDLE closedOwn = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    const HANDLE closedAsHandle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_TRUE(CloseToolhelp32Snapshot(closedOwn));
    EXPECT_TRUE(CloseHandle(closedAsHandle));
    for (const HANDLE snapshot : {closedOwn, closedAsHandle}) {
        SCOPED_TRACE(snapshot);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(Process32FirstW(snapshot, &entry_));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CloseToolhelp32Snapshot(snapshot));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST_F(SnapshotTest, OnlySnapshotsAreClosedAsSnapshots)
{
    // A heap block is a live value of the wrong kind. The refused close must not free it, which
    // the unchanged size of 4 confirms, and the test then frees it itself.
    const HLOCAL block = LocalAlloc(LPTR, 4);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CloseToolhelp32Snapshot(block));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(LocalSize(block), 4u);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(Process32FirstW(block, &entry_));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    LocalFree(block);
}
