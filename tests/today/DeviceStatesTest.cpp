/*
 * Calls the operations that read and switch the phone radio, Bluetooth, Wi-Fi and data, and checks
 * the orders, radio states and log lines they leave. Several of them wait on the test clock. Where
 * the result alone matters, CallMovingClock runs the call while time moves on; where the length or
 * number of waits matters, the call runs on a BoundedThread and StepClock moves the time by hand.
 * The phone radio needs the line that SetUp opens, and ordersSeen_ separates the orders of one
 * step from those before it.
 */
#include "today/DeviceStates.h"
#include "app/Log.h"
#include "phone/RadioState.h"
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/extapi.h"
#include "support/BoundedThread.h"
#include "support/DeviceTest.h"
#include "support/MovingClock.h"
#include "today/ConnectionTogglesElement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::CallAction;
using platform::RadioPresence;
using platform::ReplyMode;
using platform::WirelessRadio;
using platform::WirelessType;

namespace {

// The device-state operations on a device whose line this process opened.
class DeviceStatesTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // The log stays where an earlier test of this process put it.
        std::filesystem::create_directories(Host(GetLogFilePath()).parent_path());
        // The phone radio is read and switched through this line; once it is closed its state is
        // unknown and no orders are given.
        ASSERT_TRUE(TapiLine::Initialize(0, {}));
        // Counted after the line is open, so orders already in the list are not taken for those of
        // the test.
        ordersSeen_ = Orders().size();
    }

    void TearDown() override
    {
        // The line closes while the device still exists. A test that has closed it already comes
        // through here a second time.
        TapiLine::Shutdown();
        DeviceTest::TearDown();
    }

    platform::NetworkService& network() { return device().network(); }

    // Returns the whole list each time and takes nothing from it; TakeRadioOrders keeps track of
    // what is new.
    std::vector<platform::CallOrder> Orders()
    {
        std::vector<platform::CallOrder> orders;
        EXPECT_EQ(device().telephony().Requests(orders), ERROR_SUCCESS);
        return orders;
    }

    // The radio requests this process gave since the last look: "unregister",
    // "set-equipment-state 1", "register".
    std::vector<std::string> TakeRadioOrders()
    {
        const std::vector<platform::CallOrder> orders = Orders();
        std::vector<std::string> taken;
        // With 3 orders seen and 5 in the list, places 3 and 4 are looked at and 5 is remembered.
        for (size_t place = ordersSeen_; place < orders.size(); ++place) {
            const platform::CallOrder& order = orders[place];
            // The tests also act on the telephony service directly, and an order with process 0
            // did not come from this process.
            if (order.process == 0)
                continue;
            if (order.action == CallAction::SetEquipmentState)
                taken.push_back("set-equipment-state " + std::to_string(order.other));
            else if (order.action == CallAction::Unregister || order.action == CallAction::Register)
                taken.push_back(platform::CallActionName(order.action));
        }
        // Moves past the skipped orders too, so a call whose result is ignored simply discards
        // what came before.
        ordersSeen_ = orders.size();
        return taken;
    }

    void NextReply(CallAction kind, ReplyMode reply)
    {
        platform::CallOutcome outcome;
        // The kind goes in the other field, since the action itself is NextReply. It must be set
        // before the order it is to affect is given.
        ASSERT_EQ(device().telephony().Act(
                      {.action = CallAction::NextReply, .other = DWORD(kind), .reply = reply}, outcome),
                  ERROR_SUCCESS);
    }

    void SetRadio(WirelessRadio radio) { ASSERT_EQ(network().SetRadio(radio), ERROR_SUCCESS); }

    std::string Log() const { return ReadHostFile(GetLogFilePath()); }

    // Once the clock has seen count more waits start than at the mark, moves
    // it on.
    void StepClock(uint64_t mark, uint64_t count, uint64_t ms)
    {
        // The clock may move only after the wait has begun: a wait begun later would count from
        // the new time and not run out. With a mark of 7 and a count of 2, this holds until 9
        // waits have started.
        ASSERT_TRUE(device().clock().AwaitWaitsStarted(mark + count));
        AdvanceClock(ms);
    }

    // How many entries of Orders() have been looked at, which is also the place of the next new
    // one.
    size_t ordersSeen_ = 0;
};

TEST_F(DeviceStatesTest, ThePhoneRadioGoesOffLeavingTheNetworkFirstAndComesOnRegisteringLast)
{
    EXPECT_EQ(GetDeviceState(kDevicePhoneRadio), kDeviceOn);
    SetDeviceState(kDevicePhoneRadio, kDeviceOff);
    // The number after the order is the equipment state asked for: 1 is the minimum that lowers
    // the radio, and 5 in the orders below is full function.
    EXPECT_EQ(TakeRadioOrders(), (std::vector<std::string>{"unregister", "set-equipment-state 1"}));
    EXPECT_EQ(GetDeviceState(kDevicePhoneRadio), kDeviceOff);
    EXPECT_EQ(GetRadioState(RadioKind::Phone), RadioState::Off) << "the program's own radio state";

    SetDeviceState(kDevicePhoneRadio, kDeviceOn);
    EXPECT_EQ(TakeRadioOrders(), (std::vector<std::string>{"set-equipment-state 5", "register"}));
    EXPECT_EQ(GetDeviceState(kDevicePhoneRadio), kDeviceOn);
    platform::NetworkState state;
    ASSERT_EQ(device().telephony().State(state), ERROR_SUCCESS);
    EXPECT_TRUE(state.registered);

    // At its target already, the equipment state is not asked for again.
    SetDeviceState(kDevicePhoneRadio, kDeviceOn);
    EXPECT_EQ(TakeRadioOrders(), (std::vector<std::string>{"register"}));
    // Unknown is a state that can be read but not a target, so no order goes out.
    SetDeviceState(kDevicePhoneRadio, kDeviceUnknown);
    EXPECT_TRUE(TakeRadioOrders().empty());

    // From here on there is no line, which changes both the switch and the read.
    TapiLine::Shutdown();
    SetDeviceState(kDevicePhoneRadio, kDeviceOff);
    EXPECT_TRUE(TakeRadioOrders().empty()) << "no line";
    EXPECT_EQ(GetDeviceState(kDevicePhoneRadio), kDeviceUnknown);
}

TEST_F(DeviceStatesTest, ARadioRequestThatIsRefusedOrNeverAnsweredIsLoggedAndTheNextStepStillRuns)
{
    struct Case {
        const char* name;
        DWORD state;
        CallAction kind;
        ReplyMode reply;
        const char* logged;
        std::vector<std::string> orders;
    };
    const Case cases[] = {
        {.name = "unregistering refused",
         .state = kDeviceOff,
         .kind = CallAction::Unregister,
         .reply = ReplyMode::Refuse,
         .logged = "Call (func LineEvent03) failed: 0x80000048.",
         .orders = {"unregister", "set-equipment-state 1"}},
        {.name = "raising failed in its reply",
         .state = kDeviceOn,
         .kind = CallAction::SetEquipmentState,
         .reply = ReplyMode::Fail,
         .logged = "LINE_REPLY (func LineEvent05) failed er=0x80000048",
         .orders = {"set-equipment-state 5", "register"}},
        {.name = "unregistering never answered",
         .state = kDeviceOff,
         .kind = CallAction::Unregister,
         .reply = ReplyMode::None,
         .logged = "Waiting (func LineEvent03) failed: timeout.",
         .orders = {"unregister", "set-equipment-state 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other state first, so that the equipment state is asked for.
        platform::CallOutcome outcome;
        // Switching on starts from the minimum and switching off from full function. Were the
        // radio at its target already, the equipment order in the expected list would be missing.
        ASSERT_EQ(device().telephony().Act(
                      {.action = CallAction::SetEquipmentState,
                       .other = c.state == kDeviceOn ? LINEEQUIPSTATE_MINIMUM : LINEEQUIPSTATE_FULL},
                      outcome),
                  ERROR_SUCCESS);
        NextReply(c.kind, c.reply);
        // The result is dropped on purpose, so that the list starts empty for the switch below.
        TakeRadioOrders();
        // Taken before the thread starts, or its first wait could already be part of the mark.
        const uint64_t mark = device().clock().WaitsStarted();
        BoundedThread worker([&] { SetDeviceState(kDevicePhoneRadio, c.state); });
        if (c.reply == ReplyMode::None) {
            // One millisecond short of the limit, only the first order may have gone out. The
            // single millisecond after it ends the wait, and the remaining orders follow.
            StepClock(mark, 1, TapiLine::kRadioWaitMs - 1);
            EXPECT_EQ(TakeRadioOrders(), std::vector<std::string>{c.orders.front()}) << "still waiting";
            AdvanceClock(1);
            worker.Join();
            EXPECT_EQ(TakeRadioOrders(), std::vector<std::string>(c.orders.begin() + 1, c.orders.end()));
        } else {
            // A refusal or a failed reply is an answer, so the switch ends without the clock being
            // moved.
            worker.Join();
            EXPECT_EQ(TakeRadioOrders(), c.orders);
        }
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

TEST_F(DeviceStatesTest, BluetoothStepsFromOffToOnToDiscoverableAndBackOff)
{
    SetRadio({.type = WirelessType::Bluetooth, .state = 0});
    // Each pass starts from the state the pass before left, so the three together go once round
    // the cycle.
    for (const DWORD expected : {kDeviceOn, kDeviceDiscoverable, kDeviceOff}) {
        SCOPED_TRACE(expected);
        // The thread procedure is called directly, with the switch number in place of its pointer
        // parameter, so no panel or item window is needed.
        CallMovingClock(
            [] { ConnectionTogglesElement::SwitchThreadProc(reinterpret_cast<LPVOID>(kSwitchBluetooth)); });
        EXPECT_EQ(GetDeviceState(kDeviceBluetooth), expected);
    }
}

TEST_F(DeviceStatesTest, BluetoothIsReadBackUntilItShowsTheStateAskedForAtMostFourTimes)
{
    SetRadio({.type = WirelessType::Bluetooth, .state = 0});
    // The mark comes before the thread, so that the wait between switching and reading back is
    // counted.
    uint64_t mark = device().clock().WaitsStarted();
    BoundedThread worker([] { SetDeviceState(kDeviceBluetooth, kDeviceOn); });
    StepClock(mark, 1, kBluetoothReadBackMs);
    worker.Join();
    EXPECT_EQ(GetDeviceState(kDeviceBluetooth), kDeviceOn) << "one read back found it";

    // A radio that is gone never shows it: four reads, then the switch ends.
    SetRadio({.type = WirelessType::Bluetooth, .presence = RadioPresence::Absent});
    mark = device().clock().WaitsStarted();
    BoundedThread lost([] { SetDeviceState(kDeviceBluetooth, kDeviceOn); });
    // Each read back has a wait of its own, so the clock moves one period at a time: the first
    // step needs one wait since the mark, the second two, and so on up to kBluetoothReadBacks.
    for (uint64_t read = 1; read <= kBluetoothReadBacks; ++read)
        StepClock(mark, read, kBluetoothReadBackMs);
    // The join shows that the switch gives up after the last read back, for the clock is not moved
    // again.
    lost.Join();
}

TEST_F(DeviceStatesTest, WiFiIsSwitchedListedLoadingItsDriverFirstOrNotAtAllWithoutOne)
{
    struct Case {
        const char* name;
        WirelessRadio radio;
        DWORD state;
        const char* logged;
        const char* notLogged;
    };
    // Fields left out of a case are null, and the checks on the log below skip them.
    const Case cases[] = {
        {.name = "listed",
         .radio = {.type = WirelessType::WiFi, .state = 0},
         .state = kDeviceOn,
         .notLogged = "SWFS: Not found"},
        {.name = "its driver loads, and the radio is switched once it is listed",
         .radio = {.type = WirelessType::WiFi, .presence = RadioPresence::Unloaded, .state = 0},
         .state = kDeviceOn,
         .logged = "SWFS: Not found",
         .notLogged = "SWFS: Not driver"},
        {.name = "no driver to load",
         .radio = {.type = WirelessType::WiFi, .presence = RadioPresence::Absent},
         .state = kDeviceUnknown,
         .logged = "SWFS: Not driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, as a line left by the one before would upset the check for text
        // that must be absent.
        WriteHostFile(GetLogFilePath(), "");
        SetRadio(c.radio);
        CallMovingClock([] { SetDeviceState(kDeviceWiFi, kDeviceOn); });
        // Each case asks for on; the state read back tells whether there was a radio to switch.
        EXPECT_EQ(CallMovingClock([] { return GetDeviceState(kDeviceWiFi); }), c.state);
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        }
        if (c.notLogged) {
            EXPECT_EQ(Log().find(c.notLogged), std::string::npos) << Log();
        }
    }
}

TEST_F(DeviceStatesTest, DataComesUpThroughTheConnectionManagerAndGoesDownByHangUpOrAddressRelease)
{
    const auto data = [&] {
        platform::DataConnectionState state;
        EXPECT_EQ(network().DataState(state), ERROR_SUCCESS);
        return state;
    };
    // Counts the address releases the network service has recorded, which tells the two ways of
    // going down apart.
    const auto released = [&] {
        std::vector<DWORD> indexes;
        EXPECT_EQ(network().ReleasedAddresses(indexes), ERROR_SUCCESS);
        return indexes.size();
    };
    EXPECT_EQ(GetDeviceState(kDeviceData), kDeviceOff);
    CallMovingClock([] { SetDeviceState(kDeviceData, kDeviceOn); });
    EXPECT_TRUE(data().up);
    EXPECT_EQ(GetDeviceState(kDeviceData), kDeviceOn);

    CallMovingClock([] { SetDeviceState(kDeviceData, kDeviceOff); });
    EXPECT_FALSE(data().up) << "hung up";
    // No release means that the connection went down by hanging up alone.
    EXPECT_EQ(released(), 0u);
    EXPECT_EQ(GetDeviceState(kDeviceData), kDeviceOff);

    // Without a packet data connection to hang up, the adapters let their
    // addresses go.
    SetRadio({.type = WirelessType::WiFi, .state = 1});
    // Data is down already, so there is nothing to hang up and the other way is taken. The number
    // of releases is left open; one is enough.
    CallMovingClock([] { SetDeviceState(kDeviceData, kDeviceOff); });
    EXPECT_GT(released(), 0u);
}

TEST_F(DeviceStatesTest, AllOffSwitchesWiFiRadioAndBluetoothOffAndBackToWhatTheyWere)
{
    SetRadio({.type = WirelessType::WiFi, .state = 1});
    SetRadio({.type = WirelessType::Bluetooth, .state = 2});
    // Reads Wi-Fi, the phone radio and Bluetooth, in that order; the expected lists below follow
    // it.
    const auto states = [] {
        return CallMovingClock([] {
            return std::vector<DWORD>{GetDeviceState(kDeviceWiFi), GetDeviceState(kDevicePhoneRadio),
                                      GetDeviceState(kDeviceBluetooth)};
        });
    };

    CallMovingClock([] { ToggleAllRadios(); });
    EXPECT_TRUE(IsAllRadiosOff());
    EXPECT_EQ(states(), (std::vector<DWORD>{kDeviceOff, kDeviceOff, kDeviceOff}));
    CallMovingClock([] { ToggleAllRadios(); });
    EXPECT_FALSE(IsAllRadiosOff());
    // Bluetooth comes back as discoverable, not merely on, because the state itself was saved.
    EXPECT_EQ(states(), (std::vector<DWORD>{kDeviceOn, kDeviceOn, kDeviceDiscoverable}));

    // A switch by hand while all is off forgets what was saved: the next
    // press switches off again.
    CallMovingClock([] { ToggleAllRadios(); });
    CallMovingClock([] { SetDeviceState(kDeviceWiFi, kDeviceOn); });
    EXPECT_FALSE(IsAllRadiosOff());
    // This press saves what it finds: Wi-Fi on from the switch by hand, the phone radio and
    // Bluetooth still off. The next press brings back just that, not the three states the test
    // began with.
    CallMovingClock([] { ToggleAllRadios(); });
    EXPECT_TRUE(IsAllRadiosOff());
    EXPECT_EQ(states(), (std::vector<DWORD>{kDeviceOff, kDeviceOff, kDeviceOff}));
    CallMovingClock([] { ToggleAllRadios(); });
    EXPECT_EQ(states(), (std::vector<DWORD>{kDeviceOn, kDeviceOff, kDeviceOff}))
        << "what the second press found";
}

} // namespace
