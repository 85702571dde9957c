/*
 * Checks the list of contacts that match what is typed on the dial pad: its sections and hint, the
 * marked part of each row, drawing, pictures, taps and keys, and how it follows changes to the
 * contacts. A test loads people, sets the search fields or flags it needs and then types, because
 * the list takes up new settings when it is next rebuilt. Expected lists are written as texts,
 * with "#2" for the header of section 2 and a contact's name for a row. Contacts belong to the
 * database's map; tests and the list share plain pointers to them, so a changed or removed record
 * is announced through ContactsListener.
 */
#include "screens/phone/dialpad/DialMatchTest.h"

#include "app/SettingsFlags.h"
#include "data/ContactsListener.h"
#include "image/Image.h"
#include "platform/device/TelephonyService.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactsPage.h"
#include "ui/PicturePool.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mainpages {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Typed 266 finds "amo" and "ann" in names, "con" in a company, "ann" in an
// e-mail address and the number 266...
const std::vector<Person> kPeople = {
    {.id = -1, .name = u"Anna Bell", .mobile = u"2661234567"},
    {.id = -2, .name = u"Carl Dunn", .company = u"Congo Ltd", .mobile = u"0407654321"},
    {.id = -3, .name = u"Eve Stone", .mobile = u"0409999999", .email = u"Bob@Annex.org"},
    {.id = -4, .name = u"Amos Boone", .mobile = u"0301234567"},
};

using DialMatchListTest = DialMatchTest;

// A contact has a row in each section where it matches, so Anna Bell, found by name and by number,
// counts twice.
TEST_F(DialMatchListTest, SectionsFollowTheSearchFieldsOrderAndOnlyEnabledFieldsAreSearched)
{
    struct Case {
        const char* name;
        // Each field is one bit, and the sections are numbered by the bit's place: 1 is section 1,
        // 2 is section 2, 4 is section 3 and 8 is section 4. The fields {1, 4, 2} therefore list
        // the sections as #1, #3, #2.
        std::vector<DWORD> fields;
        std::vector<std::string> items;
        std::vector<std::u16string> titles;
        std::u16string hint;
    };
    const Case cases[] = {
        {.name = "the default fields: names, companies, numbers",
         .fields = {1, 4, 2},
         .items = {"#1", "Amos Boone", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"},
         .titles = {u"Names (2)", u"Companies (1)", u"Numbers (1)"},
         .hint = u"266  AMO  ANN  CON"},
        {.name = "numbers, internet and names; companies not searched",
         .fields = {2, 8, 1},
         .items = {"#2", "Anna Bell", "#4", "Eve Stone", "#1", "Amos Boone", "Anna Bell"},
         .titles = {u"Numbers (1)", u"Internet (1)", u"Names (2)"},
         .hint = u"266  AMO  ANN"},
    };
    LoadOnly(kPeople);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set while nothing is typed; typing the number then rebuilds the list with the new
        // fields.
        SetFields(c.fields);
        dialPad().SetNumber(u"266");
        EXPECT_THAT(Items(), ElementsAreArray(c.items));
        // Counts rows without headers: two names, a company and a number in the first case, and a
        // number, an e-mail address and two names in the second.
        EXPECT_EQ(List().matchCount(), 4u);
        std::vector<std::u16string> titles;
        // An item without a contact is a header, so the titles are gathered in the order shown.
        for (int i = 0; i < List().itemCount(); ++i)
            if (!List().ContactOf(i))
                titles.push_back(List().SectionTitle(i));
        EXPECT_THAT(titles, ElementsAreArray(c.titles));
        EXPECT_EQ(List().SectionTitle(1), c.titles[0]) << "a row takes its header's title";
        EXPECT_EQ(dialPad().hint(), c.hint);
        dialPad().SetNumber(u"");
    }
}

TEST_F(DialMatchListTest, TheHintTakesTheMatchedWordsAndTheTypedDigitsWithinItsLimits)
{
    struct Case {
        const char* name;
        std::vector<Person> people;
        std::u16string typed;
        // Stays true in the cases that do not set it. It matters for contacts with a positive id,
        // the SIM ones.
        bool simShown = true;
        std::vector<std::string> items;
        std::u16string hint;
    };
    // The hint starts with typed digits that were found as such and goes on with the words the
    // letters spell. Key 2 has three letters, so "2", "A" and "B" fill the hint and Cleo's "C" is
    // left out although Cleo is listed.
    const Case cases[] = {
        {.name = "nothing typed: nothing listed and no hint", .people = kPeople, .typed = u""},
        {.name = "one key: at most as many words as it has letters",
         .people = {{.id = -1, .name = u"Alma"},
                    {.id = -2, .name = u"Bert"},
                    {.id = -3, .name = u"Cleo"},
                    {.id = -4, .name = u"2Pac"}},
         .typed = u"2",
         .items = {"#1", "2Pac", "Alma", "Bert", "Cleo"},
         .hint = u"2  A  B"},
        {.name = "six words: five and dots",
         .people = {{.id = -1, .name = u"Amy"},
                    {.id = -2, .name = u"Anna"},
                    {.id = -3, .name = u"Aoife"},
                    {.id = -4, .name = u"Bob"},
                    {.id = -5, .name = u"Cnut"},
                    {.id = -6, .name = u"Cora"}},
         .typed = u"26",
         .items = {"#1", "Amy", "Anna", "Aoife", "Bob", "Cnut", "Cora"},
         .hint = u"AM  AN  AO  BO  CN  ..."},
        {.name = "a hint that is the typed text is not shown",
         .people = {{.id = -1, .name = u"Dora", .mobile = u"0301234567"}},
         .typed = u"0301",
         .items = {"#2", "Dora"},
         .hint = u""},
        {.name = "a SIM contact found by number, not listed: its digits join the hint",
         .people = {{.id = -1, .name = u"Alma"}, {.id = 3, .name = u"Zed", .mobile = u"2345678"}},
         .typed = u"2",
         .simShown = false,
         .items = {"#1", "Alma"},
         .hint = u"2  A"},
        {.name = "the same SIM contact listed",
         .people = {{.id = -1, .name = u"Alma"}, {.id = 3, .name = u"Zed", .mobile = u"2345678"}},
         .typed = u"2",
         .items = {"#1", "Alma", "#2", "Zed"},
         .hint = u"2  A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the people are loaded and the number typed, so the list built for this case
        // already follows it.
        AppSettings::Instance().SetFlag(SettingsFlag::SimContacts, c.simShown);
        LoadOnly(c.people);
        dialPad().SetNumber(c.typed);
        EXPECT_THAT(Items(), ElementsAreArray(c.items));
        EXPECT_EQ(dialPad().hint(), c.hint);
        if (c.items.empty()) {
            // Asking for a list without items does not show it, so it stays hidden.
            dialPad().ShowList(true);
            EXPECT_EQ(List().visibility(), Visibility::Hidden);
        }
        dialPad().SetNumber(u"");
    }
}

TEST_F(DialMatchListTest, AContactFoundByNameAndNumberIsListedTwiceAndSelectedOnItsLastRow)
{
    LoadOnly(kPeople);
    ContactRecord* anna = ContactsDatabase::Contacts().at(-1).get();
    dialPad().SetNumber(u"266");
    ASSERT_THAT(Items(), ElementsAre("#1", "Amos Boone", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"));
    // Names the contact to select, with no call beside it. Anna has rows 2 and 6, and the later
    // one is chosen.
    EXPECT_TRUE(List().Rebuild(anna, nullptr));
    EXPECT_EQ(List().selectedIndex(), 6);
    ContactRecord* selected = nullptr;
    const CallLogEntry* entry = nullptr;
    List().GetSelectedMatch(selected, entry);
    EXPECT_EQ(selected, anna);
    EXPECT_EQ(entry, nullptr) << "no row holds a call";
}

TEST_F(DialMatchListTest, EachSectionMarksTheMatchOnItsOwnLineAndNeverPastIt)
{
    // The pattern lays out a ten-digit number, so 2661234567 shows as 266 123-4567. Typed 2661
    // then marks "266 1", five characters with the space, which gives the range 0 to 5.
    PhoneNumber::SetPatterns({u"xxx xxx-xxxx"});
    LoadOnly({
        {.id = -1, .name = u"Anna Bell", .mobile = u"2661234567"},
        {.id = -2, .name = u"Carl Dunn", .company = u"Congo Ltd"},
        {.id = -3, .name = u"Eve Stone", .email = u"Bob@Annex.org"},
        {.id = -4, .name = u"Greg Hill", .homeStreet = u"Annenstrasse 5"},
        {.id = -5, .name = u"Ida Fox", .notes = u"Call Anne soon"},
        // Stored with separators, this mobile is found from its fourth
        // character; laid out, it shows as 5551234, shorter than the match.
        {.id = -6, .name = u"Jim Kay", .mobile = u"55-5-1-2-34", .work = u"51234"},
    });
    // Turns on all six fields, so each kind of match gets a section to look in.
    SetFields({1, 2, 4, 8, 16, 32});
    struct Case {
        const char* name;
        std::u16string typed;
        int32_t id;
        int section;
        size_t line;
        std::u16string text;
        size_t start;
        size_t end;
    };
    // In the last case 51234 is found in the stored 55-5-1-2-34 from position 3 to 11, separators
    // included. The shown 5551234 has seven characters, so the end is cut from 11 to 7.
    const Case cases[] = {
        {"a name", u"266", -1, 1, 0, u"Anna Bell", 0, 3},
        {"a phone, as it is laid out", u"2661", -1, 2, 2, u"266 123-4567", 0, 5},
        {"a company", u"266", -2, 3, 1, u"Congo Ltd", 0, 3},
        {"an e-mail address, as it is stored", u"266", -3, 4, 1, u"Bob@Annex.org", 4, 7},
        {"an address", u"266", -4, 5, 1, u"Annenstrasse 5", 0, 3},
        {"the notes", u"266", -5, 6, 1, u"Call Anne soon", 5, 8},
        {"a phone found only as stored: cut at the line's end", u"51234", -6, 2, 2, u"5551234", 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialPad().SetNumber(c.typed);
        // The section is part of the search, since one contact can have rows in several.
        const int row = RowOf(c.section, ContactsDatabase::Contacts().at(c.id).get());
        ASSERT_GE(row, 0);
        const DialMatchList::RowLines lines = List().LinesOf(row);
        EXPECT_EQ(lines.markedLine, c.line);
        EXPECT_EQ(lines.lines[c.line], c.text);
        EXPECT_EQ(lines.start, c.start);
        EXPECT_EQ(lines.end, c.end);
        dialPad().SetNumber(u"");
    }
    // The cut range is drawn without reading past the line.
    dialPad().SetNumber(u"51234");
    dialPad().ShowList(true);
    // Selecting the row brings it into view, so that the paint below really draws its mark.
    List().SetSelection(RowOf(2, ContactsDatabase::Contacts().at(-6).get()), ListControl::Search::Forward,
                        ListControl::HeaderPull::On);
    Paint();
}

TEST_F(DialMatchListTest, TheSelectedRowShowsTheDetailsMarkAndItsMatchAndTheHeaderStaysPinned)
{
    LoadOnly(kPeople);
    dialPad().SetNumber(u"266");
    dialPad().ShowList(true);
    ASSERT_EQ(List().visibility(), Visibility::Shown);
    // Row 2 is Anna Bell and row 1, Amos Boone, stays unselected beside it, so both looks can be
    // compared in one paint.
    List().SetSelection(2, ListControl::Search::Forward, ListControl::HeaderPull::On);
    Paint();
    const RECT list = List().ScreenRect();
    const auto rowHas = [&](int index, uint16_t colour, int left, int right) {
        const ListItem& item = List().items()[size_t(index)];
        // An item's top is measured in the list's content; the scroll offset and the list's own
        // place turn it into a screen row.
        const int top = list.top + item.top - List().scrollOffset();
        for (int y = top; y < top + item.height; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) == colour)
                    return true;
        return false;
    };
    const uint16_t mark = TestSkinPixel565(SkinImageId::RowDetailsMark);
    EXPECT_TRUE(rowHas(2, mark, list.right - kMarkWidth, list.right)) << "the selected row";
    EXPECT_FALSE(rowHas(1, mark, list.right - kMarkWidth, list.right));
    // The selected row marks its match in the colour set that follows the ordinary one.
    const uint16_t selectedMatch = TestSkinColorSet(ColorSetId::SearchMatchBackground + 1)[0].To565();
    const uint16_t match = TestSkinColorSet(ColorSetId::SearchMatchBackground)[0].To565();
    EXPECT_TRUE(rowHas(2, selectedMatch, list.left, list.right));
    EXPECT_TRUE(rowHas(1, match, list.left, list.right));

    const uint16_t header = TestSkinPixel565(SkinImageId::GroupHeader);
    // Shows first that the header's colour does not reach this far down, so finding it after the
    // scroll means something.
    EXPECT_NE(At(list.left, list.top + kSectionHeight + 2), header) << "a row under the first header";
    // Scrolls by more than the header's height. The header would be out of sight if it moved with
    // the rows, so its colour at the top can come only from pinning.
    List().SetScrollOffset(kSectionHeight + 2, ListControl::Overscroll::Denied);
    Paint();
    EXPECT_EQ(At(list.left, list.top + 2), header) << "the first section's header pinned";
}

TEST_F(DialMatchListTest, EveryRowOfAContactWithAPictureShowsItAndOtherRowsThePlaceholder)
{
    LoadOnly(kPeople);
    AppSettings::Instance().SetFlag(SettingsFlag::ShowPictures, true);
    ContactRecord* anna = ContactsDatabase::Contacts().at(-1).get();
    ContactRecord* amos = ContactsDatabase::Contacts().at(-4).get();
    // Her picture as the contacts page keeps it, in a colour of its own.
    Image picture;
    // Makes an empty picture of 8 by 8 pixels; the loops then fill it with one colour, so any
    // point inside it will do for the comparison.
    picture.SetData(8, 8, nullptr, false);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            picture.SetPixel(x, y, TestSkinPixel(SkinImageId::DialKeyFirst));
    // Kept under the contact's id, through which both of Anna's rows find the same picture.
    pages_->contactsPage().pictures().SavePicture(anna->id, picture);
    const uint16_t annas = TestSkinPixel565(SkinImageId::DialKeyFirst);

    dialPad().SetNumber(u"266");
    dialPad().ShowList(true);
    const int byName = RowOf(1, anna);
    const int byNumber = RowOf(2, anna);
    const int amosRow = RowOf(1, amos);
    ASSERT_GE(byName, 0);
    ASSERT_GE(byNumber, 0);
    ASSERT_GE(amosRow, 0);
    // The middle of a row's picture square.
    const auto pictureOf = [this](int index) {
        // Five pixels in from the row's left and top edges lies inside the picture. The point
        // moves with the scroll offset, so it is worked out anew after each selection.
        const RECT list = List().ScreenRect();
        const ListItem& item = List().items()[size_t(index)];
        return At(list.left + 5, list.top + item.top - List().scrollOffset() + 5);
    };
    // Each row chosen in turn, so that it is in view, with a row of the
    // other contact beside it.
    const struct {
        const char* name;
        int selected;
        uint16_t picture;
        // A row of the other contact that is looked at in the same paint, or -1 for none.
        int other;
        bool otherIsAnnas;
    } cases[] = {
        {"Amos's, without a picture", amosRow, TestSkinPixel565(SkinImageId::PictureSelected), byName, true},
        {"Anna's by her name", byName, annas, amosRow, false},
        {"Anna's by her number", byNumber, annas, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List().SetSelection(c.selected, ListControl::Search::Forward, ListControl::HeaderPull::On);
        Paint();
        EXPECT_EQ(pictureOf(c.selected), c.picture);
        if (c.other >= 0) {
            // Asks just whether the row shows Anna's colour. The placeholder of a row that is not
            // selected has its own look, so its exact colour is not compared.
            EXPECT_EQ(pictureOf(c.other) == annas, c.otherIsAnnas) << "a row not chosen";
        }
    }
}

// The list shown with the rows of kPeople typed as 266.
class DialMatchTapsTest : public DialMatchTest {
protected:
    void SetUp() override
    {
        // The pad has to be set up before people can be loaded into it. The pass at the end lets
        // the shown list settle before a test taps on it.
        DialMatchTest::SetUp();
        LoadOnly(kPeople);
        dialPad().SetNumber(u"266");
        dialPad().ShowList(true);
        Pass();
    }
    // Null when the page on top is of another kind, which is how a test sees that no details were
    // opened.
    ContactDetailsWindow* Details() const { return dynamic_cast<ContactDetailsWindow*>(phone_->topPage()); }
};

TEST_F(DialMatchTapsTest, ATapSelectsAndATapOnTheSelectedRowDialsOrOpensTheDetails)
{
    ASSERT_EQ(List().selectedIndex(), 1);
    // False aims at the row's text, which dials, and true at its details mark. Row 1 is selected
    // at the start, so this tap on row 2 just moves the selection.
    Tap(RowPoint(2, false));
    EXPECT_EQ(List().selectedIndex(), 2);
    EXPECT_TRUE(Dialled().empty()) << "the first tap only selects";

    Tap(RowPoint(2, false));
    EXPECT_THAT(Dialled(), ElementsAre(u"2661234567"));
    EXPECT_EQ(dialPad().contact(), ContactsDatabase::Contacts().at(-1).get()) << "the field shows the row";
    EXPECT_EQ(PictureListScreen::tapPart(), PictureListScreen::TapPart::Text) << "still highlighted";
    // The tapped part stays highlighted for this long; one more pass then takes the highlight
    // away.
    Pass(PictureListScreen::kHighlightMs);
    Pass();
    EXPECT_EQ(PictureListScreen::tapPart(), PictureListScreen::TapPart::None);
    EXPECT_EQ(Details(), nullptr);

    // Row 2 is still selected from the taps before, so a single tap on its mark is enough to open
    // the details.
    Tap(RowPoint(2, true));
    ContactDetailsWindow* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->contact(), ContactsDatabase::Contacts().at(-1).get());
}

TEST_F(DialMatchTapsTest, WithTheDoubleTapSettingOnlyASecondDialTapWithin400MsDials)
{
    AppSettings::Instance().SetFlag(SettingsFlag::DoubleTapActs, true);
    // Row 1 is already selected, so without the setting this tap would dial at once.
    Tap(RowPoint(1, false));
    EXPECT_TRUE(Dialled().empty());
    Pass(PictureListScreen::kDoubleTapMs);
    // Comes a full double-tap time after the first and so counts as a new first tap. The third tap
    // follows it without a pass between them and makes the pair that dials.
    Tap(RowPoint(1, false));
    EXPECT_TRUE(Dialled().empty()) << "too late after the first";
    Tap(RowPoint(1, false));
    EXPECT_THAT(Dialled(), ElementsAre(u"0301234567"));
}

TEST_F(DialMatchTapsTest, TheTalkKeyDialsAndTheRightKeyOpensTheSelectedRow)
{
    // Item 4 is Carl Dunn, below the names and the header of the companies. He was found by
    // company, and his mobile number is the one dialled.
    List().SetSelection(4, ListControl::Search::Forward, ListControl::HeaderPull::On);
    List().MoveSelection(ListControl::SelectionMove::Talk);
    Pass();
    EXPECT_THAT(Dialled(), ElementsAre(u"0407654321"));
    // Waits out the highlight of the talk key's action before the next key is tried.
    Pass(PictureListScreen::kHighlightMs);
    Pass();

    List().MoveSelection(ListControl::SelectionMove::Right);
    Pass();
    ContactDetailsWindow* details = Details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->contact(), ContactsDatabase::Contacts().at(-2).get());
}

TEST_F(DialMatchListTest, TheNameSetFillsOnceLoadedAndFollowsEachContactAtOnce)
{
    ContactRecord* anna = Add(kPeople[0]);
    Add(kPeople[1]);
    // Tells the list that contacts were reloaded although loading is not finished, which must not
    // fill the name set yet.
    ContactsListener::NotifyReloaded();
    EXPECT_TRUE(List().contactsByName().empty()) << "not loaded yet";
    Load();
    EXPECT_EQ(List().contactsByName().size(), 2u);

    dialPad().SetNumber(u"266");
    EXPECT_THAT(Items(), ElementsAre("#1", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"));

    auto record = std::make_unique<ContactRecord>();
    record->id = -9;
    record->fileAs = u"Ann Archer";
    // The map takes over the record, and the returned pointer is used from here on, as the
    // unique_ptr has been moved from.
    ContactRecord* archer = ContactsDatabase::AddToMap(std::move(record));
    ContactsListener::NotifyAdded(*archer);
    EXPECT_THAT(Items(), ElementsAre("#1", "Ann Archer", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"));

    // The new name no longer matches 266, but the mobile number does. The contact leaves the names
    // and stays among the numbers, where its row shows the new name.
    anna->fileAs = u"Zoe Bell";
    anna->changeFlags = kContactNameChanged;
    ContactsListener::NotifyChanged(*anna, kContactNameChanged);
    EXPECT_THAT(Items(), ElementsAre("#1", "Ann Archer", "#3", "Carl Dunn", "#2", "Zoe Bell"));

    // The returned pointer keeps the record alive while the listeners are told. With it gone the
    // names section has no row left, and its header goes too.
    std::unique_ptr<ContactRecord> gone = ContactsDatabase::RemoveFromMap(-9);
    ContactsListener::NotifyDeleted(*gone);
    EXPECT_THAT(Items(), ElementsAre("#3", "Carl Dunn", "#2", "Zoe Bell"));
    // One contact came and went, and a renamed one is still a single entry, so the set is back at
    // two.
    EXPECT_EQ(List().contactsByName().size(), 2u);
}

// The pad and its list both rebuild the list on a change: whichever hears
// first, the row the pad shows stays the one selected.
TEST_F(DialMatchListTest, TheSelectedMatchStaysSelectedInThePadAndTheListWhenOtherContactsChange)
{
    LoadOnly(kPeople);
    // These pointers stay good throughout, since neither contact is removed from the map.
    ContactRecord* carl = ContactsDatabase::Contacts().at(-2).get();
    ContactRecord* amos = ContactsDatabase::Contacts().at(-4).get();
    dialPad().SetNumber(u"266");
    ASSERT_THAT(Items(), ElementsAre("#1", "Amos Boone", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"));
    // The selection is set in the list and in the pad, as each keeps its own and both are checked
    // after the changes.
    List().SetSelection(RowOf(3, carl), ListControl::Search::Forward, ListControl::HeaderPull::On);
    dialPad().SelectMatch(carl, nullptr, DialPadScreen::Relayout::No);
    ASSERT_EQ(dialPad().contact(), carl);

    // The cases build on each other: the second starts from the list the first one left, so Ann
    // Archer is still in it.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {.name = "a contact listed above it comes",
         .change =
             [] {
                 auto record = std::make_unique<ContactRecord>();
                 record->id = -9;
                 record->fileAs = u"Ann Archer";
                 ContactsListener::NotifyAdded(*ContactsDatabase::AddToMap(std::move(record)));
             },
         .items = {"#1", "Amos Boone", "Ann Archer", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"}},
        {.name = "a contact listed above it is renamed out of the list",
         .change =
             [&] {
                 // Neither word of the new name matches 266 and the number does not either, so
                 // Amos drops out of the list altogether.
                 amos->fileAs = u"Zeno Hale";
                 amos->lastName = u"Zeno Hale";
                 amos->changeFlags = kContactNameChanged;
                 ContactsListener::NotifyChanged(*amos, kContactNameChanged);
             },
         .items = {"#1", "Ann Archer", "Anna Bell", "#3", "Carl Dunn", "#2", "Anna Bell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ASSERT_THAT(Items(), ElementsAreArray(c.items));
        EXPECT_EQ(dialPad().contact(), carl);
        // Carl's row moves from item 4 to 5 in the first case and back to 4 in the second, so
        // keeping the index alone would select another item. The contact is compared for that
        // reason.
        ContactRecord* selected = nullptr;
        const CallLogEntry* entry = nullptr;
        List().GetSelectedMatch(selected, entry);
        EXPECT_EQ(selected, carl);
    }
}

} // namespace
} // namespace mainpages
