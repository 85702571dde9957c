/*
 * Checks that a device switched on shortly before an unanswered call is switched off again, and
 * the cases in which it stays on. Each test starts with CallAfterPowerOn, whose argument is the
 * time between power-on and call, and most then feed log entries through OnCallAdded or let time
 * pass with Wait or Run. Outcomes are read from the frame's turn-off timer id, zero when none
 * runs, and from DevicePowerOn.
 */
#include "FrameTest.h"

#include "data/CallLogEntry.h"
#include "platform/device/DeviceControl.h"

namespace {

constexpr uint32_t kTurnOffTickMs = 500;

class TurnOffTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        MakeFrame();
        ShowWindow(frame().window(), SW_SHOWNOACTIVATE);
        ASSERT_TRUE(platform::control::DevicePowerOn());
    }

    // The device is switched on, a call comes after the given time and ends
    // unanswered.
    void CallAfterPowerOn(uint32_t milliseconds)
    {
        frame().OnPowerChange(1);
        Run(milliseconds);
        const DWORD call = PlaceIncomingCall();
        ASSERT_TRUE(frame().CheckCallStarted());
        frame().Process(false);
        // Nobody answers: the in-call page goes from the offered call back to
        // hidden and hands the frame back.
        EndCall(call);
        frame().Process(false);
        ASSERT_FALSE(frame().inCall());
    }

    static CallLogEntry Entry(CallKind kind) { return CallLogEntry{.Kind = kind}; }

    // Delivers the turn-off timer's ticks up to the given time.
    void Wait(uint32_t milliseconds)
    {
        // Time passes in single ticks and rounds up: 700 ms would run two ticks, 1000 ms in all.
        for (uint32_t waited = 0; waited < milliseconds; waited += kTurnOffTickMs)
            Run(kTurnOffTickMs);
    }
};

TEST_F(TurnOffTest, AMissedCallOnADeviceJustSwitchedOnSwitchesItOffOnceTheEntryIsOldEnough)
{
    CallAfterPowerOn(4000);
    EXPECT_EQ(frame().displayMode(), DisplayMode::Hidden);
    EXPECT_FALSE(IsWindowVisible(frame().window()));
    ASSERT_EQ(frame().turnOffTimer(), FrameWindow::kTurnOffTimerId);

    frame().OnCallAdded(Entry(CallKind::Missed));
    const uint32_t delay = AppSettings::Instance().GetMissedTurnOffDelay();
    // The delay has to be a whole number of ticks, so that the Wait below stops exactly one tick
    // short of it.
    ASSERT_EQ(delay % kTurnOffTickMs, 0u);
    Wait(delay - kTurnOffTickMs);
    EXPECT_TRUE(platform::control::DevicePowerOn()) << "the entry is too new";
    Run(kTurnOffTickMs);
    EXPECT_FALSE(platform::control::DevicePowerOn());
    EXPECT_EQ(frame().turnOffTimer(), 0u);
}

TEST_F(TurnOffTest, ADeviceSwitchedOnLongerBeforeTheCallStaysOn)
{
    // One millisecond more than the 4000 that still starts the timer in the test above, which pins
    // that limit as inclusive.
    CallAfterPowerOn(4001);
    EXPECT_EQ(frame().turnOffTimer(), 0u);
    EXPECT_FALSE(frame().turnOffAfterCall());
}

TEST_F(TurnOffTest, AnAnsweredCallsEntryCancelsTheTurnOff)
{
    CallAfterPowerOn(1000);
    ASSERT_NE(frame().turnOffTimer(), 0u);
    frame().OnCallAdded(Entry(CallKind::Missed));
    frame().OnCallAdded(Entry(CallKind::Incoming));
    EXPECT_EQ(frame().turnOffTimer(), 0u);
    Wait(10000);
    EXPECT_TRUE(platform::control::DevicePowerOn());
}

TEST_F(TurnOffTest, TheTimerGivesUpAfterTenSecondsWithoutAMissedEntry)
{
    CallAfterPowerOn(1000);
    ASSERT_NE(frame().turnOffTimer(), 0u);
    // Twenty ticks of 500 ms leave the timer running; the twenty-first stops it.
    Wait(10000);
    EXPECT_NE(frame().turnOffTimer(), 0u);
    Run(kTurnOffTickMs);
    EXPECT_EQ(frame().turnOffTimer(), 0u);
    EXPECT_TRUE(platform::control::DevicePowerOn());
}

TEST_F(TurnOffTest, AMissedEntryTenSecondsOldNoLongerSwitchesOff)
{
    CallAfterPowerOn(1000);
    frame().OnCallAdded(Entry(CallKind::Missed));
    // Only the ticks from 10 s on are delivered.
    Run(10000);
    EXPECT_TRUE(platform::control::DevicePowerOn());
}

} // namespace
