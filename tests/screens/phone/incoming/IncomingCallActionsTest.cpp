#include "screens/phone/incoming/IncomingCallActionsTest.h"

#include "app/SettingsFlags.h"
#include "platform/mapi/mapi.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallListPage.h"

namespace {

using enum IncomingCallView::ButtonId;
using platform::CallAction;

constexpr DWORD kFailed = 0x80004005;

TEST_F(IncomingCallActionsTest, AnswerGoesThroughThePhoneApplicationOrElseTheTalkKeyAndOnlyOnce)
{
    for (const bool application : {true, false}) {
        SCOPED_TRACE(application ? "with the phone application" : "without it");
        std::optional<PhoneAppWindow> phoneApp;
        if (application)
            phoneApp.emplace();
        IncomingCallView& view = Show();
        CallMovingClock([&] { view.Answer(); });
        EXPECT_TRUE(StopEventSet()) << "the ringing stops";
        EXPECT_TRUE(view.answered());
        if (application) {
            EXPECT_EQ(phoneApp->Heard(), Words{"answer"});
            EXPECT_EQ(KeysSent(), Words{});
        } else {
            EXPECT_EQ(KeysSent(), (Words{"talk down", "talk up"})) << "the program holds the talk key now";
        }

        CallMovingClock([&] { view.Reject(); });
        view.RejectWithSms();
        view.Answer();
        EXPECT_FALSE(StopEventSet()) << "a second action does nothing";
        EXPECT_FALSE(view.rejected());
        if (application) {
            EXPECT_EQ(phoneApp->Heard(), Words{});
        }
        EXPECT_EQ(KeysSent(), Words{});
        EXPECT_EQ(incomingHost_.turnOffStops, 0);
        view.Deinit();
    }
}

TEST_F(IncomingCallActionsTest, RejectDeclinesThroughThePhoneApplicationElseThroughTheLine)
{
    {
        PhoneAppWindow phoneApp;
        IncomingCallView& view = Show();
        view.Reject();
        EXPECT_TRUE(StopEventSet());
        EXPECT_EQ(phoneApp.Heard(), Words{"ignore"});
        EXPECT_TRUE(view.rejected());
        EXPECT_EQ(incomingHost_.turnOffStops, 1) << "the screen does not go off as after a missed call";
        view.Deinit();
    }
    Ring(u"5550100");
    IncomingCallView& view = Show();
    CallMovingClock([&] { view.Reject(); });
    EXPECT_TRUE(StopEventSet());
    EXPECT_EQ(NetworkCalls(), Words{"in 5550100 ended"});
    EXPECT_EQ(KeysSent(), Words{}) << "a ringing call is dropped, not ended by key";
    view.Deinit();
}

TEST_F(IncomingCallActionsTest, IgnoreCountsAnOwnDeclineAndCallsBackWithTheAreaCode)
{
    AppSettings::Instance().SetAreaCode(u"030");
    Ring(u"5550100");
    IncomingCallView& view = Show();
    const DWORD before = PhoneControl::GetOwnIgnoredCalls();
    CallMovingClock([&] { view.Ignore(); });
    EXPECT_TRUE(StopEventSet());
    EXPECT_TRUE(view.rejected());
    EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), before + 1);
    EXPECT_EQ(incomingHost_.turnOffStops, 1);
    EXPECT_EQ(NetworkCalls(), (Words{"in 5550100 ended", "out 0305550100 dialling"}));
    view.Deinit();
}

TEST_F(IncomingCallActionsTest, AnswerOnSpeakerWaitsForTheConnectedCallAndSwitchesTheSpeakerOn)
{
    PhoneAppWindow phoneApp;
    PhoneDialog dialog(calls_);
    incomingHost_.dialog = &dialog;
    const DWORD call = Ring(u"5550100");
    IncomingCallView& view = Show();
    ASSERT_FALSE(HandsfreeAudio::IsSpeakerOn());
    std::atomic<bool> done = false;
    BoundedThread action([&] {
        view.AnswerOnSpeaker();
        done = true;
    });
    // The application answers a few of the view's looks later.
    AdvanceClock(300);
    EXPECT_FALSE(done);
    EXPECT_FALSE(HandsfreeAudio::IsSpeakerOn()) << "not before the call is connected";
    platform::CallOutcome outcome;
    ASSERT_EQ(device().telephony().Act({.action = CallAction::Answer, .call = call}, outcome), ERROR_SUCCESS);
    ASSERT_TRUE(platform::control::WaitForLineCallbacks());
    EXPECT_TRUE(AwaitCondition([&] {
        if (!done)
            AdvanceClock(10);
        return done.load();
    }));
    action.Join();
    EXPECT_EQ(phoneApp.Heard(), Words{"answer"});
    EXPECT_TRUE(view.answered());
    EXPECT_TRUE(HandsfreeAudio::IsSpeakerOn());
    EXPECT_NE(dialog.callList().view().speakerWindowStart(), 0u) << "the in-call screen keeps the speaker on";
    view.Deinit();
}

TEST_F(IncomingCallActionsTest, AnAnsweredVideoCallSetsTheVideoFlagAndStepsAsideWhileThePageShowsTheCall)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Software\\Samsung\\VT\\KeyValue", 0, nullptr, 0, 0,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, u"IS_VMODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
    RegCloseKey(key);
    PhoneAppWindow phoneApp;
    PhoneDialog dialog(calls_);
    incomingHost_.dialog = &dialog;
    for (const bool inCall : {false, true}) {
        SCOPED_TRACE(inCall ? "the page shows the call" : "the page is not up");
        dialog.SetVideoCallShown(false);
        host_.hidden = 0;
        if (inCall) {
            Ring(u"5550100");
            platform::CallOutcome outcome;
            ASSERT_EQ(device().telephony().Act({.action = CallAction::Answer}, outcome), ERROR_SUCCESS);
            ASSERT_TRUE(platform::control::WaitForLineCallbacks());
            dialog.Process();
            ASSERT_EQ(dialog.callMode(), PhoneDialog::CallMode::InCall);
        }
        IncomingCallView& view = Show();
        view.Answer();
        EXPECT_TRUE(dialog.videoCallShown()) << "the platform's call screen shows the video call";
        EXPECT_EQ(host_.hidden, inCall ? 1 : 0) << "the program steps aside only while the page is up";
        EXPECT_EQ(phoneApp.Heard(), Words{"answer"});
        view.Deinit();
    }
}

TEST_F(IncomingCallActionsTest, RejectWithSmsRepliesToAKnownNumberOnly)
{
    struct Case {
        const char* name;
        std::vector<std::u16string> templates;
        std::u16string caller;
        bool interfaceFirst = false;
        bool storesFail = false;
        // What went out: through which path, to whom, what.
        Words sent;
        bool chooser = false;
    };
    const Case cases[] = {
        {.name = "no templates: declined only", .templates = {}, .caller = u"5550100"},
        {.name = "one template through the stores first",
         .templates = {u"Busy"},
         .caller = u"5550100",
         .sent = {"SMS 5550100 Busy"}},
        {.name = "one template through the SMS interface first",
         .templates = {u"Busy"},
         .caller = u"5550100",
         .interfaceFirst = true,
         .sent = {"SMS interface 5550100 Busy"}},
        {.name = "the SMS interface when the stores fail",
         .templates = {u"Busy"},
         .caller = u"5550100",
         .storesFail = true,
         .sent = {"SMS interface 5550100 Busy"}},
        {.name = "several: the chooser",
         .templates = {u"Busy", u"Later"},
         .caller = u"5550100",
         .chooser = true},
        {.name = "a caller without a number gets nothing",
         .templates = {u"Busy"},
         .caller = u"Unknown number",
         .interfaceFirst = true},
        {.name = "nor does one whose number has not come", .templates = {u"Busy", u"Later"}, .caller = u""},
    };
    // As the phone window does at start-up.
    ASSERT_TRUE(SUCCEEDED(MAPIInitialize(nullptr)));
    ASSERT_TRUE(MessageWriter::Logon());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneAppWindow phoneApp;
        AppSettings::Instance().SetSmsTemplates(c.templates);
        AppSettings::Instance().SetFlag(SettingsFlag::SmsInterfaceFirst, c.interfaceFirst);
        ASSERT_EQ(device().messaging().SetFault(platform::MessagingStep::Submit,
                                                c.storesFail ? kFailed : ERROR_SUCCESS),
                  ERROR_SUCCESS);
        const size_t before = Sent().size();
        IncomingCallView& view = Show(c.caller);
        const DWORD ignored = PhoneControl::GetOwnIgnoredCalls();
        CallMovingClock([&] { view.RejectWithSms(); });
        EXPECT_TRUE(StopEventSet());
        EXPECT_EQ(phoneApp.Heard(), Words{"ignore"}) << "declined in every case";
        EXPECT_EQ(PhoneControl::GetOwnIgnoredCalls(), ignored + 1);
        Words sent;
        const std::vector<platform::OutgoingMessage> all = Sent();
        for (size_t i = before; i < all.size(); ++i)
            sent.push_back(platform::ToUtf8(all[i].via + u" " + all[i].address + u" " + all[i].text));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(view.chooserOpen(), c.chooser);
        const auto* chooser = dynamic_cast<const SmsTemplatesWindow*>(view.popup());
        ASSERT_EQ(chooser != nullptr, c.chooser);
        if (chooser != nullptr) {
            EXPECT_EQ(chooser->mode(), SmsTemplatesWindow::Mode::CallReply);
            EXPECT_EQ(chooser->number(), u"5550100") << "the number alone, without its layout";
        }
        view.Deinit();
    }
    MessageWriter::Logoff();
}

} // namespace
