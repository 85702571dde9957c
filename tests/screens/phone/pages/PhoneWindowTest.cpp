/*
 * Tests the phone window with its pages: who holds the static Current slots, which window takes a
 * details page, what the dial pad keeps, how a number reaches the network, and which notifications
 * copy settings into static state. Some windows are made loose to control their lifetime, others
 * are placed on the screen. The slots, the last dial tick, the number patterns and the name order
 * belong to no single window, so the tests set or read them before relying on them.
 */
#include "screens/phone/pages/PhoneWindowTest.h"

#include "app/TickCounter.h"
#include "data/CallLogEntry.h"
#include "platform/device/TelephonyService.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

#include <vector>

namespace {

TEST_F(PhoneWindowTest, TheSlotsHoldTheScreensWhileTheyLiveAndANewerOneKeepsItsSlot)
{
    EXPECT_EQ(PhoneWindow::Current(), nullptr);
    EXPECT_EQ(MainPagesWindow::Current(), nullptr);
    auto window = std::make_unique<PhoneWindow>(calls_);
    EXPECT_EQ(PhoneWindow::Current(), window.get());
    EXPECT_EQ(MainPagesWindow::Current(), &window->pages());
    window.reset();
    EXPECT_EQ(PhoneWindow::Current(), nullptr);
    EXPECT_EQ(MainPagesWindow::Current(), nullptr);

    auto older = std::make_unique<PhoneDialog>(calls_);
    auto newer = std::make_unique<PhoneDialog>(calls_);
    // The slot already belongs to the newer dialog, so the end of the older one must not clear it.
    older.reset();
    EXPECT_EQ(PhoneDialog::Current(), newer.get());
    newer.reset();
    EXPECT_EQ(PhoneDialog::Current(), nullptr);
}

TEST_F(PhoneWindowTest, EachPhoneWindowTakesTheDetailsItsOwnPagesOpenNotTheNewestWindow)
{
    const CallLogEntry call{.Number = u"5550100"};
    auto older = std::make_unique<PhoneWindow>(calls_);
    auto newer = std::make_unique<PhoneWindow>(calls_);
    // The newer window holds the Current slot here, so details opened by way of that slot would
    // land there and the counts would come out as 1 and 2.
    older->pages().OpenContactDetails(nullptr, &call);
    EXPECT_EQ(older->pageCount(), 2u);
    EXPECT_EQ(newer->pageCount(), 1u);
    newer->pages().OpenContactDetails(nullptr, &call);
    EXPECT_EQ(older->pageCount(), 2u);
    EXPECT_EQ(newer->pageCount(), 2u);
}

TEST_F(PhoneWindowTest, TheDialPadIsPageThreeAndKeepsItsNumberWhileAnotherPageShows)
{
    PhoneWindow* window = Place(std::make_unique<PhoneWindow>(calls_));
    auto* dialPad = dynamic_cast<DialPadScreen*>(window->pages().FindChild(3));
    ASSERT_NE(dialPad, nullptr);
    EXPECT_EQ(dialPad, &window->pages().dialPad());

    dialPad->SetNumber(u"0301234567");
    window->ShowPage(MainPagesWindow::DialPad);
    EXPECT_EQ(dialPad->number(), u"0301234567");
    window->ShowPage(MainPagesWindow::Contacts);
    EXPECT_EQ(dialPad->visibility(), Visibility::Hidden);
    EXPECT_EQ(dialPad->number(), u"0301234567") << "kept while another page shows";
}

TEST_F(PhoneWindowTest, DialRemembersTheTickAndPlacesTheDialableNumberOnTheNetwork)
{
    PhoneWindow* window = Place(std::make_unique<PhoneWindow>(calls_));
    AdvanceClock(5000);
    // Carries the moved clock into the total that GetTickTotal returns.
    UpdateTicks();
    const uint32_t firstDial = GetTickTotal();
    // Rules out a leftover tick that would let the check after dialling pass by chance.
    ASSERT_NE(firstDial, PhoneWindow::LastDialTick());

    EXPECT_TRUE(window->Dial(u"030 / 123 45", window));
    EXPECT_EQ(PhoneWindow::LastDialTick(), firstDial);
    platform::NetworkState network;
    device().telephony().State(network);
    ASSERT_EQ(network.calls.size(), 1u);
    // The blanks and the slash drop out: "030 / 123 45" becomes 03012345.
    EXPECT_EQ(network.calls[0].calledNumber, u"03012345");

    // A second later, so a refused number that still recorded its tick would show.
    AdvanceClock(1000);
    UpdateTicks();
    EXPECT_FALSE(window->Dial(u"no digits", window));
    EXPECT_EQ(PhoneWindow::LastDialTick(), firstDial)
        << "a number without dialable characters is not dialled";
    device().telephony().State(network);
    EXPECT_EQ(network.calls.size(), 1u);
}

TEST_F(PhoneWindowTest, ShownAndStyleChangedHandTheNumberPatternsAndTheNameOrderOn)
{
    struct Case {
        const char* name;
        NotifyCode code;
        bool copies;
    };
    const Case cases[] = {
        {.name = "shown", .code = NotifyCode::Shown, .copies = true},
        {.name = "style loaded", .code = NotifyCode::StyleLoaded, .copies = false},
        {.name = "style changed", .code = NotifyCode::StyleChanged, .copies = true},
    };
    // A value the settings never hold here, which shows that nothing was copied.
    constexpr DWORD kUntouched = 0xdeadbeef;
    AppSettings::Instance().SetNumberMasks({u"xxx-xxxx"});
    AppSettings::Instance().SetFileAsAllContacts(3);
    PhoneWindow* window = Place(std::make_unique<PhoneWindow>(calls_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or what "shown" copied would still stand when "style loaded" is
        // checked.
        PhoneNumber::SetPatterns({});
        ContactRecord::SetFileAsAllContacts(kUntouched);
        window->Notify(c.code);
        // The mask xxx-xxxx turns 5551234 into 555-1234; with no patterns the digits come back
        // unchanged.
        EXPECT_EQ(PhoneNumber::Format(u"5551234", PhoneNumber::FormatMode::Whole),
                  c.copies ? u"555-1234" : u"5551234");
        EXPECT_EQ(ContactRecord::FileAsAllContacts(), c.copies ? 3u : kUntouched);
    }
}

} // namespace
