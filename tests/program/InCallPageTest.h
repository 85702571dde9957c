// The frame with its in-call page on the simulated network: the network and
// the device act on calls, and the frame's passes run as its timer would run
// them, with the clock moved between them.
#pragma once

#include "FrameTest.h"

#include "support/BoundedWait.h"

#include "app/LanguageTable.h"
#include "app/SystemUtils.h"
#include "app/TaskBar.h"
#include "phone/VolumeControl.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/TelephonyService.h"
#include "platform/gdi/gdi.h"
#include "platform/nled/VibratorTimeline.h"
#include "platform/registry/regext.h"
#include "platform/tapi/TapiControl.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallListPage.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/pages/MainMenuList.h"
#include "ui/MenuItem.h"

#include <algorithm>
#include <vector>

using platform::CallAction;

class InCallPageTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        WriteUtf16File(u"\\lang.lng", u"||800|Dialing||\n||801|Connected||\n||804|Call ended||\n"
                                      u"||805|Busy||\n||807|Incoming call||\n");
        ASSERT_TRUE(LoadLanguageFile(u"\\lang.lng"));
        MakeFrame();
        ASSERT_TRUE(TapiLine::Initialize(0, {}));
        ASSERT_TRUE(platform::ClearVibratorTimeline(device().stateFolder()));
        ShowWindow(frame().window(), SW_SHOW);
    }

    PhoneDialog& dialog() { return *PhoneDialog::Current(); }
    CallListPage& list() { return dialog().callList(); }

    DWORD Act(CallAction action, DWORD call = 0, std::u16string_view number = u"")
    {
        platform::CallOutcome outcome;
        EXPECT_EQ(device().telephony().Act({.action = action, .call = call, .text = std::u16string(number)},
                                           outcome),
                  ERROR_SUCCESS);
        EXPECT_TRUE(platform::control::WaitForLineCallbacks());
        return outcome.call;
    }

    // Passes of the frame after ms on the clock, with the timers that fell
    // due delivered first: two, as a call that ends takes one pass to show
    // its end and the next to leave the list.
    void Pass(uint64_t ms = 10)
    {
        Run(ms);
        frame().Process(false);
        frame().Process(false);
    }

    size_t Pulses()
    {
        const std::vector<platform::VibratorStep> steps =
            platform::ReadVibratorTimeline(device().stateFolder());
        return size_t(
            std::ranges::count_if(steps, [](const platform::VibratorStep& step) { return step.on; }));
    }
    // Waits for the pulses the page started, moving the clock so that they
    // end, and gives their count.
    size_t AwaitPulses(size_t expected)
    {
        EXPECT_TRUE(AwaitCondition([&] {
            AdvanceClock(5);
            const auto steps = platform::ReadVibratorTimeline(device().stateFolder());
            return Pulses() >= expected && !steps.empty() && !steps.back().on;
        }));
        return Pulses();
    }

    static DWORD ExtendedStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }
};
