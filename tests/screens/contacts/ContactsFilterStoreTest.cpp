/*
 * Deletes a company and a category on the filter screen and follows the effect to the device's
 * store and back. Contacts are written with devicectl, OpenOn loads them and builds a screen with
 * one row selected, and Confirm hands the screen an accepted confirmation. The store is then read
 * again with devicectl, while the lists change only after the notifiers' messages have been
 * pumped. The databases, the settings and the current skin are shared by the whole process, so
 * SetUp and TearDown put them in order around each test.
 */
#include "data/StoreLinkTest.h"
#include "screens/contacts/ContactsPageTest.h"

#include "app/AppSettings.h"
#include "data/CategoriesDbNotifier.h"
#include "data/CategoryDatabase.h"
#include "data/CompanyDatabase.h"
#include "data/ContactsDbNotifier.h"
#include "screens/contacts/CategoriesList.h"
#include "screens/contacts/CompaniesList.h"
#include "screens/contacts/ContactsFilterMenuBar.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "ui/MessageDialog.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace contactspage {
namespace {

// The filter screen of a program on a running device, over contacts that
// devicectl wrote to the store: what its deletions write reaches the store,
// and the store's reports come back through the notifiers.
class ContactsFilterStoreTest : public StoreLinkTest {
protected:
    void SetUp() override
    {
        StoreLinkTest::SetUp();
        UpdateScreenMetrics();
        CreateDirectoryW(u"\\skins", nullptr);
        // The skin is kept small, 8 by 8 images, but the list row image is given the real row
        // height. It is written, loaded and set before a screen is made.
        TestSkinOptions options{.imageSize = {8, 8}};
        options.sizes = {{SkinImageId::ListRow, {8, kRowHeight}}};
        ASSERT_TRUE(WriteTestSkin(u"\\skins\\Filter.qlt", options));
        ASSERT_TRUE(skin_.Load(u"\\skins", u"qlt", u"Filter"));
        SkinElement::SetSkin(&skin_);
        CompanyDatabase::Clear();
        // Both notifiers are tied to the window of the base fixture, so TearDown closes them
        // before the base class is torn down.
        contacts_.Start(window_);
        categories_.Start(window_);
    }
    void TearDown() override
    {
        // Undoes SetUp from the outside in: the screen goes first, while the notifiers, the
        // databases and the skin it uses are still there.
        screen_.reset();
        categories_.Close();
        contacts_.Close();
        CompanyDatabase::Clear();
        SkinElement::SetSkin(nullptr);
        StoreLinkTest::TearDown();
    }

    // The store's contacts read as the program starts, and the screen on the
    // tab with the named row selected.
    template <class List>
    List& OpenOn(ContactsFilterScreen::Tab tab, List& (ContactsFilterScreen::*list)() const,
                 std::u16string_view row)
    {
        // Runs the loading thread's procedure on the test's own thread, so the contacts are
        // complete when it returns and no waiting is needed.
        ContactsDatabase::InitThreadProc(nullptr);
        EXPECT_TRUE(ContactsDatabase::IsReady());
        // The tab is not handed to the constructor, so it has to be in the settings before the
        // screen is made.
        AppSettings::Instance().SetContactsFilter(tab);
        screen_ = std::make_unique<ContactsFilterScreen>(
            8, std::vector<CompanyRecord*>{}, std::vector<CategoryRecord*>{}, std::set<char16_t>{}, 0);
        // The pointer to a member function picks the list, so one helper returns either list under
        // its own type.
        List& shown = (*screen_.*list)();
        shown.Notify(NotifyCode::Shown);
        for (size_t i = 0; i < shown.entries().size(); ++i) {
            if (shown.entries()[i].record->name == row)
                shown.SetSelection(int(i), ListControl::Search::Forward, ListControl::HeaderPull::Off);
        }
        EXPECT_NE(shown.SelectedRecord(), nullptr);
        return shown;
    }
    // The confirmation of the command answered yes.
    void Confirm(int32_t command)
    {
        // The dialog is never shown. Its id, request code and result are what the screen goes by,
        // so they are all set before OnMessageOk is called.
        MessageDialog dialog(AppSettings::Instance(), MessageDialog::YesNo, u"", u"",
                             ContactsFilterScreen::kConfirmationId);
        dialog.SetRequestCode(command);
        dialog.SetResult(1);
        screen_->OnMessageOk(&dialog);
    }
    std::string AddContact(const std::vector<std::string>& fields)
    {
        std::vector<std::string> command = {"contact", "add"};
        command.insert(command.end(), fields.begin(), fields.end());
        return Run(command);
    }
    // devicectl's line of the contact.
    std::string StoreLine(const std::string& id)
    {
        // The list is read anew on each call. The line is cut from the id up to the line break,
        // and an id that is not listed gives an empty string, which is how a deleted contact
        // shows.
        const std::string listing = Devicectl({"contact", "list"}).second;
        const size_t at = listing.find(id);
        return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
    }
    template <class List> static std::vector<std::u16string> Names(const List& list)
    {
        std::vector<std::u16string> names;
        for (const auto& entry : list.entries())
            names.push_back(entry.record->name);
        return names;
    }

    // SkinElement keeps a pointer to this skin from SetUp until TearDown sets it to null.
    AppSkin skin_;
    ContactsDbNotifier contacts_;
    CategoriesDbNotifier categories_;
    std::unique_ptr<ContactsFilterScreen> screen_;
};

TEST_F(ContactsFilterStoreTest, DeletingACompanyEmptiesItInEveryMemberAndTheCompanyLeavesTheList)
{
    const std::string anna = AddContact({"last=Anna", "company=Acme"});
    const std::string bert = AddContact({"last=Bert", "company=Acme"});
    const std::string cleo = AddContact({"last=Cleo", "company=Cove"});
    CompaniesList& list =
        OpenOn(ContactsFilterScreen::Companies, &ContactsFilterScreen::companiesList, u"Acme");
    ASSERT_EQ(Names(list), (std::vector<std::u16string>{u"Acme", u"Cove"}));

    // The store is read straight after this without pumping messages, so the writes to both
    // members have to be done by the time Confirm returns.
    Confirm(ContactsFilterMenuBar::Command::DeleteCompany);
    for (const std::string& member : {anna, bert}) {
        SCOPED_TRACE(member);
        EXPECT_THAT(StoreLine(member), Not(HasSubstr("Acme")));
    }
    EXPECT_THAT(StoreLine(cleo), HasSubstr("Cove"));
    // The list follows the store's reports, which arrive as messages, so it is given time to catch
    // up instead of being checked at once.
    EXPECT_TRUE(PumpMessagesUntil([&] { return Names(list) == std::vector<std::u16string>{u"Cove"}; }))
        << "the company goes with its last member";
    EXPECT_FALSE(CompanyDatabase::Companies().contains(u"Acme"));
}

TEST_F(ContactsFilterStoreTest, ADeleteWalkSkipsAMemberDeletedInTheStoreBeforeItGetsThere)
{
    ASSERT_EQ(Devicectl({"category", "add", "Golf"}).first, 0);
    std::vector<std::string> members;
    for (const char* name : {"Anna", "Bert", "Cleo", "Dora"})
        members.push_back(AddContact({std::string("last=") + name, "categories=Golf", "company=Acme"}));
    CategoriesList& list =
        OpenOn(ContactsFilterScreen::Categories, &ContactsFilterScreen::categoriesList, u"Golf");
    ASSERT_EQ(list.SelectedRecord()->members.size(), 4u);

    // Gone from the store while the program has not heard of it yet.
    Run({"contact", "del", members[1]});
    Confirm(ContactsFilterMenuBar::Command::DeleteCategory);
    for (const std::string& member : {members[0], members[2], members[3]}) {
        SCOPED_TRACE(member);
        const std::string line = StoreLine(member);
        EXPECT_THAT(line, HasSubstr("Acme")) << "the company stays";
        EXPECT_THAT(line, Not(HasSubstr("Golf")));
    }
    EXPECT_TRUE(StoreLine(members[1]).empty());
    // Two entries are left once Golf is gone, the fixed rows, with All in front.
    EXPECT_TRUE(PumpMessagesUntil([&] { return Names(list).size() == 2; }))
        << "the category goes with its last member";
    EXPECT_EQ(list.entries().front().kind, kCategoryKindAll);
    // Three of the four contacts remain, so the program has also taken in the deletion of Bert
    // that was made outside it.
    EXPECT_EQ(ContactsDatabase::Contacts().size(), 3u);
}

} // namespace
} // namespace contactspage
