#include "platform/base/errors.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/RegistryService.h"
#include "platform/registry/registry.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string_view>

using namespace std::literals;

namespace {

constexpr auto kTolvarPath = u"HKEY_CURRENT_USER\\Software\\Quillent\\Tolvar 3"sv;

platform::RegistryValue Dword(DWORD number)
{
    return {REG_DWORD, {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)}};
}

// What a request of this process makes the device service push back to it
// (a change its own watch hears of, input for its own window) is there when
// the request returns, as on a device served inside the process, where it
// happens within the call.
class OwnPushesLinkTest : public LinkedDeviceTest {
protected:
    platform::RegistryService& registry() { return device().registry(); }

    platform::RegistryKey TolvarKey()
    {
        platform::RegistryKey key;
        bool created = false;
        EXPECT_EQ(
            registry().CreateKey({u"HKEY_CURRENT_USER", 0}, u"Software\\Quillent\\Tolvar 3", key, created),
            ERROR_SUCCESS);
        return key;
    }

    uint64_t Watch(std::u16string_view valueName, platform::RegistryWatchCallback callback)
    {
        uint64_t watch = 0;
        EXPECT_EQ(registry().Watch(kTolvarPath, valueName, std::move(callback), watch), ERROR_SUCCESS);
        return watch;
    }
};

} // namespace

TEST_F(OwnPushesLinkTest, AWatchOfThisProcessHasBeenToldWhenItsChangeReturns)
{
    std::atomic<DWORD> told = 0;
    Watch(u"Volume", [&](const auto&) { ++told; });
    const platform::RegistryKey key = TolvarKey();
    // The push and the answer race each other on the way back: one change
    // could win by luck.
    for (DWORD change = 1; change <= 20; ++change) {
        ASSERT_EQ(registry().SetValue(key, u"Volume", Dword(change)), ERROR_SUCCESS);
        EXPECT_EQ(told, change);
    }
}

TEST_F(OwnPushesLinkTest, InputForAWindowOfThisProcessIsQueuedWhenItsInjectionReturns)
{
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"OwnPushesWindow"};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window =
        CreateWindowExW(0, u"OwnPushesWindow", u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
    for (int tap = 0; tap < 20; ++tap) {
        SCOPED_TRACE(tap);
        const POINT point{10 + tap, 10};
        ASSERT_EQ(platform::control::InjectStylus(platform::control::StylusAction::Down, point), window);
        MSG message{};
        EXPECT_TRUE(PeekMessageW(&message, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
        platform::control::InjectStylus(platform::control::StylusAction::Up, point);
        EXPECT_TRUE(PeekMessageW(&message, window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    }
    DestroyWindow(window);
}

// A watch's callback runs on the thread that handles every push to the
// process: were its own request to wait for what it makes the service push,
// it would wait for itself.
TEST_F(OwnPushesLinkTest, AWatchThatChangesTheRegistryItselfIsNotHeldUpByItsOwnChange)
{
    const platform::RegistryKey key = TolvarKey();
    std::atomic<int> echoes = 0;
    Watch(u"Volume", [&](const auto&) { registry().SetValue(key, u"Echo", Dword(1)); });
    Watch(u"Echo", [&](const auto&) { ++echoes; });

    BoundedThread changing([&] { EXPECT_EQ(registry().SetValue(key, u"Volume", Dword(7)), ERROR_SUCCESS); });
    changing.Join();
    EXPECT_TRUE(AwaitCondition([&] { return echoes == 1; }));
}
