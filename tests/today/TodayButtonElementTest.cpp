/*
 * Drives the bar's buttons with the real element kinds and looks at what they cause outside
 * themselves. A test that starts the item first saves a list of kinds, and an element's place in
 * that list is the index used for its cell. Taps then go to the item's window, and their effects
 * are read from the page messages in received_, the device's record of launches, the notification
 * keys in the registry and one painted pixel where a badge would be. Changed counts reach the
 * elements through watches, so the tests wait for them.
 */
#include "TodayItemFixture.h"
#include "support/BoundedWait.h"
#include "support/MovingClock.h"

#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "phone/MessageWriter.h"
#include "platform/device/Device.h"
#include "platform/device/MessagingService.h"
#include "platform/gdi/gdi.h"
#include "platform/loader/shellfunctions.h"
#include "platform/mapi/mapi.h"
#include "platform/registry/registry.h"
#include "platform/shell/ShellExecuteLog.h"
#include "platform/shell/ShellNotificationStore.h"
#include "platform/windows/message.h"
#include "today/MessagesElement.h"
#include "today/MissedCallWatch.h"
#include "today/PhoneElement.h"
#include "today/ShellNotifications.h"
#include "today/TodayButtonElement.h"
#include "today/TodaySelection.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char16_t kMissedCallClass[] = u"{A877D660-239C-47A7-9304-0D347F580408}";
constexpr char16_t kMessageClass[] = u"{A877D65B-239C-47A7-9304-0D347F580408}";
// Big enough to cover the pixel that CornerOf samples, two in from the cell's edges.
constexpr int kBadgeSize = 16;

// The item with the real element kinds, and a main window of the test's own
// that records the page messages it is sent.
class TodayButtonElementTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        received_.clear();
        // Drops the factory that the base SetUp installed for its test elements. Done before that
        // call, it would be undone by it.
        item().SetElementFactory(nullptr);
        TestSkinOptions options = SkinOptions();
        // A cell has two images with neighbouring numbers, normal and pressed, and both need a
        // size in the skin.
        for (const int cells : {SkinImageId::TodayDialPad, SkinImageId::TodayContacts,
                                SkinImageId::TodayPhone, SkinImageId::TodayMessages}) {
            options.sizes[uint32_t(cells)] = {kCellWidth, kBarHeight};
            options.sizes[uint32_t(cells + 1)] = {kCellWidth, kBarHeight};
        }
        // Ten badges: one for each count from 1 to 9, and a last one for anything higher.
        for (int badge = 0; badge < 10; ++badge)
            options.sizes[uint32_t(SkinImageId::CountBadgeFirst + badge)] = {kBadgeSize, kBadgeSize};
        // Writes over the skin file from the base SetUp, which has no sizes for these images; it
        // has to happen before a test starts the item.
        WriteSkin(options);
        // An empty file will do: the tap tests expect the launch of tmail.exe to be recorded with
        // ERROR_SUCCESS, and nothing reads its contents here.
        WriteHostFile(u"\\Windows\\tmail.exe", "");
    }

    HWND CreateMainWindow()
    {
        const WNDCLASSW windowClass{.lpfnWndProc = RecordPages, .lpszClassName = u"QLTolvar"};
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_NE(RegisterClassW(&windowClass), 0);
        return CreateWindowExW(0, u"QLTolvar", u"Tolvar", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    static LRESULT RecordPages(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Both ends of the range count. Other messages, such as those of the window's creation,
        // stay out of the record, so that tests can compare it whole.
        if (message >= kMainWindowMessageFirst && message <= kMainWindowMessageLast)
            received_.push_back(message);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void AddNotice(std::u16string_view classId, DWORD id)
    {
        ASSERT_EQ(platform::ShellNotificationStore(device().registry())
                      .Add({.classId = std::u16string(classId), .id = id, .title = u"t", .text = u"x"}),
                  ERROR_SUCCESS);
    }
    // The names of the class's subkeys, whatever they are.
    static std::vector<std::u16string> Listed(std::u16string_view classId)
    {
        std::vector<std::u16string> names;
        HKEY key = 0;
        const std::u16string path = u"\\System\\State\\Shell\\Notifications\\" + std::u16string(classId);
        // A class without a key gives an empty list, just like a class whose key has no subkeys.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
            return names;
        WCHAR name[64];
        DWORD chars = 64;
        // RegEnumKeyExW overwrites chars with the length of the name it found, so the step sets it
        // back to 64. Otherwise a name like "1" would leave room for one character, the next call
        // would fail and the list would end early.
        for (DWORD index = 0;
             RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             ++index, chars = 64)
            names.emplace_back(name);
        RegCloseKey(key);
        return names;
    }
    std::vector<platform::ShellExecuteRecord> Launched() { return device().shellExecutions().records(); }

    // The 5-6-5 pixel at a point of the bar as the item paints it.
    uint16_t PaintedAt(int x, int y)
    {
        return PaintedPixel(480, kBarHeight, {x, y}, [this](HDC dc) { item().Paint(dc); });
    }
    // What the element at place shows at its cell's top right corner.
    uint16_t CornerOf(size_t place)
    {
        // The right edge is exclusive, so right - 2 is the last column but one. PaintedAt draws a
        // bitmap 480 wide, and the cell has to lie within it.
        const RECT& cell = item().elements().at(place)->GetCell();
        return PaintedAt(cell.right - 2, cell.top + 2);
    }
    MessagesElement& Messages(size_t place)
    {
        // A wrong place or another kind of element throws here, which fails the test instead of
        // reading a foreign object.
        return dynamic_cast<MessagesElement&>(*item().elements().at(place));
    }
    // Returns the entry id of the delivered message, which a test needs to mark that message read.
    platform::EntryBytes SmsIn(std::u16string text)
    {
        const platform::StoredMessage message{
            .values = {{.tag = PR_SUBJECT_W, .text = std::move(text)},
                       {.tag = PR_CE_MESSAGE_SERVICE_W, .text = u"SMS"},
                       {.tag = PR_SENDER_NAME_W, .text = u"+49301234567"},
                       {.tag = PR_SENDER_EMAIL_ADDRESS_W, .text = u"+49301234567"}}};
        platform::EntryBytes id;
        EXPECT_EQ(device().messaging().Deliver(u"SMS", message, id), ERROR_SUCCESS);
        return id;
    }

    static inline std::vector<UINT> received_;
};

} // namespace

// Count 0 has no image, 1 to 9 give the first image plus count - 1, and 10 or more give the first
// plus 9. The largest DWORD guards against a signed comparison, in which it would be -1 and count
// as less than 10.
TEST_F(TodayButtonElementTest, ABadgeShowsCountsUpToNineAndOneImageBeyond)
{
    const struct {
        DWORD count;
        int image;
    } rows[] = {{0, 0},
                {1, SkinImageId::CountBadgeFirst},
                {3, SkinImageId::CountBadgeFirst + 2},
                {9, SkinImageId::CountBadgeFirst + 8},
                {10, SkinImageId::CountBadgeFirst + 9},
                {12, SkinImageId::CountBadgeFirst + 9},
                {0xFFFFFFFF, SkinImageId::CountBadgeFirst + 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(TodayButtonElement::BadgeImage(row.count), row.image);
    }
}

TEST_F(TodayButtonElementTest, TheButtonsOpenTheirPagesOnATapAndOnAHoldAlike)
{
    SaveSettings({kTodayContacts, kTodayDialPad, kTodayPhone});
    ASSERT_NE(StartItem(), 0u);
    const HWND main = CreateMainWindow();
    const struct {
        const char* name;
        size_t place;
        UINT page;
    } rows[] = {{"contacts", 0, kMainWindowOpenPage + kContactsPageOffset},
                {"dial pad", 1, kMainWindowOpenPage + kDialPadPageOffset},
                {"phone", 2, kMainWindowOpenPage + kPhoneKeyPageOffset}};
    for (const auto& row : rows) {
        for (const bool hold : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (hold ? " held" : " tapped"));
            received_.clear();
            // Puts the host in front again, since the previous round left the main window there
            // and the foreground check would pass without the button doing anything.
            SetForegroundWindow(host_);
            TapDown(CellCentre(row.place));
            if (hold) {
                // Moving the clock makes the hold due, and the pump dispatches what that has
                // queued. The release that follows must not send the page a second time.
                AdvanceClock(kTodayHoldPeriod);
                Pump();
                EXPECT_EQ(received_, std::vector<UINT>{row.page}) << "the hold acts before the release";
            }
            TapUp(CellCentre(row.place));
            EXPECT_EQ(received_, std::vector<UINT>{row.page}) << "sent once, and answered before it returns";
            EXPECT_EQ(GetForegroundWindow(), main);
            EXPECT_EQ(GetTodaySelection().kind, 0u) << "no panel stays";
        }
    }
}

TEST_F(TodayButtonElementTest, WithoutAProgramToStartAButtonDoesNothingVisible)
{
    SaveSettings({kTodayContacts});
    ASSERT_NE(StartItem(), 0u);
    SetForegroundWindow(host_);
    // The stored folder holds no program: the start ends at once, and the
    // lookup gives it its half second.
    const uint64_t before = device().clock().Ticks();
    EXPECT_TRUE(CallMovingClock([&] { return item().elements().at(0)->Activate(); }));
    // An upper limit only; an earlier end passes as well.
    EXPECT_LE(device().clock().Ticks() - before, 5000u + 500u + 100u);
    EXPECT_EQ(GetForegroundWindow(), host_);
}

// The count of 3 is stored before the item starts and so tests the first reading, while 12 arrives
// during the run. Alone, the phone shows the third badge and then the tenth; beside the recent
// calls its corner keeps the bare cell colour.
TEST_F(TodayButtonElementTest, ThePhoneButtonShowsTheMissedCallsUnlessRecentCallsDo)
{
    const struct {
        const char* name;
        std::vector<DWORD> kinds;
        size_t place;
        bool badge;
    } rows[] = {{"alone", {kTodayPhone}, 0, true},
                {"beside the recent calls", {kTodayRecentCalls, kTodayPhone}, 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The item is reused for the second row, so the elements of the first are dropped before
        // the settings name others.
        item().DestroyElements();
        SaveSettings(row.kinds);
        SetMissedCalls(3);
        ASSERT_NE(StartItem(), 0u);
        const uint16_t cell = TestSkinPixel565(SkinImageId::TodayPhone);
        EXPECT_EQ(CornerOf(row.place), row.badge ? TestSkinPixel565(SkinImageId::CountBadgeFirst + 2) : cell);
        SetMissedCalls(12);
        if (row.badge) {
            EXPECT_TRUE(AwaitCondition([] { return MissedCallWatch::Count() == 12; }))
                << "the watch hears the new count";
            EXPECT_EQ(CornerOf(row.place), TestSkinPixel565(SkinImageId::CountBadgeFirst + 9));
        }
        AddNotice(kMissedCallClass, 1);
        // Sent and not posted, so the calls are already cleared when the checks below run.
        SendMessageW(window_, kTodayCallsSeen, 0, 0);
        // Beside the phone, the recent-calls element clears the count it shows.
        EXPECT_EQ(MissedCallsStored(), 0u) << "the calls seen clear a pending count";
        EXPECT_TRUE(Listed(kMissedCallClass).empty());
        EXPECT_EQ(CornerOf(row.place), cell);
        DestroyWindow(window_);
        // If clearing failed, the notice would otherwise be carried into the next row.
        platform::ShellNotificationStore(device().registry()).Remove(kMissedCallClass, 1);
    }
}

TEST_F(TodayButtonElementTest, AMissedCallRaisesThePhoneBadgeThroughTheWatch)
{
    SaveSettings({kTodayPhone});
    ASSERT_NE(StartItem(), 0u);
    EXPECT_EQ(CornerOf(0), TestSkinPixel565(SkinImageId::TodayPhone));
    SetMissedCalls(1);
    // The registry write returns before the watch has heard of it, so the badge is looked at only
    // once the watch has the count.
    EXPECT_TRUE(AwaitCondition([] { return MissedCallWatch::Count() == 1; }));
    Pump();
    EXPECT_EQ(CornerOf(0), TestSkinPixel565(SkinImageId::CountBadgeFirst));
    AddNotice(kMissedCallClass, 1);
    // The same id under another class shows that clearing goes by class and not by id.
    AddNotice(kMessageClass, 1);
    PostMessageW(window_, kTodayCallsSeen, 0, 0);
    Pump();
    EXPECT_EQ(MissedCallsStored(), 0u);
    EXPECT_TRUE(Listed(kMissedCallClass).empty());
    EXPECT_EQ(Listed(kMessageClass), std::vector<std::u16string>{u"1"}) << "only missed calls are cleared";
}

// Two messages show the second badge; marking one of them read brings the count to 1 and the first
// badge back.
TEST_F(TodayButtonElementTest, TheMessagesBadgeFollowsTheUnreadMessages)
{
    SaveSettings({kTodayMessages});
    ASSERT_NE(StartItem(), 0u);
    MessagesElement& messages = Messages(0);
    EXPECT_EQ(messages.unread(), 0u);
    const platform::EntryBytes first = SmsIn(u"one");
    SmsIn(u"two");
    EXPECT_TRUE(AwaitCondition([&] { return messages.unread() == 2; }));
    EXPECT_EQ(CornerOf(0), TestSkinPixel565(SkinImageId::CountBadgeFirst + 1));
    ASSERT_EQ(device().messaging().MarkRead(first), ERROR_SUCCESS);
    EXPECT_TRUE(AwaitCondition([&] { return messages.unread() == 1; }));
    EXPECT_EQ(CornerOf(0), TestSkinPixel565(SkinImageId::CountBadgeFirst));
}

TEST_F(TodayButtonElementTest, ATapOnMessagesClearsEveryMessageNotificationThenOpensTheInbox)
{
    SaveSettings({kTodayMessages});
    ASSERT_NE(StartItem(), 0u);
    for (const DWORD id : {1u, 2u, 3u, 4u, 5u, 17u})
        AddNotice(kMessageClass, id);
    AddNotice(kMissedCallClass, 2);
    // These names are made directly in the registry because AddNotice takes only a number. None of
    // them is a whole number above 0: 12x merely starts with digits. They must survive, while 17
    // shows that an id of two digits goes.
    for (const char16_t* name : {u"0", u"abc", u"12x"}) {
        HKEY key = 0;
        const std::u16string path =
            u"\\System\\State\\Shell\\Notifications\\" + std::u16string(kMessageClass) + u"\\" + name;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    Tap(CellCentre(0));
    EXPECT_EQ(Listed(kMessageClass), (std::vector<std::u16string>{u"0", u"abc", u"12x"}))
        << "every notification named by an id goes, however many";
    // Id 2 was among the message notifications cleared, but under the missed-call class it stays.
    EXPECT_EQ(Listed(kMissedCallClass), std::vector<std::u16string>{u"2"});
    const auto launched = Launched();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].file, u"tmail.exe");
    EXPECT_EQ(launched[0].parameters, u"");
    EXPECT_EQ(launched[0].error, DWORD(ERROR_SUCCESS));
}

// Goes through a hold, with no notification keys at all. One launch after the release means that
// the hold opened the inbox and the release did not open it again.
TEST_F(TodayButtonElementTest, WithNoMessageNotificationsATapOnlyOpensTheInbox)
{
    SaveSettings({kTodayMessages});
    ASSERT_NE(StartItem(), 0u);
    TapDown(CellCentre(0));
    AdvanceClock(kTodayHoldPeriod);
    Pump();
    TapUp(CellCentre(0));
    EXPECT_EQ(Launched().size(), 1u) << "a hold acts as a tap, once";
    EXPECT_TRUE(Listed(kMessageClass).empty());
}

// Makes the elements directly, without the item, to control when each one goes. The store's
// address stands for the logon: it stays the same while either element lives, and FindStore gives
// null after the second has gone.
TEST_F(TodayButtonElementTest, MessagesElementsKeepTheMessagingLoggedOnUntilTheLastGoes)
{
    auto first = std::make_unique<MessagesElement>();
    MessageStore* const store = MessageWriter::FindStore(MessageKind::Sms);
    ASSERT_NE(store, nullptr);
    auto second = std::make_unique<MessagesElement>();
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), store) << "logged on once";
    // The element that logged on goes first, so the logon must not depend on the one that began
    // it. The message below shows that the second still hears new arrivals.
    first.reset();
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), store);
    SmsIn(u"still heard");
    EXPECT_TRUE(AwaitCondition([&] { return second->unread() == 1; }));
    second.reset();
    EXPECT_EQ(MessageWriter::FindStore(MessageKind::Sms), nullptr) << "logged off with the last";
}
