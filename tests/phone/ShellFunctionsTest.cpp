/*
 * Checks that three shell functions can be switched off by overwriting a code word of each in this
 * process, and switched on again by putting the saved words back. One helper reads the words, and
 * another calls the functions and tells from the last error whether their bodies ran. The fixture
 * records the words before switching is initialised, so the tests and the tear-down can compare
 * against the untouched code.
 */
#include "phone/ShellFunctions.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/kernel/process.h"
#include "platform/loader/loader.h"
#include "platform/loader/shellfunctions.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The three functions' code words as this process reads them.
std::vector<DWORD> CodeWords()
{
    std::vector<DWORD> words;
    for (const auto& [library, name] :
         {std::pair(u"aygshell.dll", u"SHBoxEx"), std::pair(u"aygshell.dll", u"SHNotificationAdd"),
          std::pair(u"ossvcs.dll", u"PlayEventSound")}) {
        const HMODULE module = LoadLibraryW(library);
        // Stays in the list as 0xdeadbeef when nothing could be read, so the later functions keep
        // their positions.
        DWORD word = 0xdeadbeef;
        ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(GetProcAddressW(module, name)),
                          &word, sizeof word, nullptr);
        FreeLibrary(module);
        words.push_back(word);
    }
    return words;
}

// Whether each function did its (unsimulated) work: it then sets the last error.
std::vector<bool> Ran()
{
    std::vector<bool> ran;
    // Set again before each call: a function that returns at once leaves the last error as it was,
    // so any other value afterwards means its body ran.
    SetLastError(0xdeadbeef);
    SHBoxEx(nullptr);
    ran.push_back(GetLastError() != 0xdeadbeef);
    SetLastError(0xdeadbeef);
    SHNotificationAdd(nullptr);
    ran.push_back(GetLastError() != 0xdeadbeef);
    SetLastError(0xdeadbeef);
    PlayEventSound(nullptr);
    ran.push_back(GetLastError() != 0xdeadbeef);
    return ran;
}

class ShellFunctionsTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        original_ = CodeWords();
        InitShellFunctionSwitching();
    }
    void TearDown() override
    {
        // Must come before the comparison, so that a test which ends with the functions off still
        // leaves their code as it was found.
        EndShellFunctionSwitching();
        EXPECT_EQ(CodeWords(), original_) << "ending switches everything on";
        DeviceTest::TearDown();
    }

    std::vector<DWORD> original_;
};

} // namespace

TEST_F(ShellFunctionsTest, SwitchedOffTheFunctionsDoNothingAndSwitchedOnTheyRunAgain)
{
    EXPECT_EQ(Ran(), (std::vector<bool>{true, true, true}));
    SwitchShellFunctionsOff();
    EXPECT_EQ(CodeWords(), (std::vector<DWORD>(3, kReturnInstruction)));
    EXPECT_EQ(Ran(), (std::vector<bool>{false, false, false}));
    SwitchShellFunctionsOn();
    EXPECT_EQ(CodeWords(), original_);
    EXPECT_EQ(Ran(), (std::vector<bool>{true, true, true}));
}

TEST_F(ShellFunctionsTest, SwitchingOffTwiceKeepsTheWordsFromBeforeTheFirstSwitch)
{
    // If the second call saved the words again, it would save the return instruction as the
    // original, and switching on would leave the functions off.
    SwitchShellFunctionsOff();
    SwitchShellFunctionsOff();
    SwitchShellFunctionsOn();
    EXPECT_EQ(CodeWords(), original_);
}

TEST_F(ShellFunctionsTest, SwitchingOnWithNothingOffWritesNothing)
{
    const HMODULE module = LoadLibraryW(u"ossvcs.dll");
    const auto address = reinterpret_cast<LPVOID>(GetProcAddressW(module, u"PlayEventSound"));
    FreeLibrary(module);
    // Another writer's word stays: only what was switched off is written back.
    const DWORD patched = 0xE3A00001;
    ASSERT_TRUE(WriteProcessMemory(GetCurrentProcess(), address, &patched, sizeof patched, nullptr));
    SwitchShellFunctionsOn();
    EXPECT_EQ(CodeWords()[2], patched);
    // PlayEventSound is the third function in CodeWords, hence index 2. The word is put back by
    // hand, because the switching did not write it and TearDown expects the original words.
    ASSERT_TRUE(WriteProcessMemory(GetCurrentProcess(), address, &original_[2], sizeof patched, nullptr));
}
