/*
 * Checks how the loudspeaker and the Bluetooth handsfree audio are switched, and how changes of
 * their state reach a listener. Each table row sets up simulated hardware parts as present, absent
 * or failing and seeds the state values in the registry. It then makes one call and compares the
 * registry state, the telephony orders and the log with what the row expects. The notification
 * test calls the callbacks directly with raw data, without any hardware.
 */
#include "phone/HandsfreeAudio.h"
#include "phone/PhoneControl.h"
#include "phone/TapiPhone.h"
#include "platform/base/errors.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/registry/registry.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// The tests write the Speaker and Bluetooth values under this key as the starting state and read
// the outcome from them.
constexpr char16_t kHardwareKey[] = u"System\\State\\Hardware";

class HandsfreeAudioTest : public TapiLineTest {
protected:
    void TearDown() override
    {
        // The listener is a plain pointer to an object local to a test, so it is dropped here
        // whatever the test left set. The phone is shut down before the base takes its fixture
        // apart.
        HandsfreeAudio::SetListener(nullptr);
        TapiPhone::Shutdown();
        TapiLineTest::TearDown();
    }

    void SetPart(HardwarePart part, HardwareState state)
    {
        ASSERT_TRUE(WriteHardwareState(device().stateFolder(), part, state));
    }
    static void SetState(const char16_t* name, DWORD value)
    {
        HKEY key = 0;
        // Creates the key or opens the existing one, so a row need not care whether it is there.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void DeleteState(const char16_t* name)
    {
        HKEY key = 0;
        // A missing key means the value is missing too, which is all the caller wants.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, 0, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
    // Nothing when the value is missing.
    static std::optional<DWORD> State(const char16_t* name)
    {
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kHardwareKey, 0, 0, &key) != ERROR_SUCCESS)
            return std::nullopt;
        // Starts as a value no row expects, so a query that reported success without writing would
        // fail the comparison.
        DWORD value = 0xdeadbeef;
        DWORD size = sizeof value;
        const LONG status =
            RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::optional(value) : std::nullopt;
    }
};

class RecordingListener : public HardwareStateListener {
public:
    // Keeps the order of arrival, which the test compares along with the values.
    void OnHardwareStateChanged(DWORD kind, DWORD value) override { heard.emplace_back(kind, value); }
    std::vector<std::pair<DWORD, DWORD>> heard;
};

} // namespace

TEST_F(HandsfreeAudioTest, TheLoudspeakerSwitchesThroughTheFirstWayThatWorks)
{
    // The defaults describe a device on which everything works and the speaker's own device does
    // the switching, so a row names only what differs from that.
    struct Case {
        const char* name;
        HardwareState speakerDevice = HardwareState::Present;
        ReplyMode hookSwitch = ReplyMode::Normal;
        HardwareState speakerMode = HardwareState::Present;
        bool switched = true;
        ptrdiff_t hookSwitchOrders = 0;
        const char* logged = nullptr;
    };
    // The ways are tried in the order device, hook switch, speaker mode. Whenever the device is
    // absent or failing, one hook switch order is sent, and it counts even if it is refused or
    // fails. The speaker mode matters only after that.
    const Case cases[] = {
        {.name = "through its device"},
        {.name = "through the hook switch without the device",
         .speakerDevice = HardwareState::Absent,
         .hookSwitchOrders = 1},
        {.name = "through the hook switch while the device fails",
         .speakerDevice = HardwareState::Failing,
         .hookSwitchOrders = 1},
        {.name = "through the speaker mode while the hook switch fails",
         .speakerDevice = HardwareState::Absent,
         .hookSwitch = ReplyMode::Fail,
         .hookSwitchOrders = 1},
        {.name = "no way left when the speaker mode is missing",
         .speakerDevice = HardwareState::Absent,
         .hookSwitch = ReplyMode::Refuse,
         .speakerMode = HardwareState::Absent,
         .switched = false,
         .hookSwitchOrders = 1,
         .logged = "SetSpeakerMode import failed"},
        {.name = "no way left when the speaker mode fails",
         .speakerDevice = HardwareState::Absent,
         .hookSwitch = ReplyMode::Refuse,
         .speakerMode = HardwareState::Failing,
         .switched = false,
         .hookSwitchOrders = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPart(HardwarePart::Speaker, c.speakerDevice);
        SetPart(HardwarePart::SpeakerMode, c.speakerMode);
        for (const bool on : {true, false}) {
            SCOPED_TRACE(on ? "on" : "off");
            // Starts from the opposite state, so that a switch shows: turning on begins at 0 and
            // must read as on, while a row with no way left must still read as off.
            SetState(u"Speaker", on ? 0 : 1);
            // Orders add up over the rows, so only the difference across the call counts.
            const ptrdiff_t before = OrdersOf(CallAction::SetHookSwitch);
            // The reply is arranged again for each of the two passes, as each sends its own order.
            if (c.hookSwitch != ReplyMode::Normal)
                NextReply(CallAction::SetHookSwitch, c.hookSwitch);
            EXPECT_EQ(PhoneControl::SetSpeakerphone(on), c.switched);
            EXPECT_EQ(OrdersOf(CallAction::SetHookSwitch) - before, c.hookSwitchOrders);
            EXPECT_EQ(HandsfreeAudio::IsSpeakerOn(), c.switched ? on : !on);
            // Whichever way was taken, the phone is not left open after the call.
            EXPECT_FALSE(TapiPhone::IsOpen());
        }
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos);
        }
    }
}

TEST_F(HandsfreeAudioTest, BluetoothAudioTogglesOnlyWithAConnectedHandsfreeDevice)
{
    struct Case {
        const char* name;
        std::optional<DWORD> bluetooth;
        HardwareState gateway = HardwareState::Present;
        std::optional<DWORD> after;
        const char* logged = nullptr;
    };
    // Bit 0x10 stands for a connected device and 0x20 for open audio. Toggling changes 0x20 alone:
    // 0x10 becomes 0x30, and 0x31 becomes 0x11 with its lowest bit kept. A value of 0x20 lacks the
    // connected bit, so it stays as it is.
    const Case cases[] = {
        {.name = "connected: opens", .bluetooth = 0x10, .after = 0x30},
        {.name = "open: closes", .bluetooth = 0x31, .after = 0x11},
        {.name = "not connected: nothing", .bluetooth = 0x20, .after = 0x20},
        {.name = "no state: nothing", .after = std::nullopt},
        {.name = "no gateway",
         .bluetooth = 0x10,
         .gateway = HardwareState::Absent,
         .after = 0x10,
         .logged = "Open file \"BAG0:\" failed: 0x2"},
        {.name = "a failing gateway",
         .bluetooth = 0x10,
         .gateway = HardwareState::Failing,
         .after = 0x10,
         .logged = "Open\\Close handsfree audio failed: 0x1f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPart(HardwarePart::HandsfreeAudio, c.gateway);
        // Removes what the row before left, so that a row without a Bluetooth value really starts
        // with none.
        DeleteState(u"Bluetooth");
        if (c.bluetooth)
            SetState(u"Bluetooth", *c.bluetooth);
        HandsfreeAudio::ToggleBluetoothAudio();
        EXPECT_EQ(State(u"Bluetooth"), c.after);
        // Only bit 0x20 decides: 0x30 reads as on and 0x11 as off, and 0x20 reads as on even
        // without a connected device. A missing value reads as off.
        EXPECT_EQ(HandsfreeAudio::IsBluetoothAudioOn(), c.after && (*c.after & 0x20));
        // An absent gateway already fails to open, while a failing one opens and then fails the
        // request, so the two log different messages.
        if (c.logged) {
            EXPECT_NE(Log().find(c.logged), std::string::npos);
        }
    }
}

TEST_F(HandsfreeAudioTest, StateNotificationsReachTheListenerWhileOneIsSet)
{
    RecordingListener listener;
    const DWORD connected = 0x30;
    const DWORD on = 1;
    // With no listener set, the notification is dropped. The cast is needed because the callback
    // takes its data as a non-const BYTE pointer.
    HandsfreeAudio::OnSpeakerStateChanged(0, 0, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&on)), sizeof on);
    EXPECT_TRUE(listener.heard.empty());

    HandsfreeAudio::SetListener(&listener);
    HandsfreeAudio::OnBluetoothStateChanged(0, 0, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&connected)),
                                            sizeof connected);
    HandsfreeAudio::OnSpeakerStateChanged(0, 0, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&on)), sizeof on);
    // A notification without data is still passed on, with the value 0, which is the third entry
    // expected below.
    HandsfreeAudio::OnSpeakerStateChanged(0, 0, nullptr, 0);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<DWORD, DWORD>>{{HandsfreeAudio::kBluetoothChanged, 0x30},
                                                                    {HandsfreeAudio::kSpeakerChanged, 1},
                                                                    {HandsfreeAudio::kSpeakerChanged, 0}}));

    // Once the listener is cleared, the next change must not reach it, so the count stays at 3.
    HandsfreeAudio::SetListener(nullptr);
    HandsfreeAudio::OnBluetoothStateChanged(0, 0, reinterpret_cast<BYTE*>(const_cast<DWORD*>(&connected)),
                                            sizeof connected);
    EXPECT_EQ(listener.heard.size(), 3u);
}
