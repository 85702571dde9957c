/*
 * Checks what the phone window does beyond its pages: dialling, composing messages, service
 * replies, news, option changes with their restart question, and the drawing of list row
 * backgrounds. The operations run against the device's registry, telephony and messaging services,
 * and the results are read back from there, from the host's record or from the popup shown. Work
 * that may wait runs under a moving clock. Notifications come in pairs in the option tests, since
 * the first only records the state that the second is compared with. The row tests draw on a small
 * surface of their own.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "support/BoundedThread.h"
#include "support/MovingClock.h"

#include "app/RegistryHelpers.h"
#include "image/Image.h"
#include "phone/PhoneManager.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "platform/device/MessagingService.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/time.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "ui/BitmapImage.h"
#include "ui/MessageDialog.h"

#include <string>
#include <vector>

namespace {

using namespace mainpages;

class PhoneWindowOperationsTest : public MainPagesTest {
protected:
    // Closes the line before the base takes the device down. It runs after each test, also those
    // that never opened the line.
    void TearDown() override
    {
        TapiLine::Shutdown();
        MainPagesTest::TearDown();
    }

    // A failed ASSERT in this helper leaves only the helper and not the test, which then goes on
    // with the model not set.
    void SetModel(std::u16string_view model)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\ActiveSync", 0, nullptr, 0, 0,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        WriteRegString(key, u"DeviceModel", model);
        RegCloseKey(key);
    }
    // A pass that reports the talk key's release, as the frame runs it.
    void ReleaseTalkKey()
    {
        const DWORD vk = Keys::VkFromIndex(Keys::kTalk);
        // The key is held for a whole pass before it goes up, so the release is seen as the end of
        // a real press. ProcessPrompts then runs on its own, after the clock has moved.
        Keys::OnKeyDown(vk);
        Pass();
        Keys::OnKeyUp(vk);
        Advance(kPassMs);
        phone_->ProcessPrompts();
    }
    // How long the dial kept the caller waiting on the device's clock.
    DWORD DialWait(std::u16string_view number, bool& result)
    {
        // The difference is unsigned, so it stays right even if the tick count wraps during the
        // wait. The dial runs under CallMovingClock because its wait is measured on a clock that
        // otherwise moves only when the test advances it.
        const DWORD before = GetTickCount();
        result = CallMovingClock([&] { return phone_->Dial(std::u16string(number), nullptr); });
        UpdateTicks();
        return GetTickCount() - before;
    }
    // The platform phone skin's switch, on.
    void MakeSkinSecuritySwitch()
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\Security\\Phone\\Skin", 0, nullptr, 0, 0, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        SetSkinSecurityEnabled(true);
        ASSERT_TRUE(IsSkinSecurityEnabled());
    }
    // Counts the calls in the telephony service's own state, which shows whether a number really
    // went out, whatever Dial returned.
    size_t Calls()
    {
        platform::NetworkState network;
        device().telephony().State(network);
        return network.calls.size();
    }
    std::vector<platform::ComposeRequest> ComposeRequests()
    {
        std::vector<platform::ComposeRequest> requests;
        EXPECT_EQ(device().messaging().ComposeRequests(requests), ERROR_SUCCESS);
        return requests;
    }
};

// The wait only delays the dial, which succeeds in all three cases. A release 100 ms ago costs at
// least 1100 ms, while one 1500 ms ago or the flag lets the call go out sooner.
TEST_F(PhoneWindowOperationsTest, OnATalkKeyModelADialRightAfterTheTalkKeyWaitsUnlessNoTalkKeyWaitIsOn)
{
    SetModel(u"Quill HD2 Touch");
    const struct {
        const char* name;
        uint32_t sinceRelease;
        bool noWaitFlag;
        bool waits;
    } cases[] = {
        {.name = "just released", .sinceRelease = 100, .noWaitFlag = false, .waits = true},
        {.name = "released long ago", .sinceRelease = 1500, .noWaitFlag = false, .waits = false},
        {.name = "no talk key wait on", .sinceRelease = 100, .noWaitFlag = true, .waits = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::Instance().SetFlag(SettingsFlag::NoTalkKeyWait, c.noWaitFlag);
        ReleaseTalkKey();
        // Comes on top of the time ReleaseTalkKey itself takes, so the release is at least this
        // long ago when Dial runs.
        AdvanceClock(c.sinceRelease);
        UpdateTicks();
        bool dialled = false;
        const DWORD waited = DialWait(u"0301234", dialled);
        EXPECT_TRUE(dialled);
        if (c.waits)
            EXPECT_GE(waited, 1100u);
        else
            EXPECT_LT(waited, 1100u);
    }
}

TEST_F(PhoneWindowOperationsTest, OtherModelsNeverWaitAndNothingDialableIsNotDialled)
{
    SetModel(u"Quill Q7");
    ReleaseTalkKey();
    bool dialled = false;
    EXPECT_LT(DialWait(u"0301234", dialled), 1100u);
    EXPECT_TRUE(dialled);
    EXPECT_EQ(Calls(), 1u);
    // Kept to show below that a refused dial does not touch it.
    const uint32_t dialTick = PhoneWindow::LastDialTick();
    EXPECT_NE(dialTick, 0u) << "the frame reads it for its page requests";

    // Moves the clock on, because a tick written by the refused dial could otherwise equal the old
    // one and go unnoticed.
    AdvanceClock(500);
    UpdateTicks();
    EXPECT_FALSE(phone_->Dial(u"call me", nullptr));
    EXPECT_EQ(Calls(), 1u);
    EXPECT_EQ(PhoneWindow::LastDialTick(), dialTick);
}

// The service's answer is prepared first, then the code is dialled once with an owner and once
// without. Dial gives false although the reply arrived, because no call was started, and each
// reply hides the input panel once.
TEST_F(PhoneWindowOperationsTest, AServiceReplyShowsOverItsOwnerOrThePhoneWindowAndDialGivesFalse)
{
    ASSERT_TRUE(TapiLine::Initialize(0, {.callListRefreshed = [] {},
                                         .callerNumber = [](const std::u16string&) {},
                                         .incomingCall = [](bool) {}}));
    platform::CallOutcome outcome;
    ASSERT_EQ(device().telephony().Act({.action = platform::CallAction::SetUssdAnswer, .text = u"Balance: 5"},
                                       outcome),
              ERROR_SUCCESS);
    SkinElement* owner = &pages_->dialPad();
    // The cast gives both entries the same type, without which the braced list could not be
    // deduced.
    for (SkinElement* given : {owner, static_cast<SkinElement*>(nullptr)}) {
        SCOPED_TRACE(given ? "owner" : "no owner");
        SkinElement* shownOver = given ? given : phone_;
        const int hidden = host_.inputPanelHidden;
        EXPECT_FALSE(CallMovingClock([&] { return phone_->Dial(u"*100#", given); }));
        // Gives null both when there is no popup and when it is of another kind, so the next check
        // covers both.
        const auto* reply = dynamic_cast<const MessageDialog*>(shownOver->popup());
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->id(), PhoneWindow::kServiceReplyDialogId);
        EXPECT_EQ(reply->buttonSet(), 2);
        EXPECT_EQ(reply->text(), u"Balance: 5");
        EXPECT_EQ(host_.inputPanelHidden, hidden + 1);
        // Closed before the next round, so that a reply left over from this one cannot be taken
        // for the next.
        const_cast<MessageDialog*>(reply)->ClosePopup(PopupResult::Accepted);
        Pass();
    }
}

// Spaces, brackets, dashes and slashes go and a leading plus stays: "+49 (30) 123" becomes
// +4930123 and "030 / 99" becomes 03099.
TEST_F(PhoneWindowOperationsTest, TheMessageOperationsReachTheComposeWindowWithStrippedNumbers)
{
    CallMovingClock([&] { phone_->ComposeSmsToNumber(u"Anna", u"+49 (30) 123", u"Hello"); });
    CallMovingClock([&] {
        phone_->ComposeSmsToNumbers({{u"Anna", u"+49 (30) 123"}, {u"", u"0171-555"}}, u"Hi all");
    });
    CallMovingClock([&] { phone_->ComposeMmsToNumber(u"Anna", u"030 / 99", {u"\\Temp\\card.vcf"}); });
    CallMovingClock([&] { phone_->ComposeEmail(u"anna@example.com", u"Work"); });
    const std::vector<platform::ComposeRequest> requests = ComposeRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].to, u"\"Anna\" <+4930123>");
    EXPECT_EQ(requests[0].body, u"Hello");
    // In the form for several numbers each recipient ends in a semicolon, the last one too, and
    // one without a name has no quoted part. A single recipient gets no semicolon.
    EXPECT_EQ(requests[1].to, u"\"Anna\" <+4930123>;<0171555>;");
    EXPECT_EQ(requests[2].to, u"\"Anna\" <03099>");
    EXPECT_EQ(requests[2].attachments, (std::vector<std::u16string>{u"\\Temp\\card.vcf"}));
    EXPECT_EQ(requests[3].to, u"anna@example.com");
    EXPECT_EQ(requests[3].account, u"Work");
}

// The fetch runs on its own thread, which may only leave word of the news. The tab is marked later
// by ProcessPrompts on the window's thread, so the menu is not touched from two threads.
TEST_F(PhoneWindowOperationsTest, NewsFromTheFetchThreadMarkTheDialPadTabOnTheNextPassOnly)
{
    MenuItem* tab = MenuBar::FindItem(pages_->menu().items(), MainMenuList::DialPad);
    ASSERT_NE(tab, nullptr);
    // Painting leaves the tab clean, so that a mark seen later can come only from the news.
    Pass();
    ASSERT_FALSE(tab->isDirty());
    BoundedThread fetch([&] { phone_->OnNewsAdded(); });
    // Waits for the thread to end, so the check that follows sees all it did and does not just run
    // ahead of it.
    fetch.Join();
    EXPECT_FALSE(tab->isDirty()) << "the fetch's thread leaves the menu alone";
    phone_->ProcessPrompts();
    EXPECT_TRUE(tab->isDirty());
}

// The first notification starts the news timer and remembers the skin security; the second finds
// both settings changed, stops the timer and asks. The NoTalkKeyWait flag is kept the opposite of
// skin security both times.
TEST_F(PhoneWindowOperationsTest, OptionSyncFollowsTheNewsFlagAndAsksToRestartWhenSkinSecurityChanges)
{
    MakeSkinSecuritySwitch();
    AppSettings::Instance().SetFlag(SettingsFlag::News, true);
    phone_->Notify(NotifyCode::Shown);
    EXPECT_NE(host_.news, 0u) << "the news timer runs";
    EXPECT_EQ(host_.timerPeriods, (std::vector<UINT>{PhoneWindow::kNewsPeriodMs}));
    EXPECT_EQ(phone_->popup(), nullptr) << "the first look only remembers the skin security";
    EXPECT_EQ(AppSettings::Instance().GetFlag(SettingsFlag::NoTalkKeyWait), !IsSkinSecurityEnabled());

    AppSettings::Instance().SetFlag(SettingsFlag::News, false);
    SetSkinSecurityEnabled(!IsSkinSecurityEnabled());
    phone_->Notify(NotifyCode::StyleChanged);
    EXPECT_EQ(host_.news, 0u);
    EXPECT_EQ(AppSettings::Instance().GetFlag(SettingsFlag::NoTalkKeyWait), !IsSkinSecurityEnabled());
    auto* question = dynamic_cast<MessageDialog*>(phone_->popup());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->id(), PhoneWindow::kRestartDialogId);
    EXPECT_EQ(question->caption(), u"Quillent Tolvar");

    ASSERT_EQ(platform::SoftResetCount(), 0u);
    // The answer lies in this result, not in the way the popup closes: the declined test closes it
    // with the same PopupResult and differs only in giving 2 here.
    question->SetResult(1);
    question->ClosePopup(PopupResult::Accepted);
    EXPECT_EQ(platform::SoftResetCount(), 1u) << "accepting restarts the phone";
}

// The bar is taken when the first notification finds the own screen on, with no question asked.
// Turning it off has to give the bar back at once, and only then is there a change to ask about.
TEST_F(PhoneWindowOperationsTest, TurningTheOwnIncomingCallScreenOffGivesTheSoftKeyBarBackAndAsksToRestart)
{
    // The platform's soft-key bar: a window holding the layout helper.
    for (const char16_t* name :
         {u"Bar", u"Worker", u"Dialog", u"MS_PHONE_LAYOUTHELPER", u"MS_SOFTKEY_CE_1.0"}) {
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = name};
        // The classes must exist before the windows below can be created. Registering a name twice
        // would give 0 and stop the test here.
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }
    const HWND bar = CreateWindowExW(0, u"Bar", u"", WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND parent = bar;
    for (const char16_t* name : {u"Worker", u"Dialog", u"MS_PHONE_LAYOUTHELPER"})
        parent = CreateWindowExW(0, name, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 0, 0, nullptr);
    // Made without WS_CHILD, so the bar is its owner and not its parent, unlike the nested windows
    // above, each a child of the one before.
    CreateWindowExW(0, u"MS_SOFTKEY_CE_1.0", u"", WS_VISIBLE, 0, 0, 10, 10, bar, 0, 0, nullptr);

    AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, true);
    phone_->Notify(NotifyCode::Shown);
    ASSERT_EQ(PhoneManager::SoftKeyBar(), bar) << "taken while the own incoming-call screen is on";
    EXPECT_EQ(phone_->popup(), nullptr);

    AppSettings::Instance().SetFlag(SettingsFlag::OwnIncomingCallScreen, false);
    phone_->Notify(NotifyCode::Shown);
    EXPECT_EQ(PhoneManager::SoftKeyBar(), 0u) << "given back";
    const auto* question = dynamic_cast<const MessageDialog*>(phone_->popup());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->id(), PhoneWindow::kRestartDialogId);
}

// Uses the same notification twice, which shows that the question comes from the changed setting
// and not from the kind of notification.
TEST_F(PhoneWindowOperationsTest, DeclinedRestartLeavesThePhoneRunning)
{
    MakeSkinSecuritySwitch();
    phone_->Notify(NotifyCode::Shown);
    SetSkinSecurityEnabled(!IsSkinSecurityEnabled());
    phone_->Notify(NotifyCode::Shown);
    auto* question = dynamic_cast<MessageDialog*>(phone_->popup());
    ASSERT_NE(question, nullptr);
    question->SetResult(2);
    question->ClosePopup(PopupResult::Accepted);
    EXPECT_EQ(platform::SoftResetCount(), 0u);
}

// A background two rows tall in two colours, a separator whose halves differ
// and an edge mark, drawn row by row onto a surface of the list's width.
class ListRowBackgroundTest : public MainPagesTest {
protected:
    // The surface is three rows tall and the row under test is the middle one, so it covers y 4 to
    // 7.
    static constexpr int kRow = 4;
    static constexpr int kListWidth = 16;
    static constexpr uint32_t kTop = 0xFF2040C0;
    static constexpr uint32_t kBottom = 0xFFC04020;
    static constexpr uint32_t kUpperHalf = 0xFF20C040;
    static constexpr uint32_t kLowerHalf = 0xFFE0E0E0;
    static constexpr uint32_t kEdge = 0xFF101010;

    void SetUp() override
    {
        MainPagesTest::SetUp();
        // Eight lines in all: 0 to 3 in the top colour and 4 to 7 in the bottom one, so the colour
        // tells which half of the background a list row was taken from.
        background_.Assign(Rows(1, 2 * kRow, [](int y) { return y < kRow ? kTop : kBottom; }));
        separator_.Assign(Rows(1, 2, [](int y) { return y == 0 ? kUpperHalf : kLowerHalf; }));
        edge_.Assign(Rows(2, 1, [](int) { return kEdge; }));
        ASSERT_TRUE(surface_.Create(kListWidth, 3 * kRow));
    }

    // Makes the image without source pixels and then asks the given function for the colour of
    // each line, so the pictures differ only from top to bottom.
    template <typename Colour> static Image Rows(uint32_t width, uint32_t height, Colour colour)
    {
        Image image;
        image.SetData(width, height, nullptr, false);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                image.SetPixel(x, y, colour(int(y)));
        return image;
    }
    // Uses the skin colour's own conversion to 16 bits and drops the alpha byte. 0xFF2040C0 goes
    // in as red 0x20, green 0x40 and blue 0xC0.
    static uint16_t To565(uint32_t pixel)
    {
        return SkinColor{.red = uint8_t(pixel >> 16), .green = uint8_t(pixel >> 8), .blue = uint8_t(pixel)}
            .To565();
    }
    // Hides the fixture's At, which reads the screen, and reads the test's own surface instead. If
    // the lock fails it gives a marker value, so the check fails on a wrong colour and no null row
    // is read.
    uint16_t At(int x, int y) const
    {
        const Surface::Pixels pixels = surface_.Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }
    void Clear() { surface_.FillRect(0, 0, kListWidth, 3 * kRow, {}); }
    void Row(int index, int count, const BitmapImage* background = nullptr)
    {
        PhoneWindow::DrawListRowBackground(surface_, kRow, kListWidth, kRow, index, count,
                                           background ? *background : background_, separator_, edge_);
    }

    BitmapImage background_;
    BitmapImage separator_;
    BitmapImage edge_;
    Surface surface_;
};

// A row starts in the background at its index times 4, wrapped at 8: row 2 begins at 0 again and
// row 3 at 4. Row -1 must also begin at 4, although % in C++ would give -4 there.
TEST_F(ListRowBackgroundTest, RowsContinueTheTallBackgroundAndTheEndRowsCarryTheSeparatorHalves)
{
    const struct {
        const char* name;
        int index;
        uint32_t top;
        uint32_t bottom;
    } rows[] = {
        {.name = "first row", .index = 0, .top = kTop, .bottom = kTop},
        {.name = "second row", .index = 1, .top = kBottom, .bottom = kBottom},
        {.name = "third row starts the background again", .index = 2, .top = kTop, .bottom = kTop},
        {.name = "above the list, lower half at its foot", .index = -1, .top = kBottom, .bottom = kLowerHalf},
        {.name = "past the last row, upper half at its head",
         .index = 3,
         .top = kUpperHalf,
         .bottom = kBottom},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        Row(row.index, 3);
        // The first line is read at the left end and the last in the middle, at x 8, clear of the
        // edge mark that sits at the right end of the separator.
        EXPECT_EQ(At(0, kRow), To565(row.top));
        EXPECT_EQ(At(kListWidth / 2, 2 * kRow - 1), To565(row.bottom));
    }
    Clear();
    Row(-1, 3);
    EXPECT_EQ(At(kListWidth - 1, 2 * kRow - 1), To565(kEdge)) << "the edge mark at the right end";
    Clear();
    // With a count of 0, row -1 still lies above the list, but its last line keeps the background
    // colour since there are no rows to separate.
    Row(-1, 0);
    EXPECT_EQ(At(kListWidth / 2, 2 * kRow - 1), To565(kBottom)) << "an empty list has no separator";
}

// A background without height cannot be repeated down a row, as the position would never advance.
// The test therefore also counts on both calls coming back, above the list and past its end.
TEST_F(ListRowBackgroundTest, AnEmptyBackgroundDrawsNothingAndEnds)
{
    const BitmapImage empty;
    Clear();
    Row(-1, 0, &empty);
    Row(5, 0, &empty);
    // Goes through all twelve lines, so drawing outside the middle row would be noticed as well.
    for (int y = 0; y < 3 * kRow; ++y)
        EXPECT_EQ(At(0, y), 0u);
}

} // namespace
