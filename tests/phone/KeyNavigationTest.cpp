/*
 * Drives the key module through the press, hold and release of the navigation keys and checks that
 * a KeyNavigation reader reports the same stages as NavigationKeys events. For each key the test
 * feeds the platform's key state, the held-key list and the state machine by hand, then runs
 * passes that move the clock, update the ticks and call Keys::Tick. The pointer from
 * NavigationKeys::Current leads to the reader during its life and is null before and after it.
 */
#include "phone/KeyNavigation.h"

#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "platform/windows/keyboard.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

namespace {

using KeyNavigationTest = DeviceTest;
using Key = NavigationKeys::Key;
using Event = NavigationKeys::Event;

// The lists see each navigation key's event of the pass as the key module
// reports it, through the slot the reader fills while it lives.
TEST_F(KeyNavigationTest, TheListsSeeTheKeyModulesEventsWhileTheReaderLives)
{
    const struct {
        const char* name;
        UINT virtualKey;
        Key key;
    } cases[] = {
        {.name = "up", .virtualKey = VK_UP, .key = Key::Up},
        {.name = "down", .virtualKey = VK_DOWN, .key = Key::Down},
        {.name = "left", .virtualKey = VK_LEFT, .key = Key::Left},
        {.name = "right", .virtualKey = VK_RIGHT, .key = Key::Right},
        {.name = "action", .virtualKey = VK_RETURN, .key = Key::Action},
        {.name = "talk", .virtualKey = VK_TTALK, .key = Key::Talk},
    };
    EXPECT_EQ(NavigationKeys::Current(), nullptr);
    {
        KeyNavigation reader;
        ASSERT_EQ(NavigationKeys::Current(), &reader);
        const NavigationKeys& keys = reader;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const auto pass = [&](uint32_t ms) {
                AdvanceClock(ms);
                UpdateTicks();
                Keys::Tick();
            };
            // The platform has to know the key as down too, because a pass can drop a listed key
            // that the platform reports as up.
            keybd_event(BYTE(c.virtualKey), 0, 0, 0);
            Keys::AddHeldKey(c.virtualKey);
            Keys::OnKeyDown(c.virtualKey);
            pass(10);
            EXPECT_TRUE(keys.AnyKeyActive());
            EXPECT_EQ(keys.EventOf(c.key), Event::Press);
            // A hold needs more than 500 ms after the pass that reported the press, so 501 is the
            // smallest step that gives one.
            pass(501);
            EXPECT_EQ(keys.EventOf(c.key), Event::Hold);
            keybd_event(BYTE(c.virtualKey), 0, KEYEVENTF_KEYUP, 0);
            Keys::RemoveHeldKey(c.virtualKey);
            Keys::OnKeyUp(c.virtualKey);
            pass(10);
            EXPECT_EQ(keys.EventOf(c.key), Event::Release);
            // A neighbour must stay silent: Down is looked at while Up is tested, and Up for the
            // other keys.
            EXPECT_EQ(keys.EventOf(c.key == Key::Up ? Key::Down : Key::Up), Event::None);
            pass(10);
            EXPECT_FALSE(keys.AnyKeyActive());
        }
    }
    EXPECT_EQ(NavigationKeys::Current(), nullptr);
}

} // namespace
