#include "FrameTest.h"

#include "screens/phone/PhoneWindow.h"

namespace {

constexpr size_t kNewsFlag = 29;

using NewsTimerTest = FrameTest;

TEST_F(NewsTimerTest, ThePhoneWindowKeepsTheFourHourNewsTimerWhileTheNewsSettingIsOn)
{
    MakeFrame();
    PhoneWindow& phone = **PhoneWindow::Instance();
    AppSettings& settings = AppSettings::Instance();

    settings.SetFlag(kNewsFlag, false);
    EXPECT_TRUE(phone.Notify(NotifyCode::Shown));
    EXPECT_EQ(frame().newsTimer(), 0u);

    settings.SetFlag(kNewsFlag, true);
    phone.Notify(NotifyCode::Shown);
    const UINT_PTR news = frame().newsTimer();
    ASSERT_NE(news, 0u);
    FrameWindow::TimerRecord record;
    ASSERT_TRUE(FrameWindow::FindTimer(news, record));
    EXPECT_EQ(record.window, HWND(0)) << "a thread timer";
    EXPECT_EQ(record.period, 14400000u);

    phone.Notify(NotifyCode::StyleChanged);
    EXPECT_EQ(frame().newsTimer(), news) << "a running timer is kept";

    // A tick starts a background fetch and leaves the timer running.
    Run(14400000);
    EXPECT_EQ(frame().newsTimer(), news);

    settings.SetFlag(kNewsFlag, false);
    phone.Notify(NotifyCode::StyleChanged);
    EXPECT_EQ(frame().newsTimer(), 0u);
    EXPECT_FALSE(FrameWindow::FindTimer(news, record));
}

} // namespace
