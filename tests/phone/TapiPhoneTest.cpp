/*
 * Exercises the phone device from preparation to shut-down: counted opens and closes, ownership,
 * volume, hook switch and repeated initialisation. The calls go through TapiPhone's static
 * methods, and their effect is read back by another way, from the service's state, the registry or
 * the log. TapiPhone's state outlives a test, so the fixture shuts it down after each one. Calls
 * that pause or wait for a reply that never comes run under RunAdvancing with the clock steps they
 * need.
 */
#include "phone/TapiPhone.h"
#include "platform/base/errors.h"
#include "platform/registry/registry.h"
#include "platform/tapi/phonedevice.h"
#include "support/BoundedThread.h"

#include "TapiLineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

const HINSTANCE kInstance = 0x10000;
// 39321, the volume expected from an audio device for which none has been set yet.
constexpr DWORD kStartVolume = 3 * 13107;

class TapiPhoneTest : public TapiLineTest {
protected:
    void TearDown() override
    {
        // Comes before the base fixture's own clean-up. An instance or an open count left here
        // would be found by the next test, which may expect neither.
        TapiPhone::Shutdown();
        TapiLineTest::TearDown();
    }

    // The service's own count of open phones. It is independent of the count in TapiPhone, so a
    // device left open shows even when IsOpen says false.
    DWORD OpenPhones()
    {
        NetworkState state;
        EXPECT_EQ(device().telephony().State(state), ERROR_SUCCESS);
        return state.openPhones;
    }
    // Reads the volume the service holds for one audio device, past TapiPhone and its choice of
    // the device in use.
    DWORD NetworkVolume(DWORD hookSwitchDevice)
    {
        return Act({.action = CallAction::GetPhoneVolume, .other = hookSwitchDevice}).value;
    }
    // Creates the key if it is missing. It returns nothing because a failed ASSERT leaves only the
    // function it stands in.
    static void SetHardwareState(const char16_t* name, DWORD value)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, nullptr, 0, 0, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static DWORD Speaker()
    {
        // Returned when the key or the value is missing, so that a missing switch state passes
        // neither for 0 nor for 1.
        DWORD value = 0xdeadbeef;
        DWORD size = sizeof value;
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", 0, 0, &key) != ERROR_SUCCESS)
            return value;
        RegQueryValueExW(key, u"Speaker", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return value;
    }
};

TEST_F(TapiPhoneTest, PrepareKeepsTheInstanceOnceUntilShutdown)
{
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    // An instance of 0 is refused and leaves the phone unprepared, which is why the next call can
    // still succeed.
    EXPECT_FALSE(TapiPhone::Prepare(0));

    ASSERT_TRUE(TapiPhone::Prepare(kInstance));
    EXPECT_EQ(TapiPhone::Instance(), kInstance);
    EXPECT_FALSE(TapiPhone::Prepare(0x20000)) << "a second preparation is refused";
    // The refused call must not have replaced the first instance by 0x20000.
    EXPECT_EQ(TapiPhone::Instance(), kInstance);

    TapiPhone::Shutdown();
    EXPECT_EQ(TapiPhone::Instance(), HINSTANCE(0));
    EXPECT_TRUE(TapiPhone::Prepare(kInstance)) << "after a shut-down it can be prepared again";
}

TEST_F(TapiPhoneTest, NestedOpensShareOneOpenDeviceAndTheLastCloseClosesIt)
{
    ASSERT_TRUE(TapiPhone::Open(false));
    ASSERT_TRUE(TapiPhone::Open(false));
    EXPECT_EQ(OpenPhones(), 1u) << "one phoneOpen for both";

    TapiPhone::Close();
    EXPECT_TRUE(TapiPhone::IsOpen());
    EXPECT_EQ(OpenPhones(), 1u);
    TapiPhone::Close();
    EXPECT_FALSE(TapiPhone::IsOpen());
    EXPECT_EQ(OpenPhones(), 0u);

    // The count is already 0 here. Had this close taken it to -1, the next open would bring it
    // only to 0 and the device would not count as open.
    TapiPhone::Close();
    ASSERT_TRUE(TapiPhone::Open(false)) << "a close too many does not count below 0";
    EXPECT_EQ(OpenPhones(), 1u);
    TapiPhone::Close();
    EXPECT_EQ(OpenPhones(), 0u);
}

TEST_F(TapiPhoneTest, OwnershipOfADeviceOpenForMonitoringFailsAfterAPause)
{
    ASSERT_TRUE(TapiPhone::Open(false));
    bool opened = true;
    // The refusal is returned only after the full pause, which the steps reach as one millisecond
    // less and then the last one.
    RunAdvancing(
        [&] { opened = TapiPhone::Open(true); },
        {{.ms = TapiPhone::kOwnerRefusedPauseMs - 1, .wait = TapiPhone::kOwnerRefusedPauseMs}, {.ms = 1}});
    EXPECT_FALSE(opened);
    // One close is enough because only the monitoring open was counted.
    TapiPhone::Close();
    EXPECT_FALSE(TapiPhone::IsOpen()) << "the refused open was not counted";
}

TEST_F(TapiPhoneTest, VolumeIsReadAndSetForTheAudioDeviceInUse)
{
    struct Case {
        const char* name;
        DWORD speaker;
        DWORD headset;
        DWORD device;
    };
    // The loudspeaker goes before the headset: the first case has both set and expects the
    // speaker. The handset is what remains when neither is on.
    const Case cases[] = {
        {.name = "loudspeaker on", .speaker = 1, .headset = 1, .device = PHONEHOOKSWITCHDEV_SPEAKER},
        {.name = "headset plugged in", .speaker = 0, .headset = 1, .device = PHONEHOOKSWITCHDEV_HEADSET},
        {.name = "neither", .speaker = 0, .headset = 0, .device = PHONEHOOKSWITCHDEV_HANDSET},
    };
    DWORD volume = 0x1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHardwareState(u"Speaker", c.speaker);
        SetHardwareState(u"Headset", c.headset);
        EXPECT_EQ(TapiPhone::GetAudioDevice(), c.device);
        // Each audio device has a volume of its own, so the one set in the previous case must not
        // show here.
        EXPECT_EQ(TapiPhone::GetVolume(), kStartVolume);

        // Gives 0x2000, 0x3000 and 0x4000, so a volume that went to another case's device would be
        // noticed.
        volume += 0x1000;
        TapiPhone::SetVolume(volume);
        EXPECT_EQ(NetworkVolume(c.device), volume);
        EXPECT_EQ(TapiPhone::GetVolume(), volume);
        EXPECT_FALSE(TapiPhone::IsOpen()) << "closed after each operation";
    }
    EXPECT_EQ(OpenPhones(), 0u);
}

TEST_F(TapiPhoneTest, AVolumeThatCannotBeReadIsAskedOnceMoreAndARefusedSettingIsLogged)
{
    // Only the next request is refused, so the repeated one is answered.
    NextReply(CallAction::GetPhoneVolume, ReplyMode::Refuse);
    EXPECT_EQ(TapiPhone::GetVolume(), kStartVolume) << "the second asking answers";

    NextReply(CallAction::SetPhoneVolume, ReplyMode::Refuse);
    TapiPhone::SetVolume(0x2000);
    // The refused setting has changed nothing. The handset is the device in use because this test
    // sets neither hardware state.
    EXPECT_EQ(NetworkVolume(PHONEHOOKSWITCHDEV_HANDSET), kStartVolume);
    EXPECT_NE(Log().find("Waiting failed: 0x9000001c."), std::string::npos);
    EXPECT_NE(Log().find("phoneSetVolume (device=1 value=0x2000) failed."), std::string::npos);
    EXPECT_FALSE(TapiPhone::IsOpen());
}

TEST_F(TapiPhoneTest, TheHookSwitchSwitchesTheLoudspeakerAndWaitsForItsReply)
{
    EXPECT_TRUE(TapiPhone::SetHookSwitch(true));
    EXPECT_EQ(Speaker(), 1u);
    EXPECT_TRUE(TapiPhone::SetHookSwitch(false));
    EXPECT_EQ(Speaker(), 0u);

    // Here the request is accepted and the failure comes with the reply, so it is found only by
    // waiting for it. The loudspeaker keeps the 0 of the successful switch before.
    NextReply(CallAction::SetHookSwitch, ReplyMode::Fail);
    EXPECT_FALSE(TapiPhone::SetHookSwitch(true));
    EXPECT_EQ(Speaker(), 0u);
    EXPECT_NE(Log().find("Waiting failed (PHONE_REPLY): 0x9000001c"), std::string::npos) << Log();
    EXPECT_FALSE(TapiPhone::IsOpen());
}

TEST_F(TapiPhoneTest, AHookSwitchReplyThatNeverComesTimesOutOnTheClock)
{
    NextReply(CallAction::SetHookSwitch, ReplyMode::None);
    bool switched = true;
    // The first step is bound to the switch order having reached the service, so the clock does
    // not run ahead of the reply wait.
    RunAdvancing([&] { switched = TapiPhone::SetHookSwitch(true); },
                 {{.ms = TapiPhone::kHookSwitchWaitMs - 1,
                   .wait = TapiPhone::kHookSwitchWaitMs,
                   .after = Ordered(CallAction::SetHookSwitch, 1)},
                  {.ms = 1}});
    EXPECT_FALSE(switched);
    EXPECT_NE(Log().find("Waiting failed: timeout."), std::string::npos);
    EXPECT_NE(Log().find("phoneSetHookSwitch (device=2 mode=0x4) failed."), std::string::npos);
    EXPECT_FALSE(TapiPhone::IsOpen());
}

TEST_F(TapiPhoneTest, AReinitialisingPhoneIsAskedAgainAfterPausesAndGivenUpOnAfterItsTries)
{
    // Two initialisations ask to be repeated and the third succeeds, which makes two pauses.
    Act({.action = CallAction::Reinit, .other = 2});
    bool opened = false;
    RunAdvancing([&] { opened = TapiPhone::Open(false); },
                 {{.ms = TapiPhone::kReinitPauseMs}, {.ms = TapiPhone::kReinitPauseMs}});
    EXPECT_TRUE(opened);
    // The phone is initialised by now; shutting it down makes the next open initialise it again.
    TapiPhone::Shutdown();

    Act({.action = CallAction::Reinit, .other = 0xFFFFFFFF});
    const ptrdiff_t before = Initialisations();
    std::vector<ClockStep> pauses;
    // Pauses lie only between tries, so there is one fewer than kReinitTries, and the loop starts
    // at 1.
    for (uint64_t pause = 1; pause < TapiPhone::kReinitTries; ++pause)
        pauses.push_back({.ms = TapiPhone::kReinitPauseMs});
    RunAdvancing([&] { opened = TapiPhone::Open(false); }, pauses);
    EXPECT_FALSE(opened);
    // Counted as a difference, since the first half of the test has already initialised the phone.
    EXPECT_EQ(Initialisations() - before, TapiPhone::kReinitTries);
    EXPECT_NE(Log().find("phoneInitializeEx failed: 0x90000023."), std::string::npos);
    Act({.action = CallAction::Reinit, .other = 0});
}

TEST_F(TapiPhoneTest, ShutdownClosesEverythingCanBeRepeatedAndLeavesTheLockUsable)
{
    ASSERT_TRUE(TapiPhone::Open(false));
    ASSERT_TRUE(TapiPhone::Open(false));
    // Two opens are outstanding, yet one shut-down has to close the device.
    TapiPhone::Shutdown();
    EXPECT_FALSE(TapiPhone::IsOpen());
    EXPECT_EQ(OpenPhones(), 0u) << "closed whatever its count";
    TapiPhone::Shutdown();

    // A worker still at work after the shut-down finds the lock and the
    // phone again.
    DWORD volume = 0;
    BoundedThread worker([&] { volume = TapiPhone::GetVolume(); });
    worker.Join();
    EXPECT_EQ(volume, kStartVolume);
    TapiPhone::Close();
    EXPECT_EQ(OpenPhones(), 0u) << "a close after the shut-down changes nothing";
}

} // namespace
