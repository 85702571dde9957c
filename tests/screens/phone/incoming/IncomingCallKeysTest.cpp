#include "screens/phone/incoming/IncomingCallActionsTest.h"

#include "app/SettingsFlags.h"
#include "app/TaskBar.h"

#include <optional>

namespace {

using enum IncomingCallView::ButtonId;

// The shell's task bar: the owner of the volume keys while the program does
// not hold them. It keeps the hot keys it receives.
class TaskBarWindow {
public:
    TaskBarWindow()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = u"HHTaskBar"};
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, u"HHTaskBar", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        RegisterHotKey(window_, 2, MOD_KEYUP, VK_TVOLUMEUP);
        RegisterHotKey(window_, 3, MOD_KEYUP, VK_TVOLUMEDOWN);
    }
    ~TaskBarWindow() { DestroyWindow(window_); }
    TaskBarWindow(const TaskBarWindow&) = delete;
    TaskBarWindow& operator=(const TaskBarWindow&) = delete;

    Words Heard()
    {
        Words heard;
        MSG message{};
        while (PeekMessageW(&message, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
            heard.push_back(std::string(HIWORD(message.lParam) == VK_TVOLUMEDOWN ? "volume down" : "other") +
                            ((LOWORD(message.lParam) & MOD_KEYUP) ? " up" : " down"));
        return heard;
    }

private:
    HWND window_ = 0;
};

class IncomingCallKeysTest : public IncomingCallActionsTest {
protected:
    void SetUp() override
    {
        IncomingCallActionsTest::SetUp();
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::IncomingAnswerRow, true);
        settings.SetFlag(SettingsFlag::IncomingMoreRow, true);
        taskBar_.emplace();
    }

    void TearDown() override
    {
        taskBar_.reset();
        IncomingCallActionsTest::TearDown();
    }

    // The slider of pieces locks the buttons; the reject end unlocks them.
    void LockUnderTheSlider(bool keys)
    {
        AppSettings::Instance().SetFlag(SettingsFlag::IncomingSlider, true);
        AppSettings::Instance().SetFlag(SettingsFlag::IncomingKeyLock, keys);
    }

    void Tap(int id)
    {
        const RECT rect = view_->button(id).ScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        InputQueue::Instance().Push({.kind = PointerKind::Down, .x = x, .y = y});
        Pass();
        Pass();
        InputQueue::Instance().Push({.kind = PointerKind::Up, .x = x, .y = y});
        // The release, the click's action, then the view's next look.
        Pass();
        Pass();
        Pass();
    }

    std::optional<TaskBarWindow> taskBar_;
};

TEST_F(IncomingCallKeysTest, ThePhonesKeysRunTheButtons)
{
    struct Case {
        const char* name;
        BYTE key;
        Words application;
        bool answered;
        bool rejected;
    };
    const Case cases[] = {
        {"talk answers", VK_TTALK, {"answer"}, true, false},
        {"end rejects", VK_TEND, {"ignore"}, false, true},
        {"the left soft key answers on the speaker", VK_TSOFT1, {"answer"}, true, false},
        {"the right soft key ignores", VK_TSOFT2, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneAppWindow phoneApp;
        Show();
        PressKey(c.key);
        EXPECT_EQ(phoneApp.Heard(), Words{}) << "nothing before the key is up";
        CallMovingClock([&] { ReleaseKey(c.key); });
        EXPECT_EQ(phoneApp.Heard(), c.application);
        EXPECT_EQ(view_->answered(), c.answered);
        EXPECT_EQ(view_->rejected(), c.rejected);
        KeysSent();
        view_->Deinit();
    }
}

TEST_F(IncomingCallKeysTest, WhileTheSliderLocksTheButtonsWithFlag17NoKeyActsAndTheKeyboardIsOff)
{
    LockUnderTheSlider(true);
    PhoneAppWindow phoneApp;
    IncomingCallView& view = Show();
    ASSERT_TRUE(view.sliderActive());
    EXPECT_FALSE(platform::control::HardwareKeyboardEnabled());
    for (const BYTE key : {VK_TTALK, VK_TEND, VK_TSOFT1, VK_TSOFT2, VK_TVOLUMEUP}) {
        PressKey(key);
        ReleaseKey(key);
    }
    EXPECT_EQ(phoneApp.Heard(), Words{});
    EXPECT_FALSE(view.answered() || view.rejected() || view.silenced());
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 2) << "held once more while locked";

    view.OnSlideUnlock();
    EXPECT_TRUE(platform::control::HardwareKeyboardEnabled());
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 1);
    PressKey(VK_TTALK);
    ReleaseKey(VK_TTALK);
    EXPECT_EQ(phoneApp.Heard(), Words{"answer"}) << "unlocked, the keys act";
    view.Deinit();

    IncomingCallView& locked = Show();
    EXPECT_FALSE(platform::control::HardwareKeyboardEnabled());
    locked.Deinit();
    EXPECT_TRUE(platform::control::HardwareKeyboardEnabled()) << "the hide gives the keyboard back";
    EXPECT_EQ(Keys::CaptureCount(Keys::kTalk), 0);
    EXPECT_EQ(Keys::CaptureCount(Keys::kVolumeDown), 0);
}

TEST_F(IncomingCallKeysTest, WithoutFlag17TheKeysActUnderTheSliderAndTheKeyboardStaysOn)
{
    LockUnderTheSlider(false);
    PhoneAppWindow phoneApp;
    IncomingCallView& view = Show();
    ASSERT_TRUE(view.sliderActive());
    EXPECT_TRUE(platform::control::HardwareKeyboardEnabled());
    PressKey(VK_TTALK);
    ReleaseKey(VK_TTALK);
    EXPECT_EQ(phoneApp.Heard(), Words{"answer"});
    view.Deinit();
}

TEST_F(IncomingCallKeysTest, AVolumeKeySilencesOnceAfterHandingTheVolumeKeysBack)
{
    IncomingCallView& view = Show();
    PressKey(VK_TVOLUMEUP);
    ReleaseKey(VK_TVOLUMEUP);
    EXPECT_TRUE(view.silenced());
    EXPECT_FALSE(view.button(kSilence).isActive());
    EXPECT_EQ(Keys::CaptureCount(Keys::kVolumeUp), 0);
    EXPECT_EQ(Keys::CaptureCount(Keys::kVolumeDown), 0);
    EXPECT_EQ(taskBar_->Heard(), (Words{"volume down down", "volume down up"})) << "the shell's to silence";
    EXPECT_EQ(KeysSent(), Words{});
    EXPECT_FALSE(StopEventSet()) << "silence is no action on the call";

    Tap(kSilence);
    EXPECT_EQ(taskBar_->Heard(), Words{}) << "silenced already";
    view.Deinit();
}

TEST_F(IncomingCallKeysTest, TheSilenceButtonSilencesOnceAndSendsVolumeDown)
{
    IncomingCallView& view = Show();
    Tap(kSilence);
    EXPECT_TRUE(view.silenced());
    EXPECT_FALSE(view.button(kSilence).isActive());
    EXPECT_EQ(KeysSent(), (Words{"volume down down", "volume down up"}))
        << "to whoever holds the key: the program still does";
    view.button(kSilence).SetActive(true);
    Tap(kSilence);
    EXPECT_EQ(KeysSent(), Words{});
    view.Deinit();
}

TEST_F(IncomingCallKeysTest, RightAfterAnUnlockTheVolumeKeysWaitAndTheSilenceButtonsKeyIsHeldBack)
{
    LockUnderTheSlider(false);
    {
        IncomingCallView& view = Show();
        view.OnSlideUnlock();
        AdvanceClock(IncomingCallView::kUnlockQuietMs - 100);
        PressKey(VK_TVOLUMEDOWN);
        ReleaseKey(VK_TVOLUMEDOWN);
        EXPECT_FALSE(view.silenced()) << "the hand that slid may still be on it";
        EXPECT_EQ(taskBar_->Heard(), Words{});
        AdvanceClock(100);
        PressKey(VK_TVOLUMEDOWN);
        ReleaseKey(VK_TVOLUMEDOWN);
        EXPECT_TRUE(view.silenced());
        EXPECT_EQ(taskBar_->Heard(), (Words{"volume down down", "volume down up"}));
        view.Deinit();
    }
    IncomingCallView& view = Show();
    view.OnSlideUnlock();
    Tap(kSilence);
    EXPECT_TRUE(view.silenced());
    EXPECT_EQ(KeysSent(), Words{}) << "held back";
    AdvanceClock(IncomingCallView::kUnlockQuietMs);
    Pass();
    EXPECT_EQ(KeysSent(), (Words{"volume down down", "volume down up"}));
    view.Deinit();
}

TEST_F(IncomingCallKeysTest, TheRejectEndUnlocksWithTheSecondRowAndRejectsWithoutIt)
{
    LockUnderTheSlider(false);
    for (const bool secondRow : {true, false}) {
        SCOPED_TRACE(secondRow ? "with the second row" : "without it");
        AppSettings::Instance().SetFlag(SettingsFlag::IncomingMoreRow, secondRow);
        PhoneAppWindow phoneApp;
        IncomingCallView& view = Show();
        ASSERT_TRUE(view.sliderActive());
        view.OnSlideReject();
        EXPECT_EQ(view.sliderActive(), !secondRow);
        EXPECT_EQ(view.button(kAnswer).isActive(), secondRow);
        EXPECT_EQ(view.rejected(), !secondRow);
        EXPECT_EQ(phoneApp.Heard(), secondRow ? Words{} : Words{"ignore"});
        view.Deinit();
    }
}

TEST_F(IncomingCallKeysTest, TheRisingKnobPushesTheButtonsUpIntoView)
{
    // A knob as high as the room the slider leaves for it.
    LoadIncomingSkin({}, {{SkinImageId::IncomingSliderTallKnob, {40, kKnobHeight}}});
    AppSettings::Instance().SetFlag(SettingsFlag::IncomingSlider, true);
    AppSettings::Instance().SetUnlock(1);
    auto* view = Place(MakeView());
    view->Init();
    const IncomingCallSlider& slider = view->slider();
    const int rows = kAnswerHeight + kSmallHeight;
    EXPECT_EQ(view->SlideOffset(), slider.shownPosition() - slider.startEnd());
    EXPECT_EQ(view->SlideOffset(), rows) << "at rest the rows are below the screen";
    const RECT answer = view->button(kAnswer).rect();
    const uint16_t face = TestSkinPixel565(SkinImageId::IncomingAnswer);
    Paint();
    EXPECT_NE(At(answer.left + 1, answer.top + 1), face);

    // The knob half way up.
    const RECT knob = slider.ScreenRect();
    const int x = kWidth / 2;
    const int from = knob.top + slider.shownPosition();
    // The view stands in the root here, so the passes are the root's.
    InputQueue::Instance().Push({.kind = PointerKind::Down, .x = x, .y = from});
    ScreenTest::Pass();
    for (int step = 1; step <= 6; ++step) {
        InputQueue::Instance().SetCurrentPoint(x, from - rows / 2 * step / 6);
        for (int pass = 0; pass < 10; ++pass)
            ScreenTest::Pass();
    }
    EXPECT_EQ(view->SlideOffset(), rows - rows / 2);
    Paint();
    EXPECT_EQ(At(answer.left + 1, answer.top + rows - rows / 2 + 1), face) << "lowered by the offset";
    EXPECT_NE(At(answer.left + 1, answer.top + 1), face);
    view->Deinit();
}

} // namespace
