/*
 * Takes one news timer through its life: absent while the setting is off, created on Shown, kept
 * on StyleChanged, fired once against a local HTTP server, and gone once the setting is off again.
 * Each change of the flag is followed by a Notify to the phone window before the timer is looked
 * at.
 */
#include "FrameTest.h"

#include "app/SettingsFlags.h"
#include "phone/NewsFeed.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "platform/locale/locale.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "support/TestHttpServer.h"

#include <string>

namespace {

using NewsTimerTest = FrameTest;

TEST_F(NewsTimerTest, ThePhoneWindowKeepsTheFourHourNewsTimerWhileTheNewsSettingIsOn)
{
    MakeFrame();
    PhoneWindow& phone = *PhoneWindow::Current();
    AppSettings& settings = AppSettings::Instance();

    settings.SetFlag(SettingsFlag::News, false);
    EXPECT_TRUE(phone.Notify(NotifyCode::Shown));
    EXPECT_EQ(frame().newsTimer(), 0u);

    settings.SetFlag(SettingsFlag::News, true);
    phone.Notify(NotifyCode::Shown);
    const UINT_PTR news = frame().newsTimer();
    ASSERT_NE(news, 0u);
    FrameWindow::TimerRecord record;
    ASSERT_TRUE(FrameWindow::FindTimer(news, record));
    EXPECT_EQ(record.window, HWND(0)) << "a thread timer";
    // Four hours in milliseconds: 4 * 60 * 60 * 1000 = 14400000.
    EXPECT_EQ(record.period, 14400000u);

    phone.Notify(NotifyCode::StyleChanged);
    EXPECT_EQ(frame().newsTimer(), news) << "a running timer is kept";

    // A tick starts a background fetch on a thread of its own and leaves the
    // timer running.
    TestHttpServer server;
    server.SetAnswer("Title|Text|link");
    ASSERT_EQ(device().network().SetHost(NewsFeed::kHost, platform::ToUtf16(server.endpoint())),
              ERROR_SUCCESS);
    // The item list is shared static state; emptied here, the single item counted below can only
    // come from this fetch.
    NewsFeed::Items().clear();
    Run(14400000);
    EXPECT_EQ(frame().newsTimer(), news);
    // The fetch fills the list from its own thread, so it must be joined before the requests and
    // items are read.
    NewsFeed::JoinFetchThreads();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string query = "&l=" + std::to_string(GetSystemDefaultUILanguage()) + "&mail=";
    EXPECT_TRUE(requests[0].target.starts_with("/news?os=")) << requests[0].target;
    EXPECT_TRUE(requests[0].target.ends_with(query)) << requests[0].target;
    ASSERT_EQ(NewsFeed::Items().size(), 1u);
    EXPECT_EQ(NewsFeed::Items()[0].title, u"Title");

    settings.SetFlag(SettingsFlag::News, false);
    phone.Notify(NotifyCode::StyleChanged);
    EXPECT_EQ(frame().newsTimer(), 0u);
    // Looking up the old id shows that the timer itself is gone, not just the frame's note of it.
    EXPECT_FALSE(FrameWindow::FindTimer(news, record));
}

} // namespace
