// The news page against a news server on the test's own loopback port,
// reached through the device's host table: what "fetch now" shows for each
// answer, the unread count the page leaves behind, and opening an entry's
// link in the browser.
#include "SettingsWindowTest.h"

#include "app/AppSettings.h"
#include "app/RegistryHelpers.h"
#include "phone/NewsFeed.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/NetworkService.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellExecuteLog.h"
#include "screens/settings/NewsOptionItem.h"
#include "support/BoundedThread.h"
#include "support/ProgramPaths.h"
#include "support/TestHttpServer.h"
#include "support/TextRecorder.h"
#include "ui/MessageDialog.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <optional>

namespace settingswindow {
namespace {

// The feed is static, so its entries and unread count outlive the window and are set and cleared
// by hand here. A test sets the server's answer, opens the page, triggers menu commands and then
// compares the page, the feed and the registry.
class SettingsWindowNewsTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Load goes first, because the entry and the count set below replace whatever it put into
        // the feed.
        NewsFeed::Load(kProgramSettings, 6, 10, 293);
        NewsFeed::Items() = {{u"Old", u"held before", u"http://n/old"}};
        NewsFeed::SetUnread(0);
        // The feed asks for its own host name, and the host table turns that into the address and
        // port of server_.
        ASSERT_EQ(device().network().SetHost(NewsFeed::kHost, platform::ToUtf16(server_.endpoint())),
                  DWORD(ERROR_SUCCESS));
        // The device reaches the server directly: no dialling.
        ASSERT_EQ(device().network().SetDataAvailable(false), DWORD(ERROR_SUCCESS));
        // An empty file is enough: the link test looks at what was asked to be launched, not at a
        // running browser.
        WriteHostFile(u"\\Windows\\iexplore.exe", "");
    }

    void TearDown() override
    {
        // A fetch thread may still be using the feed or talking to server_, so the threads are
        // joined before the screen goes and the entries are cleared. server_ is a member and is
        // destroyed only after TearDown.
        NewsFeed::JoinFetchThreads();
        SettingsWindowTest::TearDown();
        NewsFeed::Items().clear();
        NewsFeed::SetUnread(0);
    }

    OptionPageWindow& OpenNews()
    {
        Open();
        return OpenRow(RowOf(Id::News));
    }

    // The unread count as the last save stored it.
    static std::optional<DWORD> StoredUnread()
    {
        // Gives nullopt both when the key does not open and when the value cannot be read, so a
        // comparison with 0 fails if nothing was ever saved.
        HKEY key = 0;
        const std::u16string path = std::u16string(kProgramSettings) + u"\\" + NewsFeed::kSubkey;
        if (!OpenRegKey(HKEY_CURRENT_USER, path, key, false))
            return std::nullopt;
        DWORD unread = 0;
        const bool read = ReadRegDword(key, NewsFeed::kUnreadValue, unread);
        CloseRegKey(key);
        return read ? std::optional(unread) : std::nullopt;
    }

    TestHttpServer server_;
};

// "title (unread)" for each entry of the page.
std::vector<std::u16string> Shown(const OptionItem& page)
{
    std::vector<std::u16string> entries;
    for (size_t index = 0; index < page.childCount(); ++index) {
        // The cast is unchecked: Shown may only be given the news page's item, whose children are
        // NewsOptionItem.
        const auto* entry = static_cast<const NewsOptionItem*>(page.child(index));
        entries.push_back(entry->name() + (entry->unread() ? u" (unread)" : u""));
    }
    return entries;
}

TEST_F(SettingsWindowNewsTest, FetchNowShowsWhatTheServerAnswered)
{
    // An answer is a row of fields parted by "|", three to an entry: title, text, link. The first
    // answer has six fields and so two entries, which go before "Old" in the order they were sent.
    const struct {
        const char* name;
        std::string status;
        std::string answer;
        // The notice's text and buttons; none when the page shows no dialog.
        std::optional<std::u16string> notice;
        int buttons = 0;
        // From top to bottom. The second answer repeats the held entry and so adds nothing; the
        // third carries a good entry, but under status 500 its body must not reach the page.
        std::vector<std::u16string> entries;
    } cases[] = {
        {.name = "new items",
         .status = "200 OK",
         .answer = "New|fresh|http://n/new|Newer|fresher|link",
         .entries = {u"New (unread)", u"Newer (unread)", u"Old"}},
        {.name = "nothing new",
         .status = "200 OK",
         .answer = "Old|held before|http://n/old",
         .notice = u"No news",
         .buttons = MessageDialog::Ok,
         .entries = {u"Old"}},
        {.name = "server error",
         .status = "500 Internal Server Error",
         .answer = "New|fresh|http://n/new",
         .notice = u"No connection",
         .buttons = 2,
         .entries = {u"Old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have added entries and raised the count, so each one starts from the
        // same feed.
        NewsFeed::Items() = {{u"Old", u"held before", u"http://n/old"}};
        NewsFeed::SetUnread(0);
        server_.SetStatus(c.status);
        server_.SetAnswer(c.answer);
        OptionPageWindow& page = OpenNews();
        ASSERT_EQ(Shown(page.item()), std::vector<std::u16string>{u"Old"});
        // Opening the page may have taken the lock as well; from here on only the fetch counts.
        host_.mostLockDepth = 0;

        page.menuBar().TriggerCommand(OptionsMenuBar::FetchNews);
        Pass();

        EXPECT_EQ(host_.mostLockDepth, 1) << "the fetch runs under the application lock";
        EXPECT_EQ(host_.lockDepth, 0);
        EXPECT_EQ(Shown(page.item()), c.entries);
        // The list has one row more than the page has entries, so three entries make four rows.
        EXPECT_EQ(List().itemCount(), int(c.entries.size()) + 1);
        // Null both for no popup and for a popup of another kind, which is why the case without a
        // notice checks popup() itself.
        auto* dialog = dynamic_cast<MessageDialog*>(page.popup());
        if (c.notice) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->id(), OptionPageWindow::kNoticeId);
            EXPECT_EQ(dialog->caption(), u"News");
            EXPECT_EQ(dialog->text(), *c.notice);
            EXPECT_EQ(dialog->buttonSet(), c.buttons);
            dialog->ClosePopup(PopupResult::Accepted);
        } else {
            EXPECT_EQ(page.popup(), nullptr);
        }
        CancelWindow();
    }
}

TEST_F(SettingsWindowNewsTest, LeavingTheNewsPageMarksEverythingReadAndSavesIt)
{
    // The unread marks come from a count, not from the entries: a count of 2 marks the first two,
    // here both.
    NewsFeed::Items().push_back({u"Older", u"", u""});
    NewsFeed::SetUnread(2);
    NewsFeed::Save();
    // Makes sure that 2 was stored, so the 0 read further down must come from a later save.
    ASSERT_EQ(StoredUnread(), 2u);
    OptionPageWindow& page = OpenNews();
    EXPECT_EQ(Shown(page.item()), (std::vector<std::u16string>{u"Old (unread)", u"Older (unread)"}));

    page.menuBar().TriggerCommand(OptionsMenuBar::Back);
    Settle();

    // Only the news page has closed; the window stays open on its first page.
    EXPECT_EQ(window_->pageCount(), 1u);
    EXPECT_EQ(NewsFeed::Unread(), 0u);
    EXPECT_EQ(StoredUnread(), 0u);
    // Opened again, nothing is unread any more.
    EXPECT_EQ(Shown(OpenRow(RowOf(Id::News)).item()), (std::vector<std::u16string>{u"Old", u"Older"}));
}

TEST_F(SettingsWindowNewsTest, OpenLinkOpensTheSelectedEntrysLinkInTheBrowser)
{
    // The first entry is in row 1, so "Old" is row 1 and "Plain" is row 2.
    NewsFeed::Items().push_back({u"Plain", u"no link", u""});
    OptionPageWindow& page = OpenNews();
    const struct {
        const char* name;
        int row;
        bool enabled;
    } cases[] = {
        {.name = "entry without link", .row = 2, .enabled = false},
        {.name = "entry with link", .row = 1, .enabled = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TapRow(c.row, 10);
        EXPECT_EQ(List().selectedIndex(), c.row);
        const MenuItem* command = MenuBar::FindItem(page.menuBar().items(), OptionsMenuBar::OpenLink);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(!command->Has(MenuState::Disabled), c.enabled);
        // The log grows over the cases, so each is judged by what it adds. The command is
        // triggered even while disabled: for row 2 the size must stay the same, for row 1 it grows
        // by one.
        const size_t opened = device().shellExecutions().records().size();
        page.menuBar().TriggerCommand(OptionsMenuBar::OpenLink);
        const auto records = device().shellExecutions().records();
        ASSERT_EQ(records.size(), opened + (c.enabled ? 1 : 0));
        if (c.enabled) {
            EXPECT_EQ(records.back().file, u"iexplore.exe");
            EXPECT_EQ(records.back().parameters, u"http://n/old");
        }
    }
}

TEST_F(SettingsWindowNewsTest, EveryLineOfAnEntrysWrappedTextFitsItsRow)
{
    OptionPageWindow& page = OpenNews();
    const HFONT readFont = AppSettings::Instance().GetFont(FontSlot::CallStrip);
    // Texts one letter longer each time, so that some of them wrap just
    // past a line's end.
    const std::u16string words = u"Hold a contact to call its default number from the list of calls "
                                 u"or the favourites, and its details show every number it holds.";
    // Runs from "Hold a contact to ca", 20 letters, to the whole sentence. A row height reckoned
    // with another width or font than the drawing uses could come out a line short at some of
    // these lengths.
    for (size_t length = 20; length <= words.size(); ++length) {
        const std::u16string text = words.substr(0, length);
        SCOPED_TRACE(length);
        NewsFeed::Items() = {{u"Tips", text, u""}};
        // The entry was swapped in the feed directly, so the page has to be told before it shows
        // the new text.
        page.OnNewsAdded();
        TextRecorder recorder;
        Paint();
        const auto drawn = std::ranges::find(recorder.texts(), text, &DrawnText::text);
        ASSERT_NE(drawn, recorder.texts().end());
        // Measured at the width the row drew with, the height left at 0 for MeasureText to fill: a
        // text drawn from x 10 to 230 is measured 220 wide.
        RECT measured{0, 0, drawn->rect.right - drawn->rect.left, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), readFont, text, measured, TextFlag::WordWrap));
        EXPECT_LE(measured.bottom - measured.top, drawn->rect.bottom - drawn->rect.top);
    }
}

TEST_F(SettingsWindowNewsTest, AReportOfABackgroundFetchAfterThePageClosedReachesNothing)
{
    server_.SetAnswer("New|fresh|link");
    OptionPageWindow& page = OpenNews();
    page.menuBar().TriggerCommand(OptionsMenuBar::FetchNews);
    // Checked without a pass in between: the page's fetch has finished and added its entry by the
    // time the command returns.
    ASSERT_EQ(page.item().childCount(), 2u);
    page.menuBar().TriggerCommand(OptionsMenuBar::Back);
    Settle();
    ASSERT_EQ(window_->pageCount(), 1u);

    // The frame's background fetch reports to the listener the page's fetch
    // left behind; the page is gone by then.
    server_.SetAnswer("Newest|freshest|link");
    {
        // The thread object has a block of its own, so it is gone before Settle gives a late
        // report time to arrive.
        BoundedThread background([] { NewsFeed::FetchAndNotify(false); });
    }
    Settle();
    // The feed itself does take the entry and holds "Newest", "New" and "Old"; only the closed
    // page is left alone, and no notice comes up on the window.
    ASSERT_EQ(NewsFeed::Items().size(), 3u);
    EXPECT_EQ(NewsFeed::Items().front().title, u"Newest");
    EXPECT_EQ(window_->pageCount(), 1u);
    EXPECT_EQ(window_->popup(), nullptr);
}

} // namespace
} // namespace settingswindow
