// The incoming-call view shown for a call, with what its actions reach: the
// platform phone application's main window, the stop event of the ringing,
// the keys the program sends to itself, the network's calls and the frame's
// turn-off timer.
#pragma once

#include "screens/TestHost.h"
#include "screens/TestInCallPage.h"
#include "screens/phone/incoming/IncomingCallTest.h"

#include "phone/HandsfreeAudio.h"
#include "phone/MessageWriter.h"
#include "phone/PhoneControl.h"
#include "phone/SoundEngine.h"
#include "platform/base/wstring.h"
#include "platform/device/DeviceControl.h"
#include "platform/device/MessagingService.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/tapi.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "support/BoundedThread.h"
#include "support/BoundedWait.h"
#include "support/MovingClock.h"

#include <string>
#include <vector>

using Words = std::vector<std::string>;

// The platform phone application's main window, as far as the program talks
// to it: it keeps the answer and decline messages it is posted.
class PhoneAppWindow {
public:
    PhoneAppWindow()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW,
                                    .lpszClassName = PhoneManager::kMainWindowClass};
        RegisterClassW(&windowClass);
        window_ =
            CreateWindowExW(0, PhoneManager::kMainWindowClass, u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    ~PhoneAppWindow() { DestroyWindow(window_); }

    Words Heard()
    {
        Words heard;
        MSG message{};
        while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
            if (message.message == PhoneManager::kAnswerMessage)
                heard.push_back("answer");
            else if (message.message == PhoneManager::kIgnoreMessage)
                heard.push_back("ignore");
        }
        return heard;
    }

private:
    HWND window_ = 0;
};

class IncomingCallActionsTest : public IncomingCallTest {
protected:
    void SetUp() override
    {
        IncomingCallTest::SetUp();
        stop_ = CreateEventW(nullptr, FALSE, FALSE, SoundEngine::kStopEventName);
        ASSERT_NE(stop_, HANDLE(0));
        PhoneNumber::SetPatterns({u"xxx-xxxx"});
        // Read once, so that the defaults are in and a test's own replace them.
        AppSettings::Instance().GetSmsTemplates();
    }

    void TearDown() override
    {
        view_.reset();
        TapiLine::Shutdown();
        EnableHardwareKeyboard(TRUE);
        CloseHandle(stop_);
        IncomingCallTest::TearDown();
    }

    // A view shown for a call, its caller's number taken.
    IncomingCallView& Show(std::u16string number = u"5550100")
    {
        view_ = MakeView();
        view_->Init();
        if (!number.empty()) {
            view_->SetCallerText(number);
            view_->Process();
        }
        return *view_;
    }

    bool StopEventSet() { return WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0; }

    std::vector<platform::OutgoingMessage> Sent()
    {
        std::vector<platform::OutgoingMessage> sent;
        EXPECT_EQ(device().messaging().Sent(sent), ERROR_SUCCESS);
        return sent;
    }

    // The hardware keys the program sent that reached its own hot keys.
    Words KeysSent()
    {
        Words sent;
        MSG message{};
        while (PeekMessageW(&message, keyWindow_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
            const UINT key = HIWORD(message.lParam);
            const std::string name = key == VK_TTALK         ? "talk"
                                     : key == VK_TEND        ? "end"
                                     : key == VK_TVOLUMEDOWN ? "volume down"
                                                             : std::to_string(key);
            sent.push_back(name + ((LOWORD(message.lParam) & MOD_KEYUP) ? " up" : " down"));
        }
        return sent;
    }

    // A call from the network that rings on the program's line.
    DWORD Ring(std::u16string number)
    {
        if (!lineOpen_)
            lineOpen_ = TapiLine::Initialize(0, {});
        EXPECT_TRUE(lineOpen_);
        platform::CallOutcome outcome;
        EXPECT_EQ(device().telephony().Act(
                      {.action = platform::CallAction::Incoming, .text = std::move(number)}, outcome),
                  ERROR_SUCCESS);
        EXPECT_TRUE(platform::control::WaitForLineCallbacks());
        return outcome.call;
    }

    // The network's calls: "in 5550100 offering" and the like.
    Words NetworkCalls()
    {
        platform::NetworkState network;
        EXPECT_EQ(device().telephony().State(network), ERROR_SUCCESS);
        Words calls;
        for (const platform::NetworkCall& call : network.calls) {
            const bool in = call.origin == LINECALLORIGIN_INBOUND;
            const char* state = call.state == LINECALLSTATE_OFFERING    ? "offering"
                                : call.state == LINECALLSTATE_CONNECTED ? "connected"
                                : call.state == LINECALLSTATE_DIALING ||
                                        call.state == LINECALLSTATE_PROCEEDING ||
                                        call.state == LINECALLSTATE_RINGBACK
                                    ? "dialling"
                                    : "ended";
            calls.push_back(std::string(in ? "in " : "out ") +
                            platform::ToUtf8(in ? call.callerNumber : call.calledNumber) + " " + state);
        }
        return calls;
    }

    // One pass of the keys and the view's tree.
    void Pass(uint32_t ms = kPassMs) override
    {
        Advance(ms);
        view_->ProcessTree();
    }
    void PressKey(BYTE key)
    {
        Keys::OnKeyDown(key);
        Pass();
    }
    void ReleaseKey(BYTE key)
    {
        Keys::OnKeyUp(key);
        Pass();
        Pass();
    }

    TestHost host_;
    TestInCallPage calls_;
    HANDLE stop_ = 0;
    bool lineOpen_ = false;
    std::unique_ptr<IncomingCallView> view_;
};
