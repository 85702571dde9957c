// The contacts tab of the phone window's pages, with the main menu that runs
// its commands, over contacts made for the test: list rows of 30 pixels,
// group headers of 16 and the search row of the pages' search field, with
// the index bar on and the labels of a contact's phones. Contacts are put
// into the map and loaded as the loading thread hands them over, with the
// store's categories they name, their companies and the object model logged
// on.
#pragma once

#include "app/SettingsFlags.h"
#include "screens/phone/pages/MainMenuStandIns.h"
#include "screens/phone/pages/MainPagesTest.h"

#include "app/FileHelpers.h"
#include "data/CategoryDatabase.h"
#include "data/CompanyDatabase.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/PhoneNumber.h"
#include "data/Poom.h"
#include "platform/base/wstring.h"
#include "platform/device/PimService.h"
#include "screens/contacts/ContactsPage.h"
#include "ui/IndexBar.h"

#include <memory>
#include <string>
#include <vector>

namespace contactspage {

inline constexpr int kRowHeight = 30;
inline constexpr int kGroupHeight = 16;

// A contact as the tests give it: a SIM entry for a positive id, a store
// contact of its own id below 0 otherwise.
struct Person {
    std::u16string name;
    int32_t id = 0;
    std::u16string company;
    std::u16string categories;
    std::u16string mobile;
    std::u16string work;
    std::u16string email;
    std::u16string secondary;
    std::u16string homeStreet;
    std::u16string notes;
};

class ContactsPageTest : public mainpages::MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        standIns_.Open();
        UseTexts(u"||151|Others||\n||152|All||\n||153|Callers||\n||450|Mobile||\n"
                 u"||451|Home||\n||453|Work||\n||455|Car||\n||609|Delete?||\n"
                 u"||700|Fav||\n||701|Calls||\n||702|Contacts||\n||703|Dial||\n");
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_TRUE(Poom::Logon());
        OpenScreen(240, 320, mainpages::kHeaderHeight,
                   {{SkinImageId::ListRow, {8, kRowHeight}},
                    {SkinImageId::ListRowSelected, {8, kRowHeight}},
                    {SkinImageId::ListRowTapped, {8, kRowHeight}},
                    {SkinImageId::GroupHeader, {8, kGroupHeight}}});
        ContactsDatabase::Reset();
        CompanyDatabase::Clear();
        ContactsDatabase::SetDataFolder(u"\\Data");
        ASSERT_TRUE(CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents));
        PhoneNumber::SetPatterns({});
        nextId_ = -100;
        AppSettings& settings = AppSettings::Instance();
        for (const auto& [flag, on] :
             {std::pair{SettingsFlag::ShowContactNumber, false}, std::pair{SettingsFlag::ShowCompany, false},
              std::pair{SettingsFlag::SimContacts, true}, std::pair{SettingsFlag::LetterHeaders, true},
              std::pair{SettingsFlag::IndexBar, true}})
            settings.SetFlag(flag, on);
        EnableSearchFields({1, 2, 4, 8, 16, 32, 64});
        pages_->ShowPage(MainPagesWindow::Contacts);
        Pass();
    }
    void TearDown() override
    {
        CloseScreen();
        ContactsDatabase::Reset();
        CompanyDatabase::Clear();
        PhoneNumber::SetPatterns({});
        Poom::Logoff();
        CoUninitialize();
        standIns_.Close();
        MainPagesTest::TearDown();
    }

    ContactsPage& Page() const { return pages_->contactsPage(); }

    ContactRecord* Add(const Person& person)
    {
        auto record = std::make_unique<ContactRecord>(person.id > 0 ? ContactKind::Sim : ContactKind::Store);
        record->id = person.id != 0 ? person.id : nextId_--;
        record->lastName = person.name;
        if (person.id <= 0)
            record->fileAs = person.name;
        record->company = person.company;
        record->categories = person.categories;
        record->SetPhone(0, person.mobile);
        record->SetPhone(1, person.work);
        if (!person.mobile.empty() || !person.work.empty())
            record->defaultPhoneIndex = person.mobile.empty() ? 1 : 0;
        record->email1 = person.email;
        record->secondaryText1 = person.secondary;
        record->homeStreet = person.homeStreet;
        record->notes = person.notes;
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // The store's categories, then the categories and companies of the
    // contacts in the map, and the map handed over as a finished load does.
    void Load(const std::vector<std::u16string>& storeCategories = {})
    {
        for (const std::u16string& name : storeCategories) {
            CEOID oid = 0;
            ASSERT_EQ(device().sharedPim()->AddCategory(name, oid), DWORD(ERROR_SUCCESS));
        }
        ASSERT_TRUE(CategoryDatabase::Init(u"\\Data", nullptr));
        ASSERT_TRUE(CompanyDatabase::Init(u"\\Data", nullptr));
        ContactsDatabase::SetReady(true);
        ContactsListener::NotifyReloaded();
    }
    // Replaces every contact by these, loaded.
    void LoadOnly(const std::vector<Person>& people)
    {
        ContactsDatabase::Reset();
        CompanyDatabase::Clear();
        for (const Person& person : people)
            Add(person);
        Load();
    }

    static void EnableSearchFields(const std::vector<DWORD>& enabled)
    {
        AppSettings::Instance().SetContactsSearchFields(mainpages::EnabledFirst(enabled));
    }

    // Each row: "?" for the search row, "#" and the letter for a group
    // header (of the next row's contact), else the contact's name.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < Page().itemCount(); ++i) {
            switch (Page().KindOf(i)) {
            case ContactsPage::RowKind::Search:
                rows.push_back("?");
                break;
            case ContactsPage::RowKind::Header: {
                const ContactRecord* next = Page().ContactOf(i + 1);
                rows.push_back("#" + (next ? platform::ToUtf8(next->DisplayName().substr(0, 1)) : ""));
                break;
            }
            case ContactsPage::RowKind::Contact:
                rows.push_back(platform::ToUtf8(Page().ContactOf(i)->DisplayName()));
                break;
            }
        }
        return rows;
    }
    // The names of the contacts the filter lets through, in order.
    std::vector<std::string> ShownNames() const
    {
        std::vector<std::string> names;
        for (const ContactRecord* contact : Page().shownContacts())
            names.push_back(platform::ToUtf8(contact->DisplayName()));
        return names;
    }
    // The index bar's letters, each with the row it leads to.
    std::vector<std::pair<char16_t, int32_t>> IndexEntries() const
    {
        std::vector<std::pair<char16_t, int32_t>> entries;
        for (const IndexEntry& entry : pages_->indexBar().entries())
            entries.emplace_back(entry.letter, entry.target);
        return entries;
    }
    int RowOf(const ContactRecord* contact) const
    {
        for (int i = 0; i < Page().itemCount(); ++i)
            if (Page().ContactOf(i) == contact)
                return i;
        return -1;
    }
    void Select(const ContactRecord* contact)
    {
        const int row = RowOf(contact);
        ASSERT_GE(row, 0);
        Page().SetSelection(row, ListControl::Search::Forward, ListControl::HeaderPull::Off);
        ASSERT_EQ(Page().SelectedContact(), contact);
    }

    // More than a page of rows, so that the list can scroll.
    void AddPageOfPeople()
    {
        for (const char16_t* name : {u"Dan", u"Eve", u"Finn", u"Gail", u"Hugo", u"Ines", u"Jon", u"Kai"})
            Add({.name = name});
    }

    mainpages::MainMenuStandIns standIns_;
    int32_t nextId_ = -100;
};

} // namespace contactspage
