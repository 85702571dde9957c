/*
 * Runs the view's answer and decline actions against a device whose phone application takes a call
 * from the network. A case injects a call, waits until both the application and the program's call
 * list know it, runs the action on a second thread while the clock moves, then compares the
 * network's call state, the ring and the speaker. Call list, line and speaker are shared by the
 * whole process, so a case empties and resets them before the next one rings.
 */
#include "support/BoundedWait.h"
#include "support/LinkedDeviceTest.h"

#include "phone/CallList.h"
#include "phone/HandsfreeAudio.h"
#include "phone/PhoneControl.h"
#include "phone/TapiLine.h"
#include "platform/device/SoundService.h"
#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/tapi.h"
#include "screens/phone/incoming/IncomingCallView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// No frame, no in-call page: the actions alone.
class NoProgram : public IncomingCallHost {
public:
    void OnPopupActivated() override {}
    void RedrawAfterInput() override {}
    void KeepRedrawing() override {}
    void ApplyDisplayMode() override {}
    void StopTurnOffTimer() override {}
    void ExitAfterFailure() override {}
    PhoneDialog* callPage() const override { return nullptr; }
};

// The view's actions on a device that runs the platform's phone application,
// calls coming from the network: the application rings, and answers or
// declines as the program asks it.
class IncomingCallPhoneAppLinkTest : public LinkedDeviceTest {
protected:
    IncomingCallPhoneAppLinkTest() : LinkedDeviceTest(Shell::Absent, PhoneApp::Installed) {}

    void SetUp() override
    {
        LinkedDeviceTest::SetUp();
        CallList::Instance() = CallList();
        ASSERT_TRUE(TapiLine::Initialize(0, {}));
    }

    void TearDown() override
    {
        // The line is closed before the list is emptied, so that no call of this test can be put
        // back into it.
        TapiLine::Shutdown();
        CallList::Instance() = CallList();
        LinkedDeviceTest::TearDown();
    }

    // The state of the network's only call.
    DWORD CallState()
    {
        // A network without calls gives 0, which is no TAPI call state (idle is 1), so a call that
        // went missing cannot pass for a declined one.
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        return network.calls.empty() ? 0 : network.calls.back().state;
    }

    // Whether the application's ring of the latest call was stopped.
    bool RingStopped()
    {
        std::vector<platform::SoundPlay> plays;
        EXPECT_EQ(device().sounds().Plays(plays), ERROR_SUCCESS);
        return !plays.empty() && plays.back().event == u"RingTone0" && plays.back().stoppedAt.has_value();
    }

    void Ring()
    {
        ASSERT_EQ(Devicectl({"call", "in", "5550100"}).first, 0);
        ASSERT_TRUE(AwaitPhoneApp([this] {
            std::vector<platform::SoundPlay> plays;
            device().sounds().Plays(plays);
            return !plays.empty() && !plays.back().stoppedAt;
        })) << "the application rings";
        // The ring alone does not prove that the program has listed the call, so that is awaited
        // as well. The lock is held for one poll and released between polls, which leaves room for
        // the list to change.
        ASSERT_TRUE(AwaitCondition([] {
            const TapiLine::CallListLock held;
            return CallList::Instance().FindByState(CallState::Offering) != nullptr;
        }));
    }

    // Runs an action that waits on the device's clock, moving the clock on
    // while it waits.
    void RunMovingClock(const std::function<void()>& action)
    {
        std::atomic<bool> done = false;
        std::thread runner([&] {
            action();
            done = true;
        });
        // EXPECT and not ASSERT: a failed ASSERT would return before the join, and destroying a
        // joinable std::thread ends the process. The clock moves 20 ms a poll until the action has
        // returned.
        EXPECT_TRUE(AwaitCondition([&] {
            if (!done)
                AdvanceClock(20);
            return done.load();
        }));
        runner.join();
    }
};

TEST_F(IncomingCallPhoneAppLinkTest, TheApplicationAnswersAndDeclinesForTheViewAndTheRingStops)
{
    struct Case {
        const char* name;
        void (IncomingCallView::*action)();
        DWORD state;
        bool speaker = false;
    };
    const Case cases[] = {
        {"answer", &IncomingCallView::Answer, LINECALLSTATE_CONNECTED},
        {"reject", &IncomingCallView::Reject, LINECALLSTATE_IDLE},
        {"answer on the speaker", &IncomingCallView::AnswerOnSpeaker, LINECALLSTATE_CONNECTED, true},
        {"reject with a text", &IncomingCallView::RejectWithSms, LINECALLSTATE_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ring();
        NoProgram program;
        IncomingCallView view(program);
        RunMovingClock([&] { (view.*c.action)(); });
        EXPECT_TRUE(AwaitPhoneApp([&] { return CallState() == c.state; }));
        EXPECT_TRUE(AwaitPhoneApp([&] { return RingStopped(); }));
        EXPECT_EQ(HandsfreeAudio::IsSpeakerOn(), c.speaker);
        if (c.state == LINECALLSTATE_CONNECTED) {
            ASSERT_EQ(Devicectl({"call", "hangup"}).first, 0);
        }
        // An ended call stays in the list until RemoveEnded drops it, so the removal is repeated
        // while the end of the call is still on its way.
        ASSERT_TRUE(AwaitCondition([] {
            const TapiLine::CallListLock held;
            CallList& list = CallList::Instance();
            list.RemoveEnded();
            return list.records.empty();
        }));
        // The speaker outlasts the call: the text case that follows expects it off.
        if (c.speaker)
            PhoneControl::SetSpeakerphone(false);
    }
}

} // namespace
