/*
 * Sends taps and list keys to the call-log tab of a phone window and checks what they lead to. The
 * fixture fixes the clock, the flags and four calls, then shows the tab and announces a reload, so
 * that a test starts from three grouped rows. Taps go to the points RowPoint gives; a dialled call
 * shows as a changed PhoneWindow::LastDialTick, and an opened details page as the phone window's
 * top page.
 */
#include "screens/phone/calllog/CallHistory.h"
#include "screens/phone/pages/MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "data/CallLogListener.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <gmock/gmock.h>

namespace mainpages {
namespace {

using namespace callhistory;
using testing::ElementsAre;

// The call-log tab of a phone window: taps and keys on its rows.
class CallLogPageTapsTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        SetClock();
        ContactsDatabase::Reset();
        ContactsDatabase::SetReady(true);
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::CallLogGroupCalls, true);
        settings.SetFlag(SettingsFlag::CallLogSplitByDay, false);
        settings.SetFlag(SettingsFlag::CallLogMissedOnly, false);
        settings.SetFlag(SettingsFlag::DoubleTapActs, false);
        // With grouping on and the day split off, 040-9876 and yesterday's 0409876 share a row, so
        // the four calls give three rows: 0 for 0301234567, 1 for those two calls and 2 for 0501.
        LoadHistory(*device().sharedPim(), {
                                               {CallKind::Missed, u"0301234567", callhistory::At(0, 11)},
                                               {CallKind::Outgoing, u"040-9876", callhistory::At(0, 10)},
                                               {CallKind::Incoming, u"0501", callhistory::At(0, 9)},
                                               {CallKind::Outgoing, u"0409876", callhistory::At(-1, 9)},
                                           });
        pages_->ShowPage(MainPagesWindow::CallLog);
        // The reload is announced once the flags and the history are in place, so the rows reflect
        // both.
        CallLogListener::NotifyReloaded();
        Pass();
    }
    void TearDown() override
    {
        ContactsDatabase::Reset();
        MainPagesTest::TearDown();
    }

    CallLogPage& page() const { return pages_->callLogPage(); }

    // The middle of the row's text part, or of its rightmost square.
    POINT RowPoint(int index, bool square) const { return ListRowPoint(page(), index, square); }

    ContactDetailsWindow* Details() const { return dynamic_cast<ContactDetailsWindow*>(phone_->topPage()); }
};

TEST_F(CallLogPageTapsTest, ATapSelectsAndATapOnTheSelectedRowDialsOrOpensItsCalls)
{
    ASSERT_EQ(page().rows().size(), 3u);
    // The reference reaches into the page's own row, so the checks below rely on no reload
    // replacing the rows meanwhile.
    const CallLogRow& numberRow = *page().rows()[1];
    ASSERT_EQ(numberRow.calls.size(), 2u);

    Tap(RowPoint(1, false));
    EXPECT_EQ(page().selectedIndex(), 1);
    EXPECT_EQ(PhoneWindow::LastDialTick(), 0u) << "the first tap only selects";
    EXPECT_EQ(Details(), nullptr);

    Tap(RowPoint(1, false));
    EXPECT_NE(PhoneWindow::LastDialTick(), 0u);
    EXPECT_EQ(Details(), nullptr);

    Pass(PictureListScreen::kHighlightMs);
    Tap(RowPoint(1, true));
    ContactDetailsWindow* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->view(), ContactDetailsWindow::View::Calls);
    EXPECT_EQ(details->contact(), nullptr);
    EXPECT_EQ(details->call(), numberRow.calls[0]);
    EXPECT_THAT(details->calls(), ElementsAre(numberRow.calls[0], numberRow.calls[1]));
}

TEST_F(CallLogPageTapsTest, WithTheDoubleTapSettingOnlyASecondTextTapWithin400MsDials)
{
    // The first tap moves the selection and does not count towards a double tap, so the second tap
    // starts the pair and the third completes it.
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    Tap(RowPoint(1, false));
    Tap(RowPoint(1, false));
    EXPECT_EQ(PhoneWindow::LastDialTick(), 0u);
    Tap(RowPoint(1, false));
    const uint32_t dialled = PhoneWindow::LastDialTick();
    EXPECT_NE(dialled, 0u);

    // Once kDoubleTapMs is over, a tap starts a new pair instead of dialling, so the tick stays as
    // it was.
    Pass(PictureListScreen::kDoubleTapMs);
    Tap(RowPoint(1, false));
    EXPECT_EQ(PhoneWindow::LastDialTick(), dialled);
}

TEST_F(CallLogPageTapsTest, TheTalkKeyDialsAndTheRightKeyOpensTheSelectedRowsCalls)
{
    Tap(RowPoint(2, false));
    page().MoveSelection(ListControl::SelectionMove::Talk);
    Pass();
    EXPECT_NE(PhoneWindow::LastDialTick(), 0u);
    EXPECT_EQ(Details(), nullptr);

    // The details open after the row's highlight has run its time, hence the wait of kHighlightMs
    // and one more pass.
    page().MoveSelection(ListControl::SelectionMove::Right);
    Pass(PictureListScreen::kHighlightMs);
    Pass();
    ContactDetailsWindow* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->call(), page().rows()[2]->calls[0]);
}

TEST_F(CallLogPageTapsTest, TheSmsTemplatesOpenOverThePagesForTheSelectedRowsNewestNumber)
{
    Tap(RowPoint(2, false));
    page().OpenSmsTemplates();
    const auto* templates = dynamic_cast<SmsTemplatesWindow*>(pages_->popup());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->mode(), SmsTemplatesWindow::Mode::General);
    // The fixture leaves the contacts database empty, so the row has a number but no name.
    EXPECT_EQ(templates->name(), u"");
    EXPECT_EQ(templates->number(), page().rows()[2]->newest().Number);
}

} // namespace
} // namespace mainpages
