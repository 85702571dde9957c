// The contacts tab of the main pages (page element 2): every contact in name
// order under initial-letter headers, each row with its picture, its name and,
// by the settings, its company line and default number. The tab narrows the
// list by a filter (one letter, or companies, or categories) and by a text
// search over the fields the settings enable, typed into the search bar of
// the pages window; the index bar of the pages window jumps through the
// letters. A tap or the talk key on the selected row dials its default
// number; its picture square or the right key opens the contact.
//
// The rows follow the contacts, categories and companies through their
// listeners: a single added, changed or deleted contact is re-sorted into
// the list without a reload.
#pragma once

#include "data/CategoryListener.h"
#include "data/CompanyListener.h"
#include "screens/common/PictureListScreen.h"
#include "screens/contacts/CompareContactNames.h"
#include "screens/contacts/ContactsFilter.h"
#include "ui/IndexBarListener.h"
#include "ui/PicturePool.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ContactRecord;
class IndexBar;
class MainPagesWindow;
struct IndexEntry;

class ContactsPage : public PictureListScreen,
                     public CategoryListener,
                     public CompanyListener,
                     public IndexBarListener {
public:
    static constexpr int kElementId = 2;
    // The index bar's entry of the search row.
    static constexpr char16_t kSearchLetter = u'\u25CF';
    // The pages window's popups this page shows.
    static constexpr int kFilterScreenId = 8;
    static constexpr int kNewContactPickerId = 10;

    // What a list item is, kept in its value.
    enum class RowKind : uint32_t { Header = 0, Contact = 1, Search = 2 };

    using ContactSet = std::set<ContactRecord*, ContactNameOrder>;

    ContactsPage(SettingsStore& settings, TabPageHost& host);
    ~ContactsPage() override;

    // 0 when no letter filters the list.
    char16_t letterFilter() const { return filter_.letter; }
    const ContactsFilter& filter() const { return filter_; }
    // A letter, a category or a company is chosen.
    bool filterActive() const { return headerShown(); }
    bool searchMode() const { return searchMode_; }
    // As typed; the search matches it lower-cased.
    const std::u16string& searchText() const { return searchText_; }
    // The contacts that pass the filter, in name order.
    const ContactSet& shownContacts() const { return shown_; }
    PicturePool& pictures() { return pictures_; }

    // Out of range gives Header and null.
    RowKind KindOf(int row) const;
    ContactRecord* ContactOf(int row) const;
    // Null without a selected row of a contact.
    ContactRecord* SelectedContact() const;

    // Takes the filter when given, then rebuilds the list from every contact;
    // while the contacts or categories are not ready it only keeps the
    // filter.
    void Reload(const ContactsFilter* filter);
    // The upper-cased initial letters of the contacts the list may show,
    // which the filter screen offers.
    std::set<char16_t> InitialLetters() const;
    void OpenFilterScreen();
    // Lays the rows out anew from the shown contacts (narrowed by the search
    // while one is typed), with their index entries; the contact, when given
    // and listed, is selected.
    void BuildRows(bool resetScroll, ContactRecord* contactToSelect);
    // Outside the search, with rows: selects the first contact and scrolls
    // the search row just out of view above it.
    bool SelectFirstRow();

    void AppendSearchChar(char16_t character);
    void SetSearchMode(bool on, std::u16string text);
    void LeaveSearchMode();

    // The selected contact's default number is a favourite.
    bool SelectedHasPhone() const;
    bool SelectedHasDefaultNumber() const;
    bool HasSelection() const;
    void SendSmsToSelected();
    void DeleteSelected();
    void AddSelectedToFavourites();
    void NewContact();
    void CreateAppointmentForSelected();
    // Hands the contact's name and numbers to the calendar's new appointment;
    // null hands empty texts.
    static void StartAppointment(const ContactRecord* contact);

    bool Notify(NotifyCode code) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;
    void MoveSelection(SelectionMove move) override;
    void DrawItem(Surface& surface, int y, int index, int height) override;
    void OnItemTap(int index, int x, int yInItem) override;
    void OnSelectionChanged() override;
    // Clears the filter.
    void OnHeaderTap() override;
    void OnItemAction(TapPart part) override;

    void OnContactsReloaded() override;
    void OnContactsSaved() override;
    void OnContactAdded(ContactRecord& contact) override;
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;
    void OnCategoryChanged(CategoryRecord& category) override;
    void OnCategoryDeleted(CategoryRecord& category) override;
    void OnCompanyChanged(CompanyRecord& company) override;
    void OnCompanyDeleted(CompanyRecord& company) override;

    void OnTabChanged(bool visible) override;
    // The page shows again: the search ends and the first row is selected.
    void Reset() override;

    // The index bar's hold redraws the page's letter bubble.
    void OnHold() override;
    void OnPressChanged(bool pressed, uint32_t time) override;
    void OnJump(int target, char16_t previousLetter) override;

    // The search bar's edit box changed the text: the rows follow it.
    void UpdateSearchText(const std::u16string& text);

private:
    MainPagesWindow* Pages() const;
    IndexBar* Index() const;
    // The pages window places the search bar and the index bar by the
    // filter and the search mode.
    void RelayoutPages() const;

    bool IsFilteredOut(const ContactRecord& contact) const;
    void BuildFilterCaption();
    // The contact's row picture into the pool; null makes every contact's,
    // and only while the pool is empty.
    void LoadPictures(ContactRecord* contact);
    // Takes the contact out of the shown ones, with its picture; whether it
    // was shown.
    bool RemoveShown(ContactRecord& contact);
    // The row that shows the contact; -1 for none.
    int RowOf(const ContactRecord& contact) const;
    // The letter of the index entry whose group holds the row; 0 for none.
    char16_t LetterOfRow(int row) const;
    // Line 2 of a contact found through a field its row does not show: the
    // first such field's text with the match; untouched when none matches.
    void FindOutsideMatch(const ContactRecord& contact, std::u16string_view lowered, Line& line);

    void DialSelectedDefault();
    void OpenSelected();
    void TapSearchRow();

    void DrawHeaderRow(Surface& surface, int y, int index, int height);
    void DrawContactRow(Surface& surface, int y, int index, int height);
    void DrawSearchRow(Surface& surface, int y, int index, int height);
    void DrawIndexOverlay(Surface& surface, int x, int y);

    ContactsFilter filter_;
    ContactSet shown_;
    std::u16string searchText_;
    bool searchMode_ = false;
    HFONT overlayFont_ = 0;
    PicturePool pictures_;
    // Kept between rebuilds, so that a keystroke's rebuild allocates little.
    std::vector<ListItem> rows_;
    std::vector<ContactRecord*> rowContacts_;
    std::vector<IndexEntry> indexEntries_;
    std::vector<ContactRecord*> matches_;
    bool indexPressed_ = false;
    // The three lines of a contact row, kept from row to row so that
    // drawing a row allocates little.
    std::array<std::u16string, 3> rowLines_;
    std::u16string loweredSearch_;
    std::u16string loweredField_;
    // What the letter bubble shows: the letter the index bar jumped to
    // while it is held, else the letter of the top row.
    char16_t overlayLetter_ = 0;
};
