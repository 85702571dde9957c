/*
 * Drives the phone window's start-up prompts by hand: a load of the contacts on its own thread
 * under a progress dialog, then, where SIM contacts are switched on, an offer to read the SIM
 * after a delay. The fixture writes two contacts to the store and arms the prompts, and the tests
 * step the clock, the prompts, the announcement of the load's end and the screen tree in that
 * order. The prompt state, the contacts and the settings are static and shared, so tear-down must
 * wait for the loading thread before it takes them apart.
 */
#include "screens/phone/pages/MainPagesTest.h"

#include "app/SettingsFlags.h"
#include "support/BoundedWait.h"
#include "support/TestPictures.h"

#include "app/FileHelpers.h"

#include "app/AppFolders.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "data/CompanyListener.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/Poom.h"
#include "platform/com/com.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/SimService.h"
#include "screens/contacts/ContactsPage.h"
#include "ui/MessageDialog.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using namespace mainpages;
// The contacts store's property numbers.
constexpr WORD kFirstName = 0x84;
constexpr WORD kMobile = 0x9A;

// Hears the four reloads in the order they come.
class ReloadOrder : public ContactsListener,
                    public CategoryListener,
                    public CompanyListener,
                    public CallLogListener {
public:
    // Every reload appends its name, so comparing the whole vector catches a wrong order, a
    // missing reload and a doubled one alike.
    std::vector<std::string> heard;

    void OnContactsReloaded() override { heard.push_back("contacts"); }
    void OnCategoriesReloaded() override { heard.push_back("categories"); }
    void OnCompaniesReloaded() override { heard.push_back("companies"); }
    void OnCallsReloaded() override { heard.push_back("calls"); }
    void OnCallAdded(const CallLogEntry&) override {}
    void OnCallDeleted(const CallLogEntry&) override {}
};

class PhoneWindowPromptsTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        SetAppFolder(kDataFolder, u"\\Program Files\\Tolvar\\data");
        SetAppFolder(kMediaFolder, u"\\Program Files\\Media");
        // S_OK is demanded exactly: COM answers S_FALSE when the thread is already initialised,
        // which would mean an earlier test left its call unbalanced.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_TRUE(Poom::Logon());
        // Stored before the prompts are armed, so that the first load finds both; the contact
        // counts of 2 and 3 in the tests rest on these two.
        AddContact(u"Alice", u"+15550100");
        AddContact(u"Bruno", u"+15550110");
        PhoneWindow::ArmStartUpPrompts();
    }
    void TearDown() override
    {
        // The loading thread must have ended before the screen, the contacts, the Outlook session
        // and COM go away under it. An expectation rather than an assertion, so that the clean-up
        // below still runs after a timeout.
        EXPECT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
        CloseScreen();
        ContactsDatabase::Reset();
        // Undoes SetUp in reverse: the session is logged off while COM is still initialised.
        Poom::Logoff();
        CoUninitialize();
        MainPagesTest::TearDown();
    }

    void AddContact(std::u16string_view first, std::u16string_view mobile)
    {
        DWORD item = 0;
        CEOID record = 0;
        const platform::PimProperties properties{
            {.id = platform::PropertyId(kFirstName, platform::CEVT_LPWSTR), .text = std::u16string(first)},
            {.id = platform::PropertyId(kMobile, platform::CEVT_LPWSTR), .text = std::u16string(mobile)},
        };
        // A failed assertion leaves only this helper; the test is marked as failed, but its caller
        // runs on.
        ASSERT_EQ(device().sharedPim()->SaveItem(platform::kContactItem, item, record, properties),
                  DWORD(ERROR_SUCCESS));
    }
    // All entries get the same number, so only the index and the name tell them apart.
    void PutOnSim(DWORD index, std::u16string_view name)
    {
        ASSERT_EQ(
            device().sim().WriteEntry({.index = index, .number = u"0301234", .text = std::u16string(name)}),
            DWORD(ERROR_SUCCESS));
    }

    // A pass as the frame runs it: the prompts, then the end of a load.
    void PromptPass(uint32_t ms = kPassMs)
    {
        // The clock moves first, so a delay that runs out with this step is already seen by the
        // prompts of the same pass.
        Advance(ms);
        phone_->ProcessPrompts();
        // The contacts page stays empty until this call, even when the loading thread has long
        // ended.
        ContactsDatabase::AnnounceLoadEnd();
        root_->ProcessTree();
    }
    // The prompts' part of a pass alone: what they show, before the tree's
    // part closes a dialog whose work has already ended, as a short load on
    // another thread may.
    void PromptsOnly(uint32_t ms = kPassMs)
    {
        Advance(ms);
        phone_->ProcessPrompts();
    }
    // Null both when nothing is open and when the popup is some other kind of element.
    MessageDialog* Dialog() const { return dynamic_cast<MessageDialog*>(phone_->popup()); }
    // Lets the loading thread end, then runs passes until its dialog went.
    void FinishPrompt()
    {
        // Waiting first means that the passes below need not last as long as the load itself.
        ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
        // At most five passes, so a dialog that stays open fails the assertion below instead of
        // hanging the test. Each one also moves the clock by kPassMs, which counts towards a SIM
        // delay already running.
        for (int pass = 0; pass < 5 && phone_->popup() != nullptr; ++pass)
            PromptPass();
        ASSERT_EQ(phone_->popup(), nullptr);
    }
};

TEST_F(PhoneWindowPromptsTest, TheContactsLoadUnderADialogThatClosesThenTheCachesAndListenersFollow)
{
    // Made before the first pass, so that no reload can come before it listens.
    ReloadOrder order;
    ASSERT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptLoadContacts) << "the program has started up";
    PromptsOnly();
    MessageDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id(), PhoneWindow::kPromptDialogId);
    EXPECT_EQ(dialog->buttonSet(), MessageDialog::Progress);
    // The showing bit joins the bit of the prompt at work and does not replace it; both are gone
    // once the prompt has finished.
    EXPECT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptLoadContacts | PhoneWindow::kPromptShowing);
    EXPECT_EQ(phone_->visibility(), Visibility::Shown) << "the pages stay under the dialog";

    FinishPrompt();
    std::vector<std::string> reloads{"contacts", "categories", "companies"};
    // The call log's listeners hear only once it has loaded.
    if (CallLogDatabase::IsLoaded())
        reloads.push_back("calls");
    EXPECT_EQ(order.heard, reloads);
    EXPECT_EQ(ContactsDatabase::Contacts().size(), 2u);
    EXPECT_NE(GetFileAttributesW(ContactsDatabase::Files().contactsCache.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the caches are saved";
    EXPECT_EQ(PhoneWindow::PromptState(), 0u) << "without SIM contacts nothing more is offered";
    // Lets the whole SIM delay go by, so that a prompt still waiting for it would show itself
    // here.
    PromptPass(PhoneWindow::kSimPromptDelayMs);
    EXPECT_EQ(phone_->popup(), nullptr);
}

TEST_F(PhoneWindowPromptsTest, TheContactsPageFillsWhenTheLoadEndsWithNoProgressDialogShown)
{
    // Collects the contacts the page lists now. Rows without a contact give null and are skipped,
    // and the set counts a contact once even if several rows show it.
    const auto shown = [&] {
        const ContactsPage& page = pages_->contactsPage();
        std::set<const ContactRecord*> contacts;
        for (int row = 0; row < page.itemCount(); ++row) {
            if (const ContactRecord* contact = page.ContactOf(row))
                contacts.insert(contact);
        }
        return contacts;
    };
    // Starts the load directly, past the prompts, so the page has to fill without a dialog closing
    // over it.
    ASSERT_TRUE(
        ContactsDatabase::Start(GetAppFolder(kDataFolder), ContactsDatabase::LoadForm::Whole, nullptr));
    ASSERT_TRUE(AwaitCondition([] { return ContactsDatabase::LoadingThread() == 0; }));
    ASSERT_EQ(phone_->popup(), nullptr);
    ASSERT_EQ(ContactsDatabase::Contacts().size(), 2u);
    EXPECT_THAT(shown(), IsEmpty()) << "nothing shows before the end is announced";

    // What the frame's pass does after the prompts.
    ContactsDatabase::AnnounceLoadEnd();

    // Compares addresses, so the page must show the very records the database holds and not equal
    // copies.
    std::set<const ContactRecord*> loaded;
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        loaded.insert(contact.get());
    EXPECT_EQ(shown(), loaded);
}

TEST_F(PhoneWindowPromptsTest, WithSimContactsASimWithEntriesIsOfferedAfterTheDelayAndItsContactsJoinTheList)
{
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, true);
    PutOnSim(1, u"Carla");
    PromptPass();
    FinishPrompt();
    ASSERT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptReadSim);

    // This step and the next add up to the delay less one kPassMs; the passes before them have
    // already used up the rest of the wait.
    PromptPass(PhoneWindow::kSimPromptDelayMs - 2 * kPassMs);
    EXPECT_EQ(phone_->popup(), nullptr) << "not before the delay";
    EXPECT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptReadSim);
    PromptsOnly();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->id(), PhoneWindow::kPromptDialogId);
    EXPECT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptReadSim | PhoneWindow::kPromptShowing);

    FinishPrompt();
    EXPECT_EQ(PhoneWindow::PromptState(), 0u);
    EXPECT_TRUE(ContactsDatabase::IsSimPresent());
    // Alice and Bruno from the store, and Carla from the SIM.
    EXPECT_EQ(ContactsDatabase::Contacts().size(), 3u);
}

TEST_F(PhoneWindowPromptsTest, ASimWithoutEntriesOrOneThatCannotTellBringsNoDialog)
{
    // The contacts are loaded while SIM contacts are still off, so the cases below start with no
    // prompt pending.
    PromptPass();
    FinishPrompt();
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, true);
    // The second case needs the first to leave the SIM unread, or the window would not arm the
    // prompt again.
    const struct {
        const char* name;
        bool inserted;
    } cases[] = {{.name = "empty phone book", .inserted = true}, {.name = "no card", .inserted = false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device().sim().SetInserted(c.inserted), DWORD(ERROR_SUCCESS));
        phone_->Notify(NotifyCode::Shown);
        ASSERT_EQ(PhoneWindow::PromptState(), PhoneWindow::kPromptReadSim)
            << "armed again while the SIM is unread";
        // The full delay passes in one step, so the prompt comes due and must drop its bit without
        // opening a dialog.
        PromptPass(PhoneWindow::kSimPromptDelayMs);
        EXPECT_EQ(phone_->popup(), nullptr);
        EXPECT_EQ(PhoneWindow::PromptState(), 0u);
    }
}

TEST_F(PhoneWindowPromptsTest, AFirstStartGivesTheFirstAndThirdBuiltInCategoriesTheDefaultPictures)
{
    const std::vector<BYTE> jpeg =
        MakeJpeg(Pixels::Quarters(16, 16, 0xFF2F80ED, 0xFF1FC7A5, 0xFFF6B93B, 0xFFF2555A));
    CreateFolderTree(u"\\Program Files\\Media\\Wallpapers", FolderCreation::WithParents);
    // Both files are in place before the first pass starts the load. The size is passed along
    // because JPEG data holds zero bytes, at which a plain C string would end.
    for (const char16_t* name :
         {u"\\Program Files\\Media\\Wallpapers\\01.jpg", u"\\Program Files\\Media\\Wallpapers\\07.jpg"})
        WriteHostFile(name, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    PromptPass();
    FinishPrompt();
    // Without this the pictures could come from a saved category file, and the checks would say
    // nothing about a first start.
    ASSERT_TRUE(CategoryDatabase::NoFile());
    using CategoryDatabase::BuiltIn;
    EXPECT_FALSE(CategoryDatabase::BuiltInRecord(BuiltIn::First).PicturePath().empty());
    // The second and fourth stay without a picture, so the defaults are not simply handed to every
    // category. Which file goes to which category is left open.
    EXPECT_TRUE(CategoryDatabase::BuiltInRecord(BuiltIn::Second).PicturePath().empty());
    EXPECT_FALSE(CategoryDatabase::BuiltInRecord(BuiltIn::Third).PicturePath().empty());
    EXPECT_TRUE(CategoryDatabase::BuiltInRecord(BuiltIn::Fourth).PicturePath().empty());
}

} // namespace
