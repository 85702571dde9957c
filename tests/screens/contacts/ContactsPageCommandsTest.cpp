/*
 * Runs the contact commands of the main menu on a loaded contacts page and checks what each leaves
 * behind: a favourite rank, an announced change, a popup or a written appointment. A test adds its
 * contacts, loads the page, selects a row and then runs the command, in that order, since the
 * commands work on the selected row. The search row serves as the selection that has no contact.
 */
#include "screens/contacts/ContactsPageTest.h"

#include "app/SettingsFlags.h"
#include "support/MovingClock.h"

#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace contactspage {
namespace {

using Cmd = MainMenuList::Command;

// The changes the contacts announce, with the flags they carried.
class HearingListener : public ContactsListener {
public:
    // The flags are copied during the call, so the list keeps what this announcement carried even
    // if the contact's flags change later.
    void OnContactChanged(ContactRecord& contact) override { heard.push_back(contact.changeFlags); }
    std::vector<DWORD> heard;
};

class ContactsPageCommandsTest : public ContactsPageTest {
protected:
    // Row 0 is the search row once the page has contacts. A failed assertion ends just this
    // helper, not the test that called it.
    void SelectSearchRow()
    {
        Page().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        ASSERT_EQ(Page().KindOf(Page().selectedIndex()), ContactsPage::RowKind::Search);
    }
    // Also usable when no popup is open. The popup is required to be gone after two passes, so a
    // test can run its next command against a clear screen.
    void ClosePopup()
    {
        if (SkinElement* popup = pages_->popup())
            popup->ClosePopup(PopupResult::Cancelled);
        Pass();
        Pass();
        ASSERT_EQ(pages_->popup(), nullptr);
    }
    // Tests for the file's existence alone, so it tells that a save happened, not how often or
    // with what content.
    bool CacheSaved() const { return std::filesystem::exists(Host(ContactsDatabase::Files().contactsCache)); }
};

TEST_F(ContactsPageCommandsTest, TheFavouriteToggleTakesTheNextRankSavesAndTellsAndASecondOneClearsIt)
{
    ContactRecord* anna = Add({.name = u"Anna", .work = u"0302"});
    Load();
    Select(anna);
    // Starting at 41 makes the next rank 42, which can't be mistaken for the first rank of a fresh
    // counter.
    ContactsDatabase::FavouriteOrder() = 41;
    HearingListener listener;
    // Rows and offset are taken before the command, to show afterwards that the list was neither
    // rebuilt differently nor scrolled.
    const std::vector<std::string> rows = Rows();
    const int offset = Page().scrollOffset();

    Run(Cmd::AddToFavourites);
    EXPECT_EQ(anna->favouriteSlots[1], 42u) << "the default number's slot";
    EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 42u);
    EXPECT_TRUE(Page().SelectedHasPhone());
    EXPECT_TRUE(CacheSaved());
    EXPECT_EQ(listener.heard, std::vector<DWORD>{kContactFavouritesChanged});
    EXPECT_EQ(ContactsDatabase::LastChangedId(), anna->id);
    EXPECT_EQ(Rows(), rows) << "a favourite changes nothing on the page";
    EXPECT_EQ(Page().scrollOffset(), offset);

    // The same command now finds a rank in the slot and sets it back to 0. The counter stays at
    // 42, but the change is announced again, which makes two in all.
    Run(Cmd::AddToFavourites);
    EXPECT_EQ(anna->favouriteSlots[1], 0u);
    EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 42u) << "no rank is taken to clear one";
    EXPECT_FALSE(Page().SelectedHasPhone());
    EXPECT_EQ(listener.heard.size(), 2u);
}

TEST_F(ContactsPageCommandsTest, TheFavouriteToggleChangesNothingWithoutADefaultNumberInThePhones)
{
    ContactRecord* anna = Add({.name = u"Anna", .mobile = u"0301"});
    ContactRecord* bert = Add({.name = u"Bert"});
    Load();
    struct Case {
        const char* name;
        // Null stands for the search row.
        ContactRecord* selected;
        int defaultIndex;
    };
    const Case cases[] = {
        {"the search row", nullptr, 0},
        {"no default number", bert, kNoPhoneIndex},
        {"a default index past the phones", anna, kPhoneIndexCount + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case: a rank taken by mistake would move the counter to 8.
        ContactsDatabase::FavouriteOrder() = 7;
        HearingListener listener;
        if (c.selected) {
            // Written straight into the loaded record, so the page meets the index exactly as the
            // case gives it, even one beyond the phones.
            c.selected->defaultPhoneIndex = c.defaultIndex;
            Select(c.selected);
        } else {
            SelectSearchRow();
        }
        Page().AddSelectedToFavourites();
        EXPECT_EQ(ContactsDatabase::FavouriteOrder(), 7u);
        EXPECT_TRUE(listener.heard.empty());
        EXPECT_FALSE(Page().SelectedHasPhone());
        // Both contacts are checked in every case, so a favourite given to the wrong one shows up
        // too.
        for (const ContactRecord* contact : {anna, bert})
            EXPECT_EQ(contact->FavouriteCount(), 0);
    }
    EXPECT_FALSE(CacheSaved());
}

TEST_F(ContactsPageCommandsTest, TheSmsTemplatesTakeTheNameAndTheFormattedDefaultNumber)
{
    // The pattern splits after four digits, which turns 0302222 into 0302 222.
    PhoneNumber::SetPatterns({u"xxxx xxx"});
    ContactRecord* anna = Add({.name = u"Anna", .mobile = u"0301111", .work = u"0302222"});
    ContactRecord* bert = Add({.name = u"Bert"});
    // Anna has two phones. Making the second the default shows that the command follows the
    // default index and doesn't take the first filled phone.
    anna->defaultPhoneIndex = 1;
    Load();

    Select(anna);
    Run(Cmd::ContactSms);
    const auto* templates = dynamic_cast<const SmsTemplatesWindow*>(pages_->popup());
    ASSERT_NE(templates, nullptr);
    EXPECT_EQ(templates->mode(), SmsTemplatesWindow::Mode::CallReply);
    EXPECT_EQ(templates->name(), u"Anna");
    EXPECT_EQ(templates->number(), u"0302 222");
    ClosePopup();

    // The cast gives both list elements the same type; a bare nullptr would keep the list's type
    // from being deduced.
    for (const ContactRecord* selected : {bert, static_cast<ContactRecord*>(nullptr)}) {
        SCOPED_TRACE(selected ? "no number" : "the search row");
        if (selected)
            Select(selected);
        else
            SelectSearchRow();
        Page().SendSmsToSelected();
        EXPECT_EQ(pages_->popup(), nullptr);
    }
}

TEST_F(ContactsPageCommandsTest, ANewContactIsEditedInAPanelOrFirstGoesToThePhoneOrSimChoice)
{
    Load();
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, false);
    Run(Cmd::NewContact);
    // The cast yields null both for a missing popup and for one of another type, so the assertion
    // below covers both.
    const auto* panel = dynamic_cast<const ContainerPanel*>(pages_->popup());
    ASSERT_NE(panel, nullptr);
    const auto* details = dynamic_cast<const ContactDetailsWindow*>(panel->topPage());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->mode(), ContactDetailsWindow::Mode::NewContact);
    ASSERT_NE(details->contact(), nullptr);
    EXPECT_FALSE(details->contact()->IsSim()) << "a contact of the phone";
    ClosePopup();

    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, true);
    Run(Cmd::NewContact);
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(pages_->popup());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->id(), ContactsPage::kNewContactPickerId);
    EXPECT_EQ(picker->mode(), ContactPickerDialog::Mode::NewContact);
    EXPECT_TRUE(picker->title().empty());
}

TEST_F(ContactsPageCommandsTest, TheAppointmentReachesTheObjectModelWithTheNameAndTheLabelledNumbers)
{
    ContactRecord* anna = Add({.name = u"Anna", .mobile = u"0301", .work = u"0302"});
    anna->carPhone = u"0303";
    anna->pagerPhone = u"0304";
    Load();
    platform::PimService& store = *device().sharedPim();
    ASSERT_EQ(store.SetEditorAnswer(0), DWORD(ERROR_SUCCESS));
    std::vector<platform::PimWrite> writes;
    ASSERT_EQ(store.Writes(writes), DWORD(ERROR_SUCCESS));
    // Appointments are counted from here, whatever the store already holds.
    const size_t before = writes.size();

    SelectSearchRow();
    const uint64_t start = device().clock().Ticks();
    CallMovingClock([&] { Run(Cmd::ContactAppointment); });
    EXPECT_LT(device().clock().Ticks() - start, 2000u) << "no contact, no wait";

    Select(anna);
    CallMovingClock([&] { Run(Cmd::ContactAppointment); });
    EXPECT_GE(device().clock().Ticks() - start, 2000u) << "the screen held still";
    // The write may reach the store after the command has returned, so the list is fetched again
    // until it has grown.
    ASSERT_TRUE(AwaitCondition([&] {
        store.Writes(writes);
        return writes.size() > before;
    }));
    ASSERT_EQ(writes.size(), before + 1) << "one appointment";
    // Refers into the vector, which must not be filled again while this is in use.
    const platform::PimProperties& appointment = writes[before].properties;
    ASSERT_GE(appointment.size(), 2u);
    // The first property holds the name, the second one line for each filled phone.
    EXPECT_EQ(appointment[0].text, u"Anna");
    // The pager's label is missing from the language: its number stands
    // alone.
    EXPECT_EQ(appointment[1].text, u"Mobile: 0301\nWork: 0302\nCar: 0303\n0304");
}

} // namespace
} // namespace contactspage
