/*
 * Plays volume keys into the bar and follows the level, the showing and hiding, and the values
 * written to the registry. A key goes through the keyboard and the Keys state, and a pass of the
 * frame then moves the clock and lets the bar act on it. The level is written by a worker, so the
 * tests collect the writes through a registry notification and wait for them. Key state and
 * collected writes are global and are cleared for each test.
 */
#include "phone/VolumeControl.h"

#include "app/RegistryHelpers.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "phone/PhoneHost.h"
#include "phone/PhoneVolume.h"
#include "platform/device/Device.h"
#include "platform/registry/regext.h"
#include "platform/windows/HotKeyService.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"
#include "support/BoundedWait.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// One flag answers both questions about a call, so a test always has the call together with its
// display.
class TestHost : public PhoneHost {
public:
    HINSTANCE appInstance() const override { return 0; }
    HWND keyWindow() const override { return window; }
    bool callInProgress() const override { return inCallDisplay_; }
    bool inCallDisplay() const override { return inCallDisplay_; }

    HWND window = 0;
    bool inCallDisplay_ = false;
};

// Every value "Vol" was written with, in order.
std::mutex g_writesLock;
// Guarded by g_writesLock, since notifications can come while the test's thread reads.
std::vector<DWORD> g_writes;

void RecordWrite(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    // Notifications that do not carry a whole DWORD are dropped, so they do not count as writes.
    if (!data || size != sizeof(DWORD))
        return;
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    std::lock_guard guard(g_writesLock);
    g_writes.push_back(value);
}

// Gives a copy, so the caller can look at it without holding the lock.
std::vector<DWORD> Writes()
{
    std::lock_guard guard(g_writesLock);
    return g_writes;
}

class VolumeKeysTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ForgetKeys();
        // The program's counter is 0 only before its first pass, which the
        // bar takes for "not shown by a key".
        AdvanceClock(1000);
        UpdateTicks();
        // Stored before the watch is set up, so the starting level 5 is not among the writes a
        // test counts.
        SetStored(5);
        {
            std::lock_guard guard(g_writesLock);
            g_writes.clear();
        }
        ASSERT_EQ(RegistryNotifyCallback(HKEY_CURRENT_USER, u"ControlPanel\\Phone", u"Vol", RecordWrite, 0,
                                         nullptr, &watch_),
                  S_OK);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"Frame";
        RegisterClassW(&windowClass);
        // The window the bar registers its hot keys for, reached through keyWindow().
        host_.window = CreateWindowExW(0, u"Frame", nullptr, 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        // The in-call page with its own volume display, shown, as the frame
        // holds it beside the bar.
        SkinElement* page = frame_.AddChild(std::make_unique<SkinElement>(1));
        // The nesting 1, 2, 0, 8 is what the bar looks through for the page's volume display. The
        // call test hides element 2 to take the display away.
        page->AddChild(std::make_unique<SkinElement>(2))
            ->AddChild(std::make_unique<SkinElement>(0))
            ->AddChild(std::make_unique<SkinElement>(8));
        bar_ = frame_.AddChild(std::make_unique<VolumeControl>());
    }
    void TearDown() override
    {
        // The keys go back while the bar and the window still exist. Removing the bar from the
        // frame destroys it, so bar_ must not be used after that.
        bar_->UnregisterVolumeKeys();
        frame_.RemoveChild(bar_);
        RegistryCloseNotification(watch_);
        DestroyWindow(host_.window);
        ForgetKeys();
        DeviceTest::TearDown();
    }

    // The worker may be in the middle of a write when the clock moves, and
    // then waits a whole period after it: the clock moves on a period at a
    // time until the writes are there.
    bool AwaitWrites(const std::function<bool(const std::vector<DWORD>&)>& done)
    {
        // Each unsuccessful look moves the clock on by one worker period, so this suits only tests
        // in which the time passed does not matter.
        return AwaitCondition([&, this] {
            if (done(Writes()))
                return true;
            AdvanceClock(VolumeControl::kWorkerPeriodMs);
            return false;
        });
    }

    static void ForgetKeys()
    {
        Keys::Reset(Keys::kAllSlots);
        // Ends when no key is held any more, which is reported as 0.
        while (const DWORD held = Keys::FrontHeldKey())
            Keys::RemoveHeldKey(held);
        UpdateTicks();
    }
    static void SetStored(DWORD level)
    {
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Phone", key, true));
        // The registry holds the volume, not the level, so the level is multiplied by the step.
        WriteRegDword(key, u"Vol", level * kPhoneVolumeStep);
        CloseRegKey(key);
    }
    static void Down(int slot)
    {
        const UINT code = Keys::VkFromIndex(slot);
        // A press has to reach three places: the keyboard's state, the list of held keys and the
        // key state the bar reads. Up undoes it in all three.
        keybd_event(BYTE(code), 0, 0, 0);
        Keys::AddHeldKey(code);
        Keys::OnKeyDown(code);
    }
    static void Up(int slot)
    {
        const UINT code = Keys::VkFromIndex(slot);
        keybd_event(BYTE(code), 0, KEYEVENTF_KEYUP, 0);
        Keys::RemoveHeldKey(code);
        Keys::OnKeyUp(code);
    }
    // One processing pass of the frame, after milliseconds.
    void Pass(uint64_t milliseconds = 0)
    {
        AdvanceClock(milliseconds);
        // The order matters: the program's counter is brought up to the clock before the keys
        // measure how long they were held, and the bar looks at them last.
        UpdateTicks();
        Keys::Tick();
        bar_->Process();
    }
    void Tap(int slot)
    {
        // One pass sees the press, one the release, and one more runs with the key at rest, so the
        // next tap starts as a new press.
        Down(slot);
        Pass();
        Up(slot);
        Pass();
        Pass();
    }
    bool Shown() const { return bar_->visibility() == Visibility::Shown; }
    // The window that holds a volume key as a hot key, or 0 when no window does.
    HWND HolderIs(int slot)
    {
        for (const platform::HotKey& hotKey : platform::Device::Current().hotKeys().List()) {
            if (hotKey.virtualKey == Keys::VkFromIndex(slot))
                return hotKey.window;
        }
        return 0;
    }

    TestHost host_;
    SkinElement frame_{0};
    // Owned by frame_.
    VolumeControl* bar_ = nullptr;
    HREGNOTIFY watch_ = 0;
};

TEST_F(VolumeKeysTest, VolumeUpAtTheTopShowsTheBarAndWritesNothing)
{
    bar_->RegisterVolumeKeys();
    EXPECT_EQ(HolderIs(Keys::kVolumeUp), host_.window);
    EXPECT_EQ(HolderIs(Keys::kVolumeDown), host_.window);
    EXPECT_EQ(bar_->level(), 5u);
    Tap(Keys::kVolumeUp);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(bar_->level(), 5u);
    // The level did not change, so there was nothing to write and no worker was started.
    EXPECT_FALSE(bar_->hasWorker());

    Pass(VolumeControl::kShowMs + 1);
    EXPECT_FALSE(Shown());

    bar_->UnregisterVolumeKeys();
    EXPECT_NE(HolderIs(Keys::kVolumeUp), host_.window) << "the keys go back";
    EXPECT_NE(HolderIs(Keys::kVolumeDown), host_.window);
}

TEST_F(VolumeKeysTest, HoldingVolumeDownStepsOnThePressThenOnTheHoldAndOnEachRepeat)
{
    bar_->RegisterVolumeKeys();
    Down(Keys::kVolumeDown);
    Pass();
    EXPECT_EQ(bar_->level(), 4u);
    // The press took the level from 5 to 4. Holding the key for 501 ms makes the next step, and
    // after that each 101 ms makes one more.
    Pass(501);
    EXPECT_EQ(bar_->level(), 3u);
    // The second 0 shows that a further repeat at the bottom does not go below it.
    for (const uint32_t expected : {2u, 1u, 0u, 0u}) {
        Pass(101);
        EXPECT_EQ(bar_->level(), expected);
    }
    Up(Keys::kVolumeDown);
    Pass();
    // How many levels in between are written depends on the worker's timing, so only the last
    // write is checked.
    ASSERT_TRUE(
        AwaitWrites([](const std::vector<DWORD>& writes) { return !writes.empty() && writes.back() == 0; }));
}

TEST_F(VolumeKeysTest, ABurstOfStepsIsWrittenOnceWithItsLastLevel)
{
    bar_->RegisterVolumeKeys();
    Tap(Keys::kVolumeDown);
    // The first step is written without the clock moving. The next three fall into the worker's
    // pause and take the level from 4 to 1, so only 1 is written after it.
    ASSERT_TRUE(AwaitCondition([] { return Writes() == std::vector<DWORD>{4 * kPhoneVolumeStep}; }));
    Tap(Keys::kVolumeDown);
    Tap(Keys::kVolumeDown);
    Tap(Keys::kVolumeDown);
    EXPECT_EQ(bar_->level(), 1u);
    ASSERT_TRUE(AwaitWrites([](const std::vector<DWORD>& writes) { return writes.size() == 2; }));
    EXPECT_EQ(Writes().back(), 1 * kPhoneVolumeStep);
}

TEST_F(VolumeKeysTest, TheBarHidesTwoSecondsAfterTheLastKey)
{
    bar_->RegisterVolumeKeys();
    Tap(Keys::kVolumeDown);
    Pass(1000);
    Tap(Keys::kVolumeDown);
    // The second tap came 1000 ms after the first and starts the time afresh: the bar is still
    // shown after exactly kShowMs and hides one millisecond later.
    Pass(VolumeControl::kShowMs);
    EXPECT_TRUE(Shown());
    Pass(1);
    EXPECT_FALSE(Shown());
    // 0 stands for not shown by a key.
    EXPECT_EQ(bar_->shownAt(), 0u);
}

TEST_F(VolumeKeysTest, AChangeInThePlatformsSettingsMovesTheLevelWithoutShowingTheBar)
{
    bar_->RegisterVolumeKeys();
    SetStored(2);
    // The change arrives by notification, so it is waited for and not expected at once.
    ASSERT_TRUE(AwaitCondition([&] { return bar_->level() == 2; }));
    Pass();
    EXPECT_FALSE(Shown());
}

TEST_F(VolumeKeysTest, DuringACallTheInCallPagesOwnVolumeDisplayKeepsTheBarHidden)
{
    host_.inCallDisplay_ = true;
    bar_->RegisterVolumeKeys();
    Tap(Keys::kVolumeDown);
    // The key still changes the level; only the showing is held back.
    EXPECT_EQ(bar_->level(), 4u);
    EXPECT_FALSE(Shown());

    frame_.FindChild(1)->FindChild(2)->SetVisible(false);
    Tap(Keys::kVolumeDown);
    EXPECT_TRUE(Shown()) << "a hidden display lets the bar show";
}

TEST_F(VolumeKeysTest, TheWorkerEndsAMinuteAfterTheKeysWereGivenBack)
{
    bar_->RegisterVolumeKeys();
    Tap(Keys::kVolumeDown);
    ASSERT_TRUE(bar_->hasWorker());
    bar_->UnregisterVolumeKeys();
    // The worker stays through the whole linger time and goes with the first pass after it. Until
    // then the bar has to remain active, or no pass would end the worker.
    Pass(VolumeControl::kWorkerLingerMs);
    EXPECT_TRUE(bar_->hasWorker());
    EXPECT_TRUE(bar_->isActive());
    Pass(1);
    EXPECT_FALSE(bar_->hasWorker());
    EXPECT_FALSE(bar_->isActive());
}

} // namespace
