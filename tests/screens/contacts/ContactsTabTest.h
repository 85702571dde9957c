// The contacts tab of a phone window over contacts made for the test, with
// letter headers, the index bar, the default number line and every search
// field on, and a host window for the search bar's edit box. Rows are 60
// pixels high, so that all three lines of a contact fit, and group headers
// 16. What a row draws is read back through the text recorder: its lines, and
// the part of each that is marked as the search's match.
#pragma once

#include "app/SettingsFlags.h"
#include "screens/phone/pages/MainPagesTest.h"
#include "support/TextRecorder.h"

#include "data/CategoryDatabase.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "platform/base/wstring.h"
#include "platform/windows/window.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "ui/EditControlManager.h"
#include "ui/IndexBar.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace contactstab {

using namespace mainpages;

inline constexpr int kRowHeight = 60;
inline constexpr int kGroupHeight = 16;
inline constexpr int kBubbleSide = 40;
inline constexpr int kClearSide = 10;
inline constexpr char16_t kHostClass[] = u"ContactsTabHost";

// One line of a drawn row, and the part of it drawn as the search's match.
struct DrawnLine {
    std::u16string text;
    std::u16string match;

    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
    friend void PrintTo(const DrawnLine& line, std::ostream* out)
    {
        *out << '"' << platform::ToUtf8(line.text) << "\" [" << platform::ToUtf8(line.match) << ']';
    }
};

inline COLORREF TextColour(uint32_t colorSet)
{
    const SkinColor colour = TestSkinColorSet(colorSet)[0];
    return RGB(colour.red, colour.green, colour.blue);
}

class ContactsTabTest : public MainPagesTest {
protected:
    void SetUp() override
    {
        MainPagesTest::SetUp();
        UseTexts(u"||469|Search contacts||\n||700|Fav||\n||701|Calls||\n||702|Contacts||\n||703|Dial||\n");
        OpenScreen(240, 320, kHeaderHeight,
                   {
                       {SkinImageId::ListRow, {8, kRowHeight}},
                       {SkinImageId::ListRowSelected, {8, kRowHeight}},
                       {SkinImageId::ListRowTapped, {8, kRowHeight}},
                       {SkinImageId::GroupHeader, {8, kGroupHeight}},
                       {SkinImageId::IndexLetterBox, {kBubbleSide, kBubbleSide}},
                       {SkinImageId::SearchClear, {kClearSide, kClearSide}},
                   });
        const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kHostClass};
        ASSERT_NE(RegisterClassW(&windowClass), 0);
        host_ = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
        ASSERT_NE(host_, HWND(0));
        EditControlManager::Instance().SetHost(0, host_);

        ContactsDatabase::Reset();
        CategoryDatabase::Reset();
        AppSettings& settings = AppSettings::Instance();
        settings.SetFlag(SettingsFlag::ShowPictures, false);
        settings.SetFlag(SettingsFlag::DoubleTapActs, false);
        settings.SetFlag(SettingsFlag::IndexBar, true);
        settings.SetFlag(SettingsFlag::ShowContactNumber, true);
        settings.SetFlag(SettingsFlag::ShowCompany, false);
        settings.SetFlag(SettingsFlag::IndexLetterWhileScrolling, false);
        settings.SetFlag(SettingsFlag::SimContacts, true);
        settings.SetFlag(SettingsFlag::LetterHeaders, true);
        EnableFields({1, 2, 4, 8, 16, 32, 64});
    }
    void TearDown() override
    {
        EditControlManager::Instance().EndEdit(false);
        CloseScreen();
        DestroyWindow(host_);
        ContactsDatabase::Reset();
        CategoryDatabase::Reset();
        MainPagesTest::TearDown();
    }

    ContactsPage& page() const { return pages_->contactsPage(); }
    ContactsSearchBar& bar() const { return pages_->searchBar(); }
    IndexBar& index() const { return pages_->indexBar(); }
    static EditControlManager& edit() { return EditControlManager::Instance(); }

    // Only these search fields, in this order, are enabled.
    static void EnableFields(const std::vector<DWORD>& ids)
    {
        std::vector<SearchField> fields;
        for (DWORD id : {1, 2, 4, 8, 16, 32, 64})
            fields.push_back({.id = id, .enabled = std::ranges::find(ids, id) != ids.end()});
        AppSettings::Instance().SetContactsSearchFields(fields);
    }

    // A store contact filed under the name, with a mobile number as its
    // default when given; fill sets anything else.
    static ContactRecord* AddContact(std::u16string_view name, std::u16string_view mobile = {},
                                     const std::function<void(ContactRecord&)>& fill = {})
    {
        static int32_t nextId = -1;
        auto record = std::make_unique<ContactRecord>();
        record->id = nextId--;
        record->lastName = name;
        record->fileAs = name;
        if (!mobile.empty()) {
            record->SetPhone(0, mobile);
            record->defaultPhoneIndex = 0;
        }
        if (fill)
            fill(*record);
        return ContactsDatabase::AddToMap(std::move(record));
    }

    // The contacts tab shows the contacts of the map, the first contact
    // selected as the page leaves a reload.
    void ShowContacts()
    {
        ContactsDatabase::SetReady(true);
        ASSERT_TRUE(CategoryDatabase::Init(u"\\data", nullptr));
        pages_->ShowPage(MainPagesWindow::Contacts);
        page().Reload(nullptr);
        Pass();
    }

    // Each row: "#" and the letter for a header, "?" for the search row, the
    // contact's name otherwise.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < page().itemCount(); ++i) {
            if (page().KindOf(i) == ContactsPage::RowKind::Search)
                rows.push_back("?");
            else if (const ContactRecord* contact = page().ContactOf(i))
                rows.push_back(platform::ToUtf8(contact->DisplayName()));
            else
                rows.push_back("#" + platform::ToUtf8(std::u16string(1, LetterOf(i))));
        }
        return rows;
    }
    // The letter a header row draws.
    char16_t LetterOf(int row) const
    {
        const std::vector<DrawnText> texts = DrawTexts(row);
        return texts.empty() || texts.back().text.empty() ? 0 : texts.back().text.front();
    }
    int RowOf(std::u16string_view name) const
    {
        for (int i = 0; i < page().itemCount(); ++i)
            if (const ContactRecord* contact = page().ContactOf(i); contact && contact->DisplayName() == name)
                return i;
        return -1;
    }

    POINT RowPoint(int row, bool square) const { return ListRowPoint(page(), row, square); }

    // What painting the row draws, in order.
    std::vector<DrawnText> DrawTexts(int row) const
    {
        const TextRecorder recorder;
        const ListItem* item = page().GetItem(row);
        page().DrawItem(display_->backSurface(), 0, row, item ? item->height : kRowHeight);
        return recorder.texts();
    }
    // The lines the row draws, each with its matched part.
    std::vector<DrawnLine> Lines(int row) const
    {
        const COLORREF plain[] = {TextColour(ColorSetId::RowText), TextColour(ColorSetId::RowText + 1)};
        const COLORREF match[] = {TextColour(ColorSetId::SearchMatch),
                                  TextColour(ColorSetId::SearchMatch + 1)};
        std::vector<DrawnLine> lines;
        LONG top = -1;
        for (const DrawnText& text : DrawTexts(row)) {
            const bool isMatch = std::ranges::find(match, text.colour) != std::end(match);
            if (!isMatch && std::ranges::find(plain, text.colour) == std::end(plain))
                continue;
            if (lines.empty() || text.rect.top != top)
                lines.emplace_back();
            top = text.rect.top;
            lines.back().text += text.text;
            if (isMatch)
                lines.back().match += text.text;
        }
        return lines;
    }

    // Types the text into the open edit box, as the main window passes its
    // changes on.
    static void TypeInBox(const std::u16string& text)
    {
        ASSERT_TRUE(edit().IsEditing());
        edit().box()->SetText(text);
        edit().client()->OnEditTextChanged(edit().kind(), text);
    }

    HWND host_ = 0;
};

} // namespace contactstab
