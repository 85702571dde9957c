// The dial pad with its match list over contacts made for the test: the
// phone keys carry the Latin letters (2 "abc", ... 9 "wxyz", each with its
// digit), the sections have their titles, and the list's rows, headers and
// marks have sizes of their own. Contacts are added to the map and then
// loaded, as the loading thread would hand them over.
#pragma once

#include "screens/phone/dialpad/DialPadTest.h"

#include "app/SettingsFlags.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/PhoneNumber.h"
#include "platform/base/wstring.h"
#include "platform/device/TelephonyService.h"
#include "screens/phone/dialpad/DialMatchList.h"

#include <memory>
#include <string>
#include <vector>

namespace mainpages {

inline constexpr int kMatchRowHeight = 30;
inline constexpr int kSectionHeight = 16;
inline constexpr int kMarkWidth = 12;
inline constexpr int kListMarkWidth = 30;

// A contact as the tests give it: a SIM entry for a positive id.
struct Person {
    int32_t id = 0;
    std::u16string name;
    std::u16string company;
    std::u16string mobile;
    std::u16string work;
    std::u16string email;
    std::u16string homeStreet;
    std::u16string notes;
};

class DialMatchTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        UseTexts(u"||1|0||\n||2|1||\n||3|abc2||\n||4|def3||\n||5|ghi4||\n||6|jkl5||\n||7|mno6||\n"
                 u"||8|pqrs7||\n||9|tuv8||\n||10|wxyz9||\n||11|*||\n||12|#||\n||154|Unknown number||\n"
                 u"||690|Names||\n||691|Numbers||\n||692|Companies||\n||693|Internet||\n"
                 u"||694|Addresses||\n||695|Notes||\n||700|Fav||\n||701|Calls||\n||702|Contacts||\n"
                 u"||703|Dial||\n");
        PhoneNumber::LoadKeyLetters();
        std::map<uint32_t, TestImageSize> sizes = DialPadImageSizes();
        for (const int image :
             {SkinImageId::ListRow, SkinImageId::ListRowSelected, SkinImageId::ListRowTapped})
            sizes[uint32_t(image)] = {8, kMatchRowHeight};
        sizes[SkinImageId::GroupHeader] = {8, kSectionHeight};
        sizes[SkinImageId::RowDetailsMark] = {kMarkWidth, kMarkWidth};
        sizes[SkinImageId::RowPictureMark] = {kMarkWidth, kMarkWidth};
        sizes[SkinImageId::DialListShown] = {kListMarkWidth, 20};
        sizes[SkinImageId::DialListHidden] = {kListMarkWidth, 20};
        OpenScreen(240, 320, kHeaderHeight, sizes);
        ContactsDatabase::Reset();
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::ShowPictures, false);
        settings.SetFlag(SettingsFlag::ShowContactNumber, true);
        settings.SetFlag(SettingsFlag::ShowCompany, true);
        settings.SetFlag(SettingsFlag::SimContacts, true);
        settings.SetFlag(SettingsFlag::DoubleTapActs, false);
        pages_->ShowPage(MainPagesWindow::DialPad);
        Pass();
    }
    void TearDown() override
    {
        CloseScreen();
        ContactsDatabase::Reset();
        PhoneNumber::SetPatterns({});
        WavePlayer::Stop();
        MainPagesTest::TearDown();
    }

    DialMatchList& List() const { return dialPad().matchList(); }

    static ContactRecord* Add(const Person& person)
    {
        auto record = std::make_unique<ContactRecord>();
        record->id = person.id;
        record->lastName = person.name;
        record->fileAs = person.name;
        record->company = person.company;
        record->SetPhone(0, person.mobile);
        record->SetPhone(1, person.work);
        if (!person.mobile.empty())
            record->defaultPhoneIndex = 0;
        record->email1 = person.email;
        record->homeStreet = person.homeStreet;
        record->notes = person.notes;
        return ContactsDatabase::AddToMap(std::move(record));
    }
    // Hands the map over as a finished load does.
    static void Load()
    {
        ContactsDatabase::SetReady(true);
        ContactsListener::NotifyReloaded();
    }
    // Replaces every contact by these, loaded.
    static void LoadOnly(const std::vector<Person>& people)
    {
        ContactsDatabase::Reset();
        for (const Person& person : people)
            Add(person);
        Load();
    }

    // Each item: "#" and the section for a header, else the contact's name.
    std::vector<std::string> Items() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < List().itemCount(); ++i) {
            const ContactRecord* contact = List().ContactOf(i);
            items.push_back(contact ? platform::ToUtf8(contact->DisplayName())
                                    : "#" + std::to_string(List().SectionOf(i)));
        }
        return items;
    }
    // The item of the contact's row in a section; -1 for none.
    int RowOf(int section, const ContactRecord* contact) const
    {
        for (int i = 0; i < List().itemCount(); ++i)
            if (List().SectionOf(i) == section && List().ContactOf(i) == contact)
                return i;
        return -1;
    }
    // The numbers of the calls placed, in order.
    std::vector<std::u16string> Dialled()
    {
        platform::NetworkState network;
        device().telephony().State(network);
        std::vector<std::u16string> numbers;
        for (const auto& call : network.calls)
            numbers.push_back(call.calledNumber);
        return numbers;
    }
    // The middle of the row's text part, or of its rightmost square.
    POINT RowPoint(int index, bool square) const { return ListRowPoint(List(), index, square); }
    static void SetFields(const std::vector<DWORD>& enabled)
    {
        AppSettings::Instance().SetT9SearchFields(EnabledFirst(enabled));
    }
};

} // namespace mainpages
