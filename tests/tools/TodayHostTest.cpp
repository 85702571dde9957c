#include "deviceshell/TaskBarMessages.h"
#include "phone/WindowHelpers.h"
#include "platform/base/errors.h"
#include "platform/device/DeviceScreen.h"
#include "platform/registry/registry.h"
#include "platform/shell/today.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"
#include "support/plugin/TodayTestItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr char16_t kItemsKey[] = u"Software\\Microsoft\\Today\\Items\\";

std::u16string ValuesOf(std::u16string_view item)
{
    return std::u16string(kTodayTestKey) + u"\\" + std::u16string(item);
}

void WriteDword(const std::u16string& key, LPCWSTR name, DWORD value)
{
    HKEY opened = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, 0, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(opened);
}

DWORD ReadDword(const std::u16string& key, LPCWSTR name)
{
    HKEY opened = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExW(opened, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
        ERROR_SUCCESS)
        value = 0;
    RegCloseKey(opened);
    return value;
}

class TodayHostTest : public LinkedDeviceTest {
protected:
    TodayHostTest() : LinkedDeviceTest(Shell::Installed) {}

    void PrepareRoot() override
    {
        std::filesystem::create_directories(root_ / "Windows");
        std::filesystem::create_symlink(TOLVAR_TODAYTESTITEM, root_ / "Windows" / "todaytest.dll");
    }

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        desktop_ = GetDesktopWindow();
        ASSERT_NE(desktop_, 0u);
    }

    struct Item {
        std::u16string name;
        DWORD order = 0;
        DWORD enabled = 1;
        TodayTestMode mode = TodayTestMode::Window;
        DWORD height = 40;
    };

    static void Install(const Item& item)
    {
        const std::u16string key = kItemsKey + item.name;
        HKEY opened = 0;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, 0, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
        const std::u16string library = u"\\Windows\\todaytest.dll";
        RegSetValueExW(opened, u"DLL", 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                       DWORD((library.size() + 1) * 2));
        RegCloseKey(opened);
        WriteDword(key, u"Type", tlitCustom);
        WriteDword(key, u"Order", item.order);
        WriteDword(key, u"Enabled", item.enabled);
        WriteDword(ValuesOf(item.name), u"Mode", DWORD(item.mode));
        WriteDword(ValuesOf(item.name), u"Height", item.height);
    }

    static void Enable(std::u16string_view name, bool on)
    {
        WriteDword(kItemsKey + std::u16string(name), u"Enabled", on);
    }

    // As the program does when it switches its item.
    static void Broadcast()
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, kTodayItemsChanged, 0, SMTO_NORMAL, 3000,
                            &answer);
    }

    LRESULT ItemCount() { return SendMessageW(desktop_, kTodayItemCount, 0, 0); }
    LRESULT Field(size_t place, TodayItemField field)
    {
        return SendMessageW(desktop_, kTodayItemField, place, LPARAM(field));
    }
    HWND ItemWindow(size_t place) { return HWND(Field(place, TodayItemField::Window)); }

    // Waits until the host shows these items, in this order: child windows
    // of the desktop, of the item's class and named after it, as this
    // process finds them.
    testing::AssertionResult AwaitItems(std::initializer_list<std::u16string_view> names)
    {
        const bool shown = AwaitCondition([&] {
            if (ItemCount() != LRESULT(names.size()))
                return false;
            const std::vector<HWND> children = ChildWindows(desktop_);
            size_t place = 0;
            for (const std::u16string_view name : names) {
                const HWND window = ItemWindow(place++);
                WCHAR title[64] = {};
                GetWindowTextW(window, title, 64);
                if (title != name || WindowClassName(window) != kTodayTestClass ||
                    std::find(children.begin(), children.end(), window) == children.end())
                    return false;
            }
            return true;
        });
        return shown ? testing::AssertionSuccess()
                     : testing::AssertionFailure() << "the host shows " << ItemCount() << " items";
    }

    static DWORD Value(std::u16string_view item, LPCWSTR name) { return ReadDword(ValuesOf(item), name); }
    static DWORD Loads(LPCWSTR which) { return ReadDword(kTodayTestKey, which); }

    RECT PlaceOf(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    int Tap(int x, int y) { return Devicectl({"tap", std::to_string(x), std::to_string(y)}).first; }

    HWND desktop_ = 0;
};

} // namespace

TEST_F(TodayHostTest, EnabledLibraryItemsComeInTheirOrderOneUnderTheOtherAtTheHeightTheySet)
{
    Install({.name = u"Second", .order = 2, .height = 30});
    Install({.name = u"First", .order = 1, .height = 50});
    Install({.name = u"Off", .order = 0, .enabled = 0});
    Install({.name = u"Nothing", .order = 3, .mode = TodayTestMode::NoWindow});
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"First", u"Second"}));

    const RECT first = PlaceOf(ItemWindow(0));
    const RECT second = PlaceOf(ItemWindow(1));
    EXPECT_GT(first.top, 0) << "below the date item";
    EXPECT_EQ(first.bottom - first.top, 50);
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(second.bottom - second.top, 30);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Field(0, TodayItemField::Height), 50);

    EXPECT_EQ(Value(u"Off", u"Entered"), 0u) << "a disabled item is not loaded";
    EXPECT_EQ(Value(u"Nothing", u"Entered"), 1u);
    EXPECT_EQ(Loads(u"Attached") - Loads(u"Detached"), 1u) << "one library, held by the items that showed";
    EXPECT_EQ(Value(u"First", u"QueriedHeight"), 0u) << "the host asks with the height at 0";
}

TEST_F(TodayHostTest, TheHostAsksAgainWithTheHeightSetAndMovesItemsOnlyWhenOneChangedIt)
{
    Install({.name = u"First", .order = 1, .height = 50});
    Install({.name = u"Second", .order = 2, .height = 30});
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"First", u"Second"}));
    const HWND first = ItemWindow(0);
    const HWND second = ItemWindow(1);
    const auto askedAgain = [&] {
        const DWORD queries = Value(u"First", u"Queries");
        AdvanceClock(10000);
        return AwaitCondition([&] { return Value(u"First", u"Queries") > queries; });
    };

    // An item that grew its window over the next one, as an open panel does,
    // keeps it while its height stays.
    const RECT placed = PlaceOf(first);
    ASSERT_TRUE(SetWindowPos(first, 0, 0, 0, placed.right - placed.left, 120,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(askedAgain());
    EXPECT_EQ(Value(u"First", u"QueriedHeight"), 50u) << "the record keeps the height the item set";
    EXPECT_EQ(PlaceOf(first).bottom - PlaceOf(first).top, 120);
    EXPECT_EQ(Field(0, TodayItemField::Height), 50);

    WriteDword(ValuesOf(u"First"), u"Height", 70);
    ASSERT_TRUE(askedAgain());
    // The host places the items one after the other: the next one follows a
    // moment after the first has grown.
    EXPECT_TRUE(AwaitCondition([&] {
        return PlaceOf(first).bottom - PlaceOf(first).top == 70 &&
               PlaceOf(second).top == PlaceOf(first).bottom;
    }));
}

TEST_F(TodayHostTest, TheTimeTurnsWithTheDevicesMinuteWhileAnotherProgramShowsElsewhere)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"LowStrip"};
    RegisterClassW(&windowClass);
    const HWND strip = CreateWindowExW(0, u"LowStrip", u"", WS_POPUP | WS_VISIBLE, 0, height - 40, width, 40,
                                       0, 0, 0, nullptr);
    ASSERT_NE(strip, 0u);
    // The time's line, under the task bar.
    const auto timeLine = [&] {
        const platform::ScreenImage screen = device().screen().Capture();
        std::vector<uint16_t> pixels;
        for (int y = kTaskBarHeight; y < kTaskBarHeight + 100; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(screen.At(x, y));
        return pixels;
    };
    const std::vector<uint16_t> before = timeLine();
    AdvanceClock(60000);
    EXPECT_TRUE(AwaitCondition([&] { return timeLine() != before; }));
    DestroyWindow(strip);
}

TEST_F(TodayHostTest, SwitchingAnItemAndBroadcastingAddsOrRemovesItsWindowAndLibrary)
{
    Install({.name = u"Item"});
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"Item"}));
    const HWND shown = ItemWindow(0);
    EXPECT_EQ(Loads(u"Attached"), 1u);

    Enable(u"Item", false);
    Broadcast();
    ASSERT_TRUE(AwaitItems({}));
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_EQ(Loads(u"Detached"), 1u);

    Enable(u"Item", true);
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"Item"}));
    EXPECT_EQ(Loads(u"Attached"), 2u);
}

TEST_F(TodayHostTest, AnEntryThatTurnsItsOwnItemOffLeavesNoItemAndIsHandledAfterTheBuild)
{
    Install({.name = u"Other", .order = 2});
    Install({.name = u"Quits", .order = 1, .mode = TodayTestMode::DisableItself});
    Broadcast();
    // The broadcast from inside the entry rebuilds the list once the build
    // that made it is done: the other item is made a second time.
    ASSERT_TRUE(AwaitCondition([] { return Value(u"Other", u"Entered") == 2; }));
    EXPECT_EQ(SendMessageW(desktop_, WM_NULL, 0, 0), 0) << "the host still answers";
    ASSERT_TRUE(AwaitItems({u"Other"}));
    EXPECT_EQ(Value(u"Quits", u"Entered"), 1u);
    EXPECT_EQ(ReadDword(kItemsKey + std::u16string(u"Quits"), u"Enabled"), 0u);
    EXPECT_EQ(Loads(u"Attached") - Loads(u"Detached"), 1u);
}

TEST_F(TodayHostTest, ItemsGetTheHostsColoursAndBackgroundAndFollowTheSelectionRules)
{
    Install({.name = u"Top", .order = 1});
    Install({.name = u"Bottom", .order = 2, .height = 60});
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"Top", u"Bottom"}));
    const HWND top = ItemWindow(0);
    const HWND bottom = ItemWindow(1);

    const LRESULT text = SendMessageW(top, kTestAskColour, TODAYCOLOR_TEXT, 0);
    const LRESULT highlight = SendMessageW(top, kTestAskColour, TODAYCOLOR_HIGHLIGHT, 0);
    EXPECT_NE(text, 0);
    EXPECT_NE(highlight, 0);
    EXPECT_NE(text, highlight);
    const LRESULT topBackground = SendMessageW(top, kTestAskWatermark, 0, 0);
    const LRESULT bottomBackground = SendMessageW(bottom, kTestAskWatermark, 0, 0);
    EXPECT_GE(topBackground, 0) << "painted, in the item's coordinates";
    EXPECT_GE(bottomBackground, 0);
    EXPECT_EQ(topBackground, bottomBackground) << "the same background behind every item";
    EXPECT_NE(topBackground, text);

    struct Step {
        const char* name;
        WPARAM key;
        LRESULT selected;
        DWORD topReceived, topLost, bottomReceived, bottomLost, bottomNavigation, bottomAction;
    };
    const Step steps[] = {
        {"down selects the first item", VK_DOWN, 0, 1, 0, 0, 0, 0, 0},
        {"down again moves it on", VK_DOWN, 1, 1, 1, 1, 0, 0, 0},
        {"right is the item's navigation", VK_RIGHT, 1, 1, 1, 1, 0, 1, 0},
        {"action goes to the selected item", VK_RETURN, 1, 1, 1, 1, 0, 1, 1},
        {"up moves it back", VK_UP, 0, 2, 1, 1, 1, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SendMessageW(desktop_, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(Field(size_t(step.selected), TodayItemField::Selected), 1);
        EXPECT_EQ(Value(u"Top", u"Received"), step.topReceived);
        EXPECT_EQ(Value(u"Top", u"Lost"), step.topLost);
        EXPECT_EQ(Value(u"Bottom", u"Received"), step.bottomReceived);
        EXPECT_EQ(Value(u"Bottom", u"Lost"), step.bottomLost);
        EXPECT_EQ(Value(u"Bottom", u"Navigation"), step.bottomNavigation);
        EXPECT_EQ(Value(u"Bottom", u"Action"), step.bottomAction);
    }
    EXPECT_EQ(Value(u"Bottom", u"LastKey"), DWORD(VK_RIGHT));

    // A tap reaches the item's window; the item takes the selection, and the
    // one that had it hears that it lost it.
    const RECT place = PlaceOf(bottom);
    ASSERT_EQ(Tap((place.left + place.right) / 2, (place.top + place.bottom) / 2), 0);
    ASSERT_TRUE(AwaitCondition([] { return Value(u"Bottom", u"Taps") == 1; }));
    EXPECT_EQ(Field(1, TodayItemField::Selected), 1);
    EXPECT_EQ(Value(u"Top", u"Lost"), 2u);

    // A tap on the host's own area takes the selection back.
    const RECT first = PlaceOf(top);
    ASSERT_EQ(Tap(first.right / 2, first.top - 4), 0);
    ASSERT_TRUE(AwaitCondition([] { return Value(u"Bottom", u"Lost") == 2; }));
    EXPECT_EQ(Field(0, TodayItemField::Selected), 0);
    EXPECT_EQ(Field(1, TodayItemField::Selected), 0);
}

TEST_F(TodayHostTest, DevicectlListsTheItems)
{
    Install({.name = u"Listed", .height = 44});
    Broadcast();
    ASSERT_TRUE(AwaitItems({u"Listed"}));
    const auto [code, listing] = Devicectl({"today"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(listing.find("Listed\tdll=\\Windows\\todaytest.dll\tenabled=1\twindow=0x"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("\theight=44\tselected=no"), std::string::npos) << listing;
}
