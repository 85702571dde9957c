/*
 * Checks what the contacts page makes of the database: who is shown, in which order, with which
 * rows, index entries, caption and selection. Reload applies the filter and the settings to the
 * contacts and builds rows and index from the result; the search then narrows the rows by the
 * enabled fields. Settings and search fields are therefore set before the call that uses them. The
 * rows are read back as short texts, with ? for the search row and # before a header's letter.
 */
#include "screens/contacts/ContactsPageTest.h"

#include "app/SettingsFlags.h"
#include "screens/contacts/CompareContactNames.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "ui/EditControlManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace contactspage {
namespace {

// The index entry with this letter belongs to the search row and leads to row 0.
constexpr char16_t kSearchEntry = ContactsPage::kSearchLetter;

bool IsVisible(const SkinElement& element)
{
    return element.visibility() == Visibility::Shown;
}

class ContactsPageModelTest : public ContactsPageTest {
protected:
    // Two companies and two categories over four contacts, one of them on
    // the SIM.
    void LoadPeople()
    {
        Add({.name = u"Anna", .company = u"Acme", .categories = u"Golf"});
        Add({.name = u"Bert", .company = u"Bolt", .categories = u"Chess"});
        // Berta is the SIM contact, the one missing when SimContacts is off. She has neither
        // company nor category, so a filter by those leaves her out in any case.
        Add({.name = u"Berta", .id = 3});
        Add({.name = u"Carl", .company = u"Acme", .categories = u"Chess"});
        Load({u"Golf", u"Chess"});
    }
    // Reports a missing name and still returns null, because ASSERT can't be used in a function
    // with a result.
    static CategoryRecord* Category(std::u16string_view name)
    {
        CategoryRecord* category = CategoryDatabase::FindByName(name);
        EXPECT_NE(category, nullptr) << platform::ToUtf8(name);
        return category;
    }
    // The company stays owned by the database; the pointer is for use in a filter. A missing name
    // fails the test and gives null instead of reading past the end of the map.
    static CompanyRecord* Company(const std::u16string& name)
    {
        const auto found = CompanyDatabase::Companies().find(name);
        EXPECT_NE(found, CompanyDatabase::Companies().end()) << platform::ToUtf8(name);
        return found == CompanyDatabase::Companies().end() ? nullptr : found->second.get();
    }
};

TEST_F(ContactsPageModelTest, TheFilterAndTheSimFlagDecideWhoIsShownAndTheCaptionNamesTheFilter)
{
    LoadPeople();
    struct Case {
        const char* name;
        bool sim;
        // Zero means that no letter filters.
        char16_t letter = 0;
        std::vector<std::u16string> categories;
        std::vector<std::u16string> companies;
        std::vector<std::string> shown;
        std::u16string caption;
    };
    // The mixed cases show which part of a filter wins. Chess alone would give Bert and Carl, so
    // Anna under letter A proves that the letter decides, and Anna beside Carl under Acme proves
    // that the company does. Several categories or companies are added together, and the caption
    // names them in the order of the filter, while the contacts stay in name order.
    const Case cases[] = {
        {.name = "no filter", .sim = true, .shown = {"Anna", "Bert", "Berta", "Carl"}},
        {.name = "no filter, SIM contacts off", .sim = false, .shown = {"Anna", "Bert", "Carl"}},
        {.name = "a letter", .sim = true, .letter = u'B', .shown = {"Bert", "Berta"}, .caption = u"'B'"},
        {.name = "a letter, SIM contacts off",
         .sim = false,
         .letter = u'B',
         .shown = {"Bert"},
         .caption = u"'B'"},
        {.name = "a letter before categories",
         .sim = true,
         .letter = u'A',
         .categories = {u"Chess"},
         .shown = {"Anna"},
         .caption = u"'A'"},
        {.name = "categories",
         .sim = true,
         .categories = {u"Chess", u"Golf"},
         .shown = {"Anna", "Bert", "Carl"},
         .caption = u"Chess, Golf"},
        {.name = "companies",
         .sim = true,
         .companies = {u"Bolt", u"Acme"},
         .shown = {"Anna", "Bert", "Carl"},
         .caption = u"Bolt, Acme"},
        {.name = "companies decide over categories",
         .sim = true,
         .categories = {u"Chess"},
         .companies = {u"Acme"},
         .shown = {"Anna", "Carl"},
         .caption = u"Acme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede the reload, which decides with this flag whether Berta is shown.
        AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, c.sim);
        ContactsFilter filter{.letter = c.letter};
        for (const std::u16string& name : c.categories)
            filter.categories.push_back(Category(name));
        for (const std::u16string& name : c.companies)
            filter.companies.push_back(Company(name));
        Page().Reload(&filter);
        EXPECT_EQ(ShownNames(), c.shown);
        EXPECT_EQ(Page().headerText(), c.caption);
        // A filter with nothing set counts as no filter, so an empty caption and an inactive
        // filter go together here.
        EXPECT_EQ(Page().filterActive(), !c.caption.empty());
        Page().OnHeaderTap();
        EXPECT_FALSE(Page().filterActive()) << "a tap on the caption clears the filter";
    }
}

// A reload sorts by collation keys and hands the set its contacts in that
// order: the set must end up exactly in the order its own comparison gives,
// through case, accents, equal names and a contact without a name.
TEST_F(ContactsPageModelTest, AReloadListsTheContactsInTheSetsOwnNameOrder)
{
    for (const char16_t* name :
         {u"\u00e9mile", u"Emile", u"emile", u"Zo\u00eb", u"zoe", u"", u"Anna", u"anna", u"\u00c5sa", u"Asa",
          u"O'Brien", u"obrien", u"Anna", u"\u0416enya", u"10 Downing"})
        Add({.name = name});
    Load();

    // Copies the set in its own order, to compare it element by element with the sorted list.
    const std::vector<ContactRecord*> shown(Page().shownContacts().begin(), Page().shownContacts().end());
    std::vector<ContactRecord*> expected;
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        expected.push_back(contact.get());
    // Pointers are compared, not names, so the two contacts called Anna count as different. The
    // comparison must put equal names in a fixed order too: this sort isn't stable, and a set
    // would drop one of two contacts it took for equal.
    std::ranges::sort(expected, CompareContactNames);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(std::ranges::is_sorted(Page().shownContacts(), CompareContactNames));
}

TEST_F(ContactsPageModelTest, TheCaptionLeavesOutCategoriesOfTheFirstKind)
{
    LoadPeople();
    CategoryRecord& all = CategoryDatabase::BuiltInRecord(CategoryDatabase::BuiltIn::First);
    ASSERT_EQ(all.kind, kCategoryKindAll);
    // The filter holds two categories, but the caption names just the second. The filter still
    // counts as active.
    ContactsFilter filter{.categories = {&all, Category(u"Golf")}};
    Page().Reload(&filter);
    EXPECT_EQ(Page().headerText(), u"Golf");
    EXPECT_TRUE(Page().filterActive());
}

TEST_F(ContactsPageModelTest, RowsHaveTheSearchRowLetterHeadersAndIndexEntriesUnlessALetterFilters)
{
    LoadPeople();
    struct Case {
        const char* name;
        bool headers;
        char16_t letter = 0;
        std::vector<std::string> rows;
        // Pairs of a letter and the row it leads to.
        std::vector<std::pair<char16_t, int32_t>> index;
        // The row each contact row names as its header, in row order.
        std::vector<int> headerOf;
        bool indexShown;
    };
    // With headers an index entry leads to the header, so B is row 3; without them it leads to the
    // first contact of the letter, so B is row 2. Contacts then all name row 1 as their header,
    // the first row after the search row. Under a letter filter the index entries are still built,
    // though the bar is hidden.
    const Case cases[] = {
        {.name = "group headers",
         .headers = true,
         .rows = {"?", "#A", "Anna", "#B", "Bert", "Berta", "#C", "Carl"},
         .index = {{kSearchEntry, 0}, {u'A', 1}, {u'B', 3}, {u'C', 6}},
         .headerOf = {1, 3, 3, 6},
         .indexShown = true},
        {.name = "no group headers",
         .headers = false,
         .rows = {"?", "Anna", "Bert", "Berta", "Carl"},
         .index = {{kSearchEntry, 0}, {u'A', 1}, {u'B', 2}, {u'C', 4}},
         .headerOf = {1, 1, 1, 1},
         .indexShown = true},
        {.name = "a letter leaves the headers out and hides the index bar",
         .headers = true,
         .letter = u'B',
         .rows = {"?", "Bert", "Berta"},
         .index = {{kSearchEntry, 0}, {u'B', 1}},
         .headerOf = {1, 1},
         .indexShown = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings::Instance().SetFlag(SettingsFlag::LetterHeaders, c.headers);
        const ContactsFilter filter{.letter = c.letter};
        Page().Reload(&filter);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(IndexEntries(), c.index);
        EXPECT_EQ(IsVisible(pages_->indexBar()), c.indexShown);
        // Room for a header is kept when headers are on and no letter filters, the same condition
        // under which header rows exist.
        EXPECT_EQ(Page().headerReserve(), c.headers && c.letter == 0);
        std::vector<int> headerOf;
        for (const ListItem& item : Page().items()) {
            // The value of a row holds its kind, so this picks the contact rows and skips the
            // search row and the headers.
            if (item.value == uint32_t(ContactsPage::RowKind::Contact))
                headerOf.push_back(item.headerIndex);
        }
        EXPECT_EQ(headerOf, c.headerOf);
        const ListItem* search = Page().GetItem(0);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->height, mainpages::kSearchHeight);
        EXPECT_EQ(search->headerIndex, -1);
        EXPECT_TRUE(search->selectable);
        // Starts after the search row, which has a height of its own and was checked above.
        // Headers can't be selected, contact rows can.
        for (int i = 1; i < Page().itemCount(); ++i) {
            const bool header = Page().KindOf(i) == ContactsPage::RowKind::Header;
            EXPECT_EQ(Page().GetItem(i)->height, header ? kGroupHeight : kRowHeight) << i;
            EXPECT_EQ(Page().GetItem(i)->selectable, !header) << i;
        }
    }
}

TEST_F(ContactsPageModelTest, WithoutContactsThereIsNoRowNoIndexEntryAndNothingToSelect)
{
    Load();
    // The search row is missing as well, so there is no row 0 here.
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_THAT(IndexEntries(), IsEmpty());
    EXPECT_FALSE(Page().SelectFirstRow());
    EXPECT_EQ(Page().SelectedContact(), nullptr);
    EXPECT_FALSE(Page().HasSelection());
    EXPECT_FALSE(Page().SelectedHasDefaultNumber());
    EXPECT_EQ(Page().ContactOf(5), nullptr) << "a row out of range has no contact";
    // An index outside the list counts as a header, which can't be selected and has no contact.
    EXPECT_EQ(Page().KindOf(-1), ContactsPage::RowKind::Header);
}

TEST_F(ContactsPageModelTest, AReloadSelectsTheFirstContactWithTheSearchRowJustAboveTheVisibleRows)
{
    // Fills the list beyond one page; a shorter list could not be scrolled by the height of the
    // search row.
    AddPageOfPeople();
    LoadPeople();
    for (const bool headers : {true, false}) {
        SCOPED_TRACE(headers ? "group headers" : "no group headers");
        AppSettings::Instance().SetFlag(SettingsFlag::LetterHeaders, headers);
        // Moves the selection to the last row first, so the reload really has to bring it and the
        // list back to the top.
        Page().SetSelection(Page().itemCount() - 1, ListControl::Search::Forward,
                            ListControl::HeaderPull::Off);
        Page().Reload(nullptr);
        ASSERT_NE(Page().SelectedContact(), nullptr);
        EXPECT_EQ(Page().SelectedContact()->DisplayName(), u"Anna");
        EXPECT_EQ(Page().scrollOffset(), mainpages::kSearchHeight) << "pulling the list down shows it";
    }

    Page().SetSearchMode(true, u"b");
    EXPECT_FALSE(Page().SelectFirstRow()) << "not while searching";
    Page().LeaveSearchMode();
    // Works again as soon as the search has ended.
    EXPECT_TRUE(Page().SelectFirstRow());
}

TEST_F(ContactsPageModelTest, InitialLettersAreUpperCasedAndLeaveTheSimOutWithoutItsFlag)
{
    Add({.name = u"anna"});
    Add({.name = u"Bert"});
    Add({.name = u"zeta", .id = 4});
    Load();
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, true);
    EXPECT_EQ(Page().InitialLetters(), (std::set<char16_t>{u'A', u'B', u'Z'}));
    // No reload comes between the flag and the question, so the letters are worked out from the
    // flag at the time of the call. Zeta is the SIM contact, and Z goes with it.
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, false);
    EXPECT_EQ(Page().InitialLetters(), (std::set<char16_t>{u'A', u'B'}));
}

TEST_F(ContactsPageModelTest, TheSearchLooksOnlyInTheEnabledFieldsEachInItsOwnWay)
{
    PhoneNumber::SetPatterns({u"xxxx xxx xxxx"});
    Add({.name = u"Anna Berg", .mobile = u"03015551234"});
    Add({.name = u"Carl Dahl", .company = u"Northwind Traders"});
    Add({.name = u"Eva Fisk", .email = u"eva@example.org", .secondary = u"skype.evafisk"});
    Add({.name = u"Gus Holm", .homeStreet = u"Mill Lane 4"});
    Add({.name = u"Ida Jung", .notes = u"Met at the harbour"});
    // Matches both 5551 and a, but is on the SIM while SimContacts is off, so it must not turn up
    // in any result.
    Add({.name = u"Anja Sim", .id = 2, .mobile = u"5551"});
    // Without headers the rows are the names found and nothing else, so they can be compared with
    // the table directly.
    AppSettings::Instance().SetFlag(SettingsFlag::LetterHeaders, false);
    AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, false);
    Load();
    ASSERT_NE(Page().ContactOf(1), nullptr);
    // The number is kept with its separators. The typed 5551 therefore has to match across the gap
    // in 555 1234, and this line makes sure that the gap exists.
    ASSERT_EQ(Page().ContactOf(1)->GetPhone(0), u"0301 555 1234");

    struct Case {
        const char* name;
        std::u16string typed;
        std::vector<DWORD> fields;
        std::vector<std::string> found;
    };
    // Names and companies match at the start of a word, the other texts anywhere: erg doesn't find
    // Berg, but evafisk is found inside a longer word. In the last case a finds Anna by name, Eva
    // by her e-mail address, Gus by Lane in his street and Ida by her notes. Carl is left out, as
    // no word of his name or company begins with a.
    const Case cases[] = {
        {"a name at a word start", u"ber", {1}, {"Anna Berg"}},
        {"a name inside a word", u"erg", {1}, {}},
        {"a name typed in capitals", u"ANNA", {1}, {"Anna Berg"}},
        {"digits across the separators", u"5551", {2}, {"Anna Berg"}},
        {"digits while the phones are off", u"5551", {1, 4, 8, 16, 32, 64}, {}},
        {"a company at a word start", u"trad", {4}, {"Carl Dahl"}},
        {"a company inside a word", u"wind", {4}, {}},
        {"an e-mail address anywhere", u"example", {8}, {"Eva Fisk"}},
        {"a secondary text", u"evafisk", {8}, {"Eva Fisk"}},
        {"an address", u"lane", {16}, {"Gus Holm"}},
        {"the notes", u"harbour", {32}, {"Ida Jung"}},
        {"the notes while they are off", u"harbour", {1, 2, 4, 8, 16, 64}, {}},
        {"the field that never matches", u"a", {64}, {}},
        {"every field", u"a", {1, 2, 4, 8, 16, 32, 64}, {"Anna Berg", "Eva Fisk", "Gus Holm", "Ida Jung"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are chosen before the search starts, so that the rows come from this case's
        // fields.
        EnableSearchFields(c.fields);
        Page().SetSearchMode(true, c.typed);
        EXPECT_EQ(Rows(), c.found) << "no search row while searching";
        // Builds the expected index from the names found: one entry for each new first letter,
        // with the row where it first occurs. Rows count from 0, since there is no search row. The
        // last case gives A 0, E 1, G 2 and I 3.
        std::vector<std::pair<char16_t, int32_t>> index;
        for (size_t i = 0; i < c.found.size(); ++i) {
            const char16_t letter = char16_t(c.found[i][0]);
            if (index.empty() || index.back().first != letter)
                index.emplace_back(letter, int32_t(i));
        }
        EXPECT_EQ(IndexEntries(), index);
        Page().LeaveSearchMode();
    }
}

TEST_F(ContactsPageModelTest, TypedCharactersOpenAndExtendTheSearchAndLeavingItEmptiesIt)
{
    LoadPeople();
    AppSettings::Instance().SetFlag(SettingsFlag::LetterHeaders, false);
    // The first character both opens the search and becomes its text.
    Page().AppendSearchChar(u'b');
    EXPECT_TRUE(Page().searchMode());
    EXPECT_EQ(Page().searchText(), u"b");
    EXPECT_TRUE(IsVisible(pages_->searchBar())) << "the pages window shows the bar";
    EXPECT_THAT(Rows(), ElementsAre("Bert", "Berta"));

    // An open edit box takes the typed characters itself, so it is closed here to let the next one
    // reach the page's own text.
    if (EditControlManager::Instance().IsEditing())
        EditControlManager::Instance().EndEdit(true);
    // The text keeps the capital as typed.
    Page().AppendSearchChar(u'E');
    EXPECT_EQ(Page().searchText(), u"bE");
    Page().SetSearchMode(true, u"");
    EXPECT_EQ(Page().searchText(), u"bE") << "an empty text changes nothing while searching";

    Page().LeaveSearchMode();
    EXPECT_FALSE(Page().searchMode());
    EXPECT_THAT(Page().searchText(), IsEmpty());
    EXPECT_FALSE(IsVisible(pages_->searchBar()));
    EXPECT_THAT(Rows(), ElementsAreArray({"?", "Anna", "Bert", "Berta", "Carl"}));

    // The same call as above, but outside a search: here the empty text opens it and lists every
    // contact without the search row.
    Page().SetSearchMode(true, u"");
    EXPECT_TRUE(Page().searchMode()) << "the up key and the search row open it empty";
    EXPECT_THAT(Rows(), ElementsAreArray({"Anna", "Bert", "Berta", "Carl"}));
    Page().Reset();
    EXPECT_FALSE(Page().searchMode()) << "the page shown again leaves the search";
    // Row 0 is the search row again, so row 1 is the first contact.
    EXPECT_EQ(Page().SelectedContact(), Page().ContactOf(1));
}

} // namespace
} // namespace contactspage
