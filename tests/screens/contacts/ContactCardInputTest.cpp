#include "screens/contacts/ContactCardTest.h"

#include "app/AppSettings.h"
#include "app/SettingsFlags.h"
#include "phone/KeyNavigation.h"
#include "platform/files/files.h"
#include "platform/windows/keyboard.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace contactcard;
using namespace CardField;
using Mode = ContactCardOwner::Mode;
using View = ContactCardOwner::View;
using testing::ElementsAre;
using testing::IsEmpty;

class ContactCardInputTest : public ContactCardTest {
protected:
    void TearDown() override
    {
        AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, false);
        ContactCardTest::TearDown();
    }

    // A point in the item, x from its left, at its middle; the item is
    // scrolled into view first.
    POINT In(int index, int x = 120)
    {
        const ListItem& item = card_->items()[size_t(index)];
        if (item.top - card_->scrollOffset() < 0 || item.top + item.height - card_->scrollOffset() > height_)
            card_->SetScrollOffset(item.top, ListControl::Overscroll::Denied);
        return {x, item.top - card_->scrollOffset() + item.height / 2};
    }
    void TapRow(uint32_t field, int x = 120)
    {
        Tap(In(ItemOfField(field), x));
        Pass();
    }
    int Selected() const
    {
        return card_->SelectedRowIndex() < 0 ? -1
                                             : int(card_->rows()[size_t(card_->SelectedRowIndex())].field);
    }

    std::unique_ptr<ContactRecord> contact_;
    // The lists read the keys through it, as the frame's.
    KeyNavigation keys_;
};

// A tap on the selected number calls it on the next pass, once, and the row
// shows pressed for 300 ms; a tap on another row only selects it.
TEST_F(ContactCardInputTest, ATapOnTheSelectedNumberCallsItOnceAndShowsItPressed)
{
    contact_ = MakeContact({0, 3, 13});
    owner_.contact_ = contact_.get();
    Open();
    TapRow(3);
    EXPECT_EQ(Selected(), 3);
    EXPECT_THAT(owner_.dialled, IsEmpty());

    TapRow(3);
    EXPECT_THAT(owner_.dialled, ElementsAre(u"030123453"));
    EXPECT_NE(card_->pressTime(), 0u);
    Pass(100);
    Pass(300);
    EXPECT_EQ(card_->pressTime(), 0u);
    EXPECT_THAT(owner_.dialled, ElementsAre(u"030123453"));
}

// With DoubleTapActs a single tap on the selected row only arms it; a
// second within 400 ms acts, one 401 ms later arms again.
TEST_F(ContactCardInputTest, WithDoubleTapActsOnlyASecondTapWithin400MsActs)
{
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    contact_ = MakeContact({0});
    owner_.contact_ = contact_.get();
    Open();
    const POINT row = In(ItemOfField(0));
    ASSERT_EQ(Selected(), 0);

    // Each tap is a press, a release and a pass: taps Advance(gap) apart lie
    // gap + 40 ms apart.
    const auto tapAfter = [&](uint32_t gap) {
        Advance(gap);
        Down(row);
        Release(row);
        Pass();
    };
    tapAfter(0);
    EXPECT_THAT(owner_.dialled, IsEmpty());
    tapAfter(361);
    EXPECT_THAT(owner_.dialled, IsEmpty()) << "401 ms later the tap arms again";
    tapAfter(360);
    EXPECT_THAT(owner_.dialled, ElementsAre(u"030123450"));
}

// The square at a phone row's left end makes its number the default one,
// for a contact with two numbers or more only.
TEST_F(ContactCardInputTest, TheLeftSquareOfAPhoneRowMakesItTheDefaultNumber)
{
    contact_ = MakeContact({0, 3});
    contact_->defaultPhoneIndex = 0;
    owner_.contact_ = contact_.get();
    Open();
    TapRow(3, 5);
    EXPECT_EQ(contact_->defaultPhoneIndex, 3);
    EXPECT_EQ(Selected(), 0) << "the tap ends there";
    EXPECT_THAT(owner_.dialled, IsEmpty());

    const std::unique_ptr<ContactRecord> single = MakeContact({0, 13});
    single->defaultPhoneIndex = 0;
    owner_.contact_ = single.get();
    Open();
    TapRow(13);
    TapRow(0, 5);
    EXPECT_EQ(single->defaultPhoneIndex, 0);
    EXPECT_EQ(Selected(), 0) << "a tap on the label column only selects";
}

// The header row: its photo opens the photo view, the rest of it closes
// the window; without a photo all of it closes.
TEST_F(ContactCardInputTest, TheHeaderRowShowsThePhotoOrClosesTheWindow)
{
    contact_ = MakeContact({0});
    owner_.contact_ = contact_.get();
    owner_.photo_ = std::make_unique<BitmapImage>();
    Open();
    Tap({kTopHeight / 2, kTopHeight / 2});
    Pass();
    EXPECT_EQ(owner_.photoShown, 1);
    EXPECT_THAT(owner_.commands, IsEmpty());
    Tap({200, kTopHeight / 2});
    Pass();
    EXPECT_THAT(owner_.commands, ElementsAre(ContactCardOwner::Close));

    owner_.photo_.reset();
    owner_.commands.clear();
    Tap({kTopHeight / 2, kTopHeight / 2});
    Pass();
    EXPECT_EQ(owner_.photoShown, 1);
    EXPECT_THAT(owner_.commands, ElementsAre(ContactCardOwner::Close));
}

// Left goes back, talk calls the selected number, the action key switches
// to the calls and back; up and down move.
TEST_F(ContactCardInputTest, KeysGoBackCallSwitchViewsAndMove)
{
    contact_ = MakeContact({0, 3});
    owner_.contact_ = contact_.get();
    Open();
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), 3);
    Key(VK_TTALK);
    Pass();
    EXPECT_THAT(owner_.dialled, ElementsAre(u"030123453"));
    Key(VK_RETURN);
    Key(VK_LEFT);
    EXPECT_THAT(owner_.commands, ElementsAre(ContactCardOwner::ShowCalls, ContactCardOwner::Close));

    auto call = std::make_unique<CallLogEntry>();
    call->Number = u"0301234567";
    call->StartTime = callhistory::AsFileTime(callhistory::At(0, 9));
    owner_.calls_ = {call.get()};
    owner_.commands.clear();
    Open(View::Calls);
    Key(VK_RETURN);
    EXPECT_THAT(owner_.commands, ElementsAre(ContactCardOwner::ShowFields));
}

// The row actions: a call row or a number is called on a tap and offered
// the SMS templates from the menu; fields without an action start nothing.
TEST_F(ContactCardInputTest, RowActionsCallOrMessageTheNumberOfTheRow)
{
    contact_ = MakeContact({0, 17});
    contact_->firstName = u"Alice";
    owner_.contact_ = contact_.get();
    Open();
    EXPECT_TRUE(card_->RowAction(ContactCardScreen::ActionSource::Menu));
    ASSERT_EQ(owner_.popups.size(), 1u);
    const auto* templates = dynamic_cast<const SmsTemplatesWindow*>(owner_.popups[0].get());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->mode(), SmsTemplatesWindow::Mode::General);

    card_->SetSelection(ItemOfField(17), ListControl::Search::Forward, ListControl::HeaderPull::On);
    EXPECT_FALSE(card_->CanEditSelected());
    EXPECT_FALSE(card_->RowAction(ContactCardScreen::ActionSource::Tap));

    auto call = std::make_unique<CallLogEntry>();
    call->Number = u"0309999999";
    call->StartTime = callhistory::AsFileTime(callhistory::At(0, 9));
    owner_.calls_ = {call.get()};
    Open(View::Calls);
    card_->SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::On);
    EXPECT_TRUE(card_->RowAction(ContactCardScreen::ActionSource::Tap));
    EXPECT_THAT(owner_.dialled, ElementsAre(u"0309999999"));
    call->Number.clear();
    EXPECT_FALSE(card_->RowAction(ContactCardScreen::ActionSource::Tap)) << "no number, nothing to call";
}

TEST_F(ContactCardInputTest, AnEmailIsWrittenFromTheLastAccountThatIsNotTheDesktopsMirror)
{
    const struct {
        std::vector<std::u16string> accounts;
        std::u16string chosen;
    } cases[] = {
        {{}, u""},
        {{u"ActiveSync"}, u""},
        {{u"Work"}, u"Work"},
        {{u"Work", u"ActiveSync"}, u"Work"},
        {{u"ActiveSync", u"Home"}, u"Home"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmailAccountFor(c.accounts), c.chosen);
}

// The mark at the selected ring tone's right end plays it and stops it; a
// tap on another row or a key stops it too.
TEST_F(ContactCardInputTest, TheRingToneMarkPlaysAndStopsThePreview)
{
    WriteHostFile(u"\\My Documents\\Tones\\Bells.wav", "x");
    contact_ = MakeContact({0, 24});
    owner_.contact_ = contact_.get();
    Open();
    TapRow(24);
    ASSERT_EQ(Selected(), 24);
    EXPECT_FALSE(card_->playing());
    TapRow(24, 238);
    EXPECT_TRUE(card_->playing());
    TapRow(24, 238);
    EXPECT_FALSE(card_->playing());

    TapRow(24, 238);
    ASSERT_TRUE(card_->playing());
    TapRow(0);
    EXPECT_FALSE(card_->playing());

    TapRow(24);
    TapRow(24, 238);
    ASSERT_TRUE(card_->playing());
    Key(VK_UP);
    EXPECT_FALSE(card_->playing());
    EXPECT_THAT(owner_.dialled, IsEmpty());

    // A ring tone the device cannot open starts nothing, and no stop icon
    // claims it does.
    ASSERT_TRUE(DeleteFileW(u"\\My Documents\\Tones\\Bells.wav"));
    TapRow(24);
    TapRow(24, 238);
    EXPECT_FALSE(card_->playing());
}

} // namespace
