/*
 * Checks the window class table: registering, looking up and removing classes, and reading a
 * window's class name. The tests rest on names matching in any case, while the registered spelling
 * is what a window reports. They also use a class that exists before the test body starts, which
 * NewWindow depends on.
 */
#include "WindowTest.h"

#include <cstring>

namespace {

class WindowClassTest : public WindowTest {
protected:
    static WNDCLASSW Class(LPCWSTR name, WNDPROC procedure = DefWindowProcW)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = name;
        return windowClass;
    }
};

} // namespace

TEST_F(WindowClassTest, RegisteringAClassTwiceFailsWhateverTheCase)
{
    for (const LPCWSTR name : {u"TestWindow", u"TESTWINDOW", u"testwindow"}) {
        const WNDCLASSW again = Class(name);
        // Seeded with a value none of the checks expect, so a call that fails without setting an
        // error is caught.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegisterClassW(&again), 0);
        EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
    const WNDCLASSW other = Class(u"Other");
    EXPECT_NE(RegisterClassW(&other), 0);
}

TEST_F(WindowClassTest, IncompleteClassesAreRefused)
{
    // One required field is missing in each: a null name, an empty name, a null procedure.
    const WNDCLASSW cases[] = {Class(nullptr), Class(u""), Class(u"NoProcedure", nullptr)};
    for (const WNDCLASSW& windowClass : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(RegisterClassW(&windowClass), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    SetLastError(0xdeadbeef);
    EXPECT_EQ(RegisterClassW(nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WindowClassTest, ClassInfoIsFoundByNameInAnyCaseOrByAtom)
{
    WNDCLASSW registered = Class(u"Described", Procedure);
    registered.style = 3;
    registered.hInstance = 0x1234;
    const ATOM atom = RegisterClassW(&registered);
    ASSERT_NE(atom, 0);

    // An atom travels in the name parameter as a small integer cast to a pointer, so it must not
    // be read as a string.
    const LPCWSTR byAtom = reinterpret_cast<LPCWSTR>(uintptr_t(atom));
    for (const LPCWSTR name : {static_cast<LPCWSTR>(u"DESCRIBED"), byAtom}) {
        WNDCLASSW found;
        // Filled with 0xFF so that a field the call leaves unwritten cannot match by chance.
        std::memset(&found, 0xFF, sizeof(found));
        ASSERT_TRUE(GetClassInfoW(0, name, &found));
        EXPECT_EQ(found.lpfnWndProc, Procedure);
        EXPECT_EQ(found.style, 3u);
        EXPECT_EQ(found.hInstance, 0x1234u);
        EXPECT_EQ(found.lpszClassName, name) << "the platform hands back the caller's name";
    }
}

TEST_F(WindowClassTest, AClassWithWindowsStaysUntilTheyAreGone)
{
    const HWND window = NewWindow();
    ASSERT_NE(window, 0u);
    SetLastError(0xdeadbeef);
    // The different case still finds the class, so the refusal comes from the living window.
    EXPECT_FALSE(UnregisterClassW(u"testWINDOW", 0));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);

    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassW(u"testWINDOW", 0));

    WNDCLASSW untouched;
    std::memset(&untouched, 0xFF, sizeof(untouched));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetClassInfoW(0, kClass, &untouched));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_EQ(untouched.style, 0xFFFFFFFFu);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(UnregisterClassW(kClass, 0));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(NewWindow(), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowClassTest, ClassNameIsTheRegisteredSpellingCutToTheBuffer)
{
    const HWND window = CreateWindowExW(0, u"TESTWINDOW", u"", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    WCHAR name[6];
    std::memset(name, 0xFF, sizeof(name));
    // Six units hold five characters and the terminator, so "TestWindow" becomes "TestW". The 0xFF
    // fill would expose a missing terminator.
    EXPECT_EQ(GetClassNameW(window, name, 6), 5);
    EXPECT_EQ(std::u16string(name), u"TestW");

    WCHAR whole[32];
    EXPECT_EQ(GetClassNameW(window, whole, 32), 10);
    EXPECT_EQ(std::u16string(whole), kClass);
}
