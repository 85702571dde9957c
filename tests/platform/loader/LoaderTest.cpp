/*
 * Checks how libraries are loaded, counted and freed, how exports are looked up by name or
 * ordinal, and how a shell function behaves once its code word is overwritten. LoadLibraryW gives
 * a handle, GetProcAddressW turns it into an address, and ReadWord and WriteWord reach the code
 * word behind that address. The last error is shared state, so many checks first set it to
 * 0xdeadbeef to tell an untouched value from a written one. Each patch is undone, by writing the
 * original word back or by resetting the process state.
 */
#include "platform/loader/loader.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/process.h"
#include "platform/loader/shellfunctions.h"
#include "platform/phone/phone.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class LoaderTest : public DeviceTest {};

// Reads through ReadProcessMemory instead of dereferencing the address. A failed read is recorded
// but does not stop the test, so the caller still gets a value back.
DWORD ReadWord(FARPROC address)
{
    DWORD word = 0xdeadbeef;
    DWORD read = 0;
    EXPECT_TRUE(ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), &word, sizeof word,
                                  &read));
    EXPECT_EQ(read, sizeof word);
    return word;
}

// True only when the call succeeds and reports the whole word written. The order of the &&
// matters, because the count means something only after the call has filled it.
bool WriteWord(FARPROC address, DWORD word)
{
    DWORD written = 0;
    return WriteProcessMemory(GetCurrentProcess(), reinterpret_cast<LPVOID>(address), &word, sizeof word,
                              &written) &&
           written == sizeof word;
}

} // namespace

TEST_F(LoaderTest, LibrariesAreFoundByFileNameWithOrWithoutFolderAndExtensionIgnoringCase)
{
    struct Case {
        const char* name;
        LPCWSTR file;
        bool found;
    };
    const Case cases[] = {
        {"plain", u"aygshell.dll", true},
        {"other case, no extension", u"AYGSHELL", true},
        {"with the device folder", u"\\Windows\\ossvcs.dll", true},
        {"the phone library", u"phone.dll", true},
        {"the cellular library", u"cellcore", true},
        {"a library the device lacks", u"nosuchlibrary.dll", false},
        {"empty", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0xdeadbeef);
        const HMODULE module = LoadLibraryW(c.file);
        if (c.found) {
            EXPECT_NE(module, 0u);
            EXPECT_EQ(module & 1, 0u);
            EXPECT_EQ(GetLastError(), 0xdeadbeefu);
            EXPECT_TRUE(FreeLibrary(module));
        } else {
            EXPECT_EQ(module, 0u);
            // The first character picks the expected error: an empty name starts with its
            // terminator, so *c.file is 0 and ERROR_INVALID_PARAMETER is expected, while a name
            // that matches no library gives ERROR_MOD_NOT_FOUND.
            EXPECT_EQ(GetLastError(), *c.file ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER);
        }
    }
}

TEST_F(LoaderTest, LoadsAreCountedAndAFreedHandleStopsWorking)
{
    const HMODULE first = LoadLibraryW(u"aygshell.dll");
    const HMODULE second = LoadLibraryW(u"aygshell");
    // Two spellings give one handle that holds two loads, so the count goes 2, 1, 0 over the two
    // FreeLibrary calls below and the handle dies only at the second.
    ASSERT_EQ(first, second);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddressW(first, u"SHBoxEx"), nullptr) << "one load is still held";
    EXPECT_TRUE(FreeLibrary(first));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetProcAddressW(first, u"SHBoxEx"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(first));
    const HMODULE again = LoadLibraryW(u"aygshell.dll");
    EXPECT_NE(again, first) << "handles are not reused";

    RestartDevice();
    EXPECT_EQ(GetProcAddressW(again, u"SHBoxEx"), nullptr) << "a new process has loaded nothing";
    EXPECT_NE(LoadLibraryW(u"aygshell.dll"), again);
}

TEST_F(LoaderTest, ExportsAreFoundByNameOrOrdinalAndTheMakeCallCanBeCalled)
{
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    const HMODULE phone = LoadLibraryW(u"phone.dll");
    EXPECT_NE(GetProcAddressW(shell, u"SHNotificationAdd"), nullptr);
    SetLastError(0xdeadbeef);
    // PlayEventSound is looked up in ossvcs.dll by the patch test below, so the name exists, but
    // not in this library.
    EXPECT_EQ(GetProcAddressW(shell, u"PlayEventSound"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddressW(phone, MAKEINTRESOURCEW(2)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // Through the generic function type, as a caller of any export casts.
    const auto placeCall = reinterpret_cast<LONG (*)(const PHONECALLREQUEST*)>(
        reinterpret_cast<void (*)()>(GetProcAddressW(phone, MAKEINTRESOURCEW(kPhonePlaceCallOrdinal))));
    ASSERT_NE(placeCall, nullptr);
    PHONECALLREQUEST request{};
    request.cbSize = kPhoneCallRequestSize;
    request.dwFlags = PHONE_CALL_DIRECT;
    request.pszDestAddress = u"0301234";
    EXPECT_EQ(placeCall(&request), ERROR_SUCCESS);
    FreeLibrary(shell);
    FreeLibrary(phone);
}

TEST_F(LoaderTest, AShellFunctionDoesNothingWhileItsCodeWordIsTheReturnInstruction)
{
    struct Case {
        const char* name;
        LPCWSTR library;
        LPCWSTR function;
        // The lambdas capture nothing, so they convert to plain function pointers, and the LONG
        // casts bring the results into one column.
        LONG (*call)();
        LONG failure;
        DWORD error;
    };
    const Case cases[] = {
        {"SHBoxEx", u"aygshell.dll", u"SHBoxEx", [] { return LONG(SHBoxEx(nullptr)); }, E_NOTIMPL,
         ERROR_CALL_NOT_IMPLEMENTED},
        {"SHNotificationAdd", u"aygshell.dll", u"SHNotificationAdd",
         [] { return LONG(SHNotificationAdd(nullptr)); }, E_INVALIDARG, ERROR_INVALID_PARAMETER},
        {"PlayEventSound", u"ossvcs.dll", u"PlayEventSound", [] { return LONG(PlayEventSound(nullptr)); },
         FALSE, ERROR_CALL_NOT_IMPLEMENTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HMODULE module = LoadLibraryW(c.library);
        const FARPROC address = GetProcAddressW(module, c.function);
        FreeLibrary(module);
        ASSERT_NE(address, nullptr);
        const DWORD original = ReadWord(address);
        // If the word already were the return instruction, patching it would change nothing and
        // the checks below would prove nothing.
        EXPECT_NE(original, kReturnInstruction);

        SetLastError(0xdeadbeef);
        EXPECT_EQ(c.call(), c.failure);
        EXPECT_EQ(GetLastError(), c.error) << "running normally, it does its work";

        ASSERT_TRUE(WriteWord(address, kReturnInstruction)) << "the address stays good after FreeLibrary";
        SetLastError(0xdeadbeef);
        // Zero differs from E_NOTIMPL and E_INVALIDARG but equals FALSE, so for PlayEventSound
        // only the untouched last error shows that the function did not run.
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << "switched off, it touches nothing";

        ASSERT_TRUE(WriteWord(address, original));
        EXPECT_EQ(ReadWord(address), original);
        SetLastError(0xdeadbeef);
        c.call();
        EXPECT_EQ(GetLastError(), c.error) << "the word written back runs it again";
    }
}

// Runs without the device fixture and calls ResetAll itself. The original word is read before the
// patch, so the last line can tell that the reset put it back.
TEST(LoaderState, APatchedCodeWordDoesNotOutliveTheProcessState)
{
    const HMODULE module = LoadLibraryW(u"aygshell.dll");
    const FARPROC address = GetProcAddressW(module, u"SHBoxEx");
    FreeLibrary(module);
    const DWORD original = ReadWord(address);
    ASSERT_TRUE(WriteWord(address, kReturnInstruction));
    platform::ProcessState::ResetAll();
    EXPECT_EQ(ReadWord(address), original);
}
