/*
 * Checks how the states of the Wi-Fi, Bluetooth, data and phone radios are derived from a
 * simulated device, and which changes reach the network service when a radio is set. Most tests
 * put a radio or a data connection into the network service and then ask GetRadioState or
 * RadioDevices::QueryOrSet for the answer. The phone's state comes from the line's equipment state
 * instead, so its fixture builds on the line tests. The Wi-Fi queries run on a thread of their
 * own, because loading a driver waits on the simulated clock.
 */
#include "TapiLineFixture.h"

#include "phone/RadioDevices.h"
#include "phone/RadioState.h"
#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/NetworkService.h"
#include "platform/tapi/extapi.h"
#include "support/BoundedThread.h"
#include "support/DeviceTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::RadioPresence;
using platform::WirelessRadio;
using platform::WirelessType;

namespace {

class RadioStateTest : public DeviceTest {
protected:
    platform::NetworkService& network() { return device().network(); }

    // Uses EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void;
    // a failed read therefore marks the test as failed and still hands back a list.
    std::vector<platform::RadioChange> Changes()
    {
        std::vector<platform::RadioChange> changes;
        EXPECT_EQ(network().RadioChanges(changes), ERROR_SUCCESS);
        return changes;
    }
};

TEST_F(RadioStateTest, WiFiAnswersItsStateAndUnknownAtOnceWithoutADriverToLoad)
{
    struct Case {
        const char* name;
        WirelessRadio radio;
        RadioState state;
    };
    // States 0, 1 and 2 become Off, On and OnWithTray; an absent radio has no state to report and
    // becomes Unknown.
    const Case cases[] = {
        {.name = "off", .radio = {.type = WirelessType::WiFi, .state = 0}, .state = RadioState::Off},
        {.name = "on", .radio = {.type = WirelessType::WiFi, .state = 1}, .state = RadioState::On},
        {.name = "discoverable",
         .radio = {.type = WirelessType::WiFi, .state = 2},
         .state = RadioState::OnWithTray},
        {.name = "absent",
         .radio = {.type = WirelessType::WiFi, .presence = RadioPresence::Absent},
         .state = RadioState::Unknown},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(network().SetRadio(row.radio), ERROR_SUCCESS);
        // Empty until the thread has stored its answer, so a query that stored nothing cannot
        // compare equal to any row's state.
        std::optional<RadioState> state;
        // Without a driver to load nothing waits: the thread ends with the
        // clock standing still.
        BoundedThread thread([&] { state = GetRadioState(RadioKind::WiFi); });
        thread.Join();
        EXPECT_EQ(state, row.state);
    }
}

TEST_F(RadioStateTest, WiFiLoadsItsDriverAndAnswersWithTheStateQueriedTwoSecondsLater)
{
    // Starts unloaded and off: an answer of On can then only come from a query made after the
    // driver was loaded and the radio changed.
    ASSERT_EQ(
        network().SetRadio({.type = WirelessType::WiFi, .presence = RadioPresence::Unloaded, .state = 0}),
        ERROR_SUCCESS);
    std::optional<RadioState> state;
    BoundedThread thread([&] { state = GetRadioState(RadioKind::WiFi); });
    // The query must be waiting on the clock before the radio is changed or the time moved. If the
    // clock moved earlier, the wait would start from a later time and the 2000 ms below would not
    // end it.
    ASSERT_TRUE(device().clock().AwaitWaiters(1));
    // Switched on while the driver settles: the answer is the later state.
    ASSERT_EQ(network().SetRadio({.type = WirelessType::WiFi, .state = 1}), ERROR_SUCCESS);
    // The wait lasts 1999 + 1 = 2000 ms: one millisecond short leaves the query without an answer,
    // and the last one releases it.
    AdvanceClock(1999);
    EXPECT_FALSE(state.has_value());
    AdvanceClock(1);
    // Joined before state is read, so the thread has finished writing it.
    thread.Join();
    EXPECT_EQ(state, RadioState::On);
}

TEST_F(RadioStateTest, BluetoothOnIsAnsweredAsOnWithTrayWhileTheTrayWindowExists)
{
    struct Case {
        const char* name;
        WirelessRadio radio;
        bool tray;
        RadioState state;
    };
    // The tray window matters only for state 1, which is On without it and OnWithTray with it.
    // State 0 stays Off even with a tray, and state 2 is OnWithTray even without one.
    const Case cases[] = {
        {.name = "on, tray",
         .radio = {.type = WirelessType::Bluetooth, .state = 1},
         .tray = true,
         .state = RadioState::OnWithTray},
        {.name = "on",
         .radio = {.type = WirelessType::Bluetooth, .state = 1},
         .tray = false,
         .state = RadioState::On},
        {.name = "off, tray",
         .radio = {.type = WirelessType::Bluetooth, .state = 0},
         .tray = true,
         .state = RadioState::Off},
        {.name = "discoverable",
         .radio = {.type = WirelessType::Bluetooth, .state = 2},
         .tray = false,
         .state = RadioState::OnWithTray},
        {.name = "absent",
         .radio = {.type = WirelessType::Bluetooth, .presence = RadioPresence::Absent},
         .tray = false,
         .state = RadioState::Unknown},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(network().SetRadio(row.radio), ERROR_SUCCESS);
        // Written for every row, so the tray of an earlier row cannot decide this one.
        ASSERT_EQ(network().SetBluetoothTray(row.tray), ERROR_SUCCESS);
        EXPECT_EQ(GetRadioState(RadioKind::Bluetooth), row.state);
    }
}

TEST_F(RadioStateTest, DataIsOnWhileAPacketDataDialUpConnectionIsUpElseOffWithAPathElseUnknown)
{
    struct Case {
        const char* name;
        std::u16string number;
        bool available;
        bool up;
        RadioState state;
    };
    // The first four rows are all connected and differ in the number alone: 5551234 is up but is
    // not a packet data number, so it gives Off, the same as a packet data connection that is down
    // but has a path.
    const Case cases[] = {
        {.name = "GPRS number",
         .number = u"x~GPRS!internet",
         .available = true,
         .up = true,
         .state = RadioState::On},
        {.name = "star", .number = u"*99#", .available = true, .up = true, .state = RadioState::On},
        {.name = "hash", .number = u"#777", .available = true, .up = true, .state = RadioState::On},
        {.name = "another dial-up",
         .number = u"5551234",
         .available = true,
         .up = true,
         .state = RadioState::Off},
        {.name = "down with a path",
         .number = u"*99#",
         .available = true,
         .up = false,
         .state = RadioState::Off},
        {.name = "no path", .number = u"*99#", .available = false, .up = false, .state = RadioState::Unknown},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Taken down before the number and the availability change, so the connection of the row
        // before does not carry over; the row's own up or down comes last.
        ASSERT_EQ(network().SetDataUp(false), ERROR_SUCCESS);
        ASSERT_EQ(network().SetDataNumber(row.number), ERROR_SUCCESS);
        ASSERT_EQ(network().SetDataAvailable(row.available), ERROR_SUCCESS);
        ASSERT_EQ(network().SetDataUp(row.up), ERROR_SUCCESS);
        EXPECT_EQ(GetRadioState(RadioKind::Data), row.state);
    }
}

TEST_F(RadioStateTest, SettingARadioChangesOnlyWhatDiffersWithTheSaveActionOfItsKind)
{
    // Passed by reference and used both ways: it carries the wanted state for Set and receives the
    // answer for Query.
    DWORD state = 0;
    EXPECT_TRUE(RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::WiFi, state)) << "off already";
    EXPECT_TRUE(Changes().empty()) << "nothing was called";

    state = 1;
    EXPECT_TRUE(RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::WiFi, state));
    state = 2;
    EXPECT_TRUE(RadioDevices::QueryOrSet(RadioAccess::Set, RadioDeviceType::Bluetooth, state));
    // The set that changed nothing left no entry, so exactly two remain, in the order of the
    // calls. Wi-Fi is saved with action 2 and Bluetooth with action 1.
    const auto changes = Changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].type, WirelessType::WiFi);
    EXPECT_EQ(changes[0].state, 1u);
    EXPECT_EQ(changes[0].saveAction, 2u);
    EXPECT_EQ(changes[1].type, WirelessType::Bluetooth);
    EXPECT_EQ(changes[1].state, 2u);
    EXPECT_EQ(changes[1].saveAction, 1u);

    ASSERT_EQ(network().SetRadio({.type = WirelessType::Bluetooth, .presence = RadioPresence::Absent}),
              ERROR_SUCCESS);
    // A starting value that differs from the expected 3 proves that the failing query still writes
    // its answer.
    state = 7;
    EXPECT_FALSE(RadioDevices::QueryOrSet(RadioAccess::Query, RadioDeviceType::Bluetooth, state));
    EXPECT_EQ(state, 3u) << "unknown when the radio is not listed";
}

class PhoneRadioStateTest : public TapiLineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the line is initialised, and the phone's state is then
        // asked through that line.
        TapiLineTest::SetUp();
        ASSERT_TRUE(TapiLine::Initialize(0, Hooks()));
    }
};

TEST_F(PhoneRadioStateTest, ThePhoneAnswersTheLinesEquipmentStateAndUnknownForAnyOther)
{
    const struct {
        DWORD equipment;
        RadioState state;
    } cases[] = {
        {LINEEQUIPSTATE_FULL, RadioState::On},
        {LINEEQUIPSTATE_MINIMUM, RadioState::Off},
        {0, RadioState::Unknown},
    };
    // The line's unknown (2) is not Bluetooth's on-with-tray.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.equipment);
        Act({.action = platform::CallAction::SetEquipmentState, .other = row.equipment});
        EXPECT_EQ(GetRadioState(RadioKind::Phone), row.state);
    }
}

} // namespace
