/*
 * Draws the contacts page and checks the texts, their colours and single pixels of the result.
 * Tests add contacts, show the page and then either ask for the lines of one row or draw the whole
 * page onto a surface while a recorder collects the texts. Pixels are compared with the colour the
 * test skin gives each image, which tells which image covers a spot. Settings are changed between
 * drawings to see them take effect.
 */
#include "screens/contacts/ContactsTabTest.h"

#include "app/SettingsFlags.h"
#include "data/PhoneNumber.h"

#include <gmock/gmock.h>

namespace contactstab {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ContactsPageDrawTest : public ContactsTabTest {
protected:
    // The patterns are shared by the whole process, so they are emptied here; otherwise the next
    // test would see its numbers with this test's separators.
    void TearDown() override
    {
        PhoneNumber::SetPatterns({});
        ContactsTabTest::TearDown();
    }

    // Twelve contacts in four letter groups, the search row above them.
    void ShowAlphabet()
    {
        // The names are not in alphabetical order within B and D, so the rows also show that the
        // page sorts them.
        for (const char16_t* name : {u"Anna", u"Arne", u"Axel", u"Ben", u"Bea", u"Bob", u"Carl", u"Cleo",
                                     u"Cora", u"Dan", u"Dora", u"Dirk"})
            AddContact(name, u"0170");
        ShowContacts();
    }
    // The page drawn alone onto a surface of its size, with what it drew.
    std::vector<DrawnText> DrawPage(Surface& target)
    {
        // A surface without a width has not been created yet. Later calls reuse it, so one surface
        // serves a whole test as long as the page keeps its size. EXPECT is used because ASSERT
        // can't return from a function with a result.
        if (!target.width()) {
            EXPECT_TRUE(target.Create(uint32_t(page().width()), uint32_t(page().height())));
        }
        // Wipes what an earlier drawing left, so a pixel read afterwards comes from this one.
        target.FillRect(0, 0, page().width(), page().height(), {});
        page().InvalidateItem(-1);
        // It has to exist before Draw runs, as it records what is drawn during its lifetime.
        const TextRecorder recorder;
        page().Draw(target, 0, 0);
        return recorder.texts();
    }
    // Reads one 16-bit pixel. When the surface can't be locked the result is 0xDEAD instead of a
    // read through a null row.
    static uint16_t Word(const Surface& target, int x, int y)
    {
        const Surface::Pixels pixels = target.Lock();
        return pixels ? pixels.Row(y)[x] : uint16_t(0xDEAD);
    }
    // Joins the texts of one colour in the order they were drawn, with nothing between them. Two
    // headers that both draw an A therefore give AA, which is how the tests count headers.
    static std::u16string TextsIn(const std::vector<DrawnText>& texts, COLORREF colour)
    {
        std::u16string joined;
        for (const DrawnText& text : texts)
            if (text.colour == colour)
                joined += text.text;
        return joined;
    }
};

TEST_F(ContactsPageDrawTest, ARowShowsTheNameTheCompanyByFlag4AndTheDefaultNumberByFlag3WithoutMarks)
{
    AddContact(u"Hannah Stone", u"0170555", [](ContactRecord& record) { record.company = u"Acme Works"; });
    ShowContacts();
    const int row = RowOf(u"Hannah Stone");
    ASSERT_GE(row, 0);
    EXPECT_THAT(Lines(row), ElementsAre(DrawnLine{u"Hannah Stone"}, DrawnLine{u"0170555"}));

    // The page is not loaded again after the flags change, so the lines must follow the flags at
    // the time of drawing. The company was there from the start but not shown.
    AppSettings::Instance().SetFlag(SettingsFlag::ShowCompany, true);
    AppSettings::Instance().SetFlag(SettingsFlag::ShowContactNumber, false);
    EXPECT_THAT(Lines(row), ElementsAre(DrawnLine{u"Hannah Stone"}, DrawnLine{u"Acme Works"}));
}

// What a contact found by the search shows: the match marked in the line
// that holds it, or else the field it was found through in line 2.
TEST_F(ContactsPageDrawTest, TheSearchMarksItsMatchAndAFieldOutsideTheLinesTakesLine2)
{
    struct Case {
        const char* name;
        std::u16string search;
        std::function<void(ContactRecord&)> fill;
        std::vector<DrawnLine> expected;
        std::vector<DWORD> fields = {1, 2, 4, 8, 16, 32, 64};
        bool companyLine = false;
    };
    // The stored 5550123 as the pattern xxx-xx-xx shows it.
    const std::u16string number = u"555-01-23";
    const Case cases[] = {
        {.name = "the name at a word start",
         .search = u"sto",
         .expected = {{u"Hannah Stone", u"Sto"}, {number}}},
        {.name = "digits over the separators of the default number",
         .search = u"5550",
         .expected = {{u"Hannah Stone"}, {number, u"555-0"}}},
        {.name = "the company on its own line",
         .search = u"wor",
         .fill = [](ContactRecord& r) { r.company = u"Acme Works"; },
         .expected = {{u"Hannah Stone"}, {u"Acme Works", u"Wor"}, {number}},
         .companyLine = true},
        {.name = "the company while its line is off",
         .search = u"acm",
         .fill = [](ContactRecord& r) { r.company = u"Acme Works"; },
         .expected = {{u"Hannah Stone"}, {u"Acme Works", u"Acm"}, {number}}},
        {.name = "another phone",
         .search = u"0409",
         .fill = [](ContactRecord& r) { r.SetPhone(1, u"0409876"); },
         .expected = {{u"Hannah Stone"}, {u"040-98-76", u"040-9"}, {number}}},
        {.name = "an e-mail address",
         .search = u"example",
         .fill = [](ContactRecord& r) { r.email2 = u"Hannah@Example.org"; },
         .expected = {{u"Hannah Stone"}, {u"Hannah@Example.org", u"Example"}, {number}}},
        {.name = "a secondary text",
         .search = u"skype",
         .fill = [](ContactRecord& r) { r.secondaryText2 = u"Skype hannah.s"; },
         .expected = {{u"Hannah Stone"}, {u"Skype hannah.s", u"Skype"}, {number}}},
        {.name = "an address over its line break",
         .search = u"leeds",
         .fill =
             [](ContactRecord& r) {
                 // Street and city are separate fields. The expected line joins them with a space,
                 // and the mark lies in the part that came from the city.
                 r.homeStreet = u"12 Harbour Road";
                 r.homeCity = u"Leeds";
             },
         .expected = {{u"Hannah Stone"}, {u"12 Harbour Road Leeds", u"Leeds"}, {number}}},
        {.name = "the notes",
         .search = u"fair",
         .fill = [](ContactRecord& r) { r.notes = u"Met at the fair"; },
         .expected = {{u"Hannah Stone"}, {u"Met at the fair", u"fair"}, {number}}},
        {.name = "a disabled field marks nothing, an enabled one further on takes line 2",
         .search = u"stone",
         .fill = [](ContactRecord& r) { r.notes = u"stone wall"; },
         .expected = {{u"Hannah Stone"}, {u"stone wall", u"stone"}, {number}},
         .fields = {32}},
        {.name = "a match in a shown line keeps line 2 as it is",
         .search = u"han",
         .fill = [](ContactRecord& r) { r.email1 = u"han@example.org"; },
         .expected = {{u"Hannah Stone", u"Han"}, {number}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the contact of the case before, which has the same name and would otherwise be
        // found by RowOf as well.
        ContactsDatabase::Reset();
        PhoneNumber::SetPatterns({u"xxx-xx-xx"});
        // The fill function is empty in the cases that need nothing beyond name and number.
        AddContact(u"Hannah Stone", u"5550123", c.fill);
        EnableFields(c.fields);
        AppSettings::Instance().SetFlag(SettingsFlag::ShowCompany, c.companyLine);
        ShowContacts();
        // The enabled fields and the company flag are in place by now, so the search runs with the
        // settings of this case.
        page().SetSearchMode(true, c.search);
        const int row = RowOf(u"Hannah Stone");
        ASSERT_GE(row, 0) << "the search finds the contact";
        EXPECT_THAT(Lines(row), testing::ElementsAreArray(c.expected));
        page().LeaveSearchMode();
    }
}

TEST_F(ContactsPageDrawTest, AFieldThatNeverMatchesFindsNothing)
{
    AddContact(u"Hannah Stone", u"0170555");
    // Hannah begins with the typed text, so an empty list can only come from the name field being
    // off and 64 matching nothing.
    EnableFields({64});
    ShowContacts();
    page().SetSearchMode(true, u"han");
    EXPECT_THAT(Rows(), IsEmpty());
}

TEST_F(ContactsPageDrawTest, HeaderRowsDrawTheirGroupsLetterAndTheSearchRowItsPrompt)
{
    ShowAlphabet();
    // In this notation ? is the search row and # marks a header with its letter.
    EXPECT_THAT(Rows(), ElementsAre("?", "#A", "Anna", "Arne", "Axel", "#B", "Bea", "Ben", "Bob", "#C",
                                    "Carl", "Cleo", "Cora", "#D", "Dan", "Dirk", "Dora"));
    const std::vector<DrawnText> search = DrawTexts(0);
    ASSERT_EQ(search.size(), 1u);
    EXPECT_EQ(search[0].text, u"Search contacts");
    const SkinColor prompt = TestSkinColor(SkinColorId::SearchRowPromptText);
    EXPECT_EQ(search[0].colour, RGB(prompt.red, prompt.green, prompt.blue));
}

TEST_F(ContactsPageDrawTest, TheTopGroupsHeaderStaysPinnedWhileTheListIsScrolledPastIt)
{
    // A group longer than the page, so that no header of the list itself is
    // in view while it is scrolled inside the group.
    for (const char16_t* name : {u"Abe", u"Ada", u"Alf", u"Alma", u"Amos", u"Ann", u"Arlo", u"Ava", u"Ben"})
        AddContact(name, u"0170");
    ShowContacts();
    // Makes sure that Ben's row starts below the lower edge of the page at the second case's
    // offset, so the list is long enough to be scrolled that far.
    ASSERT_GT(page().items()[size_t(RowOf(u"Ben"))].top,
              page().items()[size_t(RowOf(u"Ada"))].top + 20 + page().height());
    Surface target;
    const COLORREF letterColour = TextColour(ColorSetId::GroupHeaderText);
    // The letters tell how many headers were drawn. At offset 0 the list's own header gives A.
    // Inside the group it is out of view and the pinned one gives A. Half scrolled out, the list
    // still draws its header and the pinned one comes on top, which gives AA.
    const struct {
        const char* name;
        int offset;
        uint16_t topWord;
        std::u16string letters;
    } cases[] = {
        {.name = "the search row at the top pins nothing; the list draws its header",
         .offset = 0,
         .topWord = TestSkinPixel565(SkinImageId::SearchField),
         .letters = u"A"},
        {.name = "scrolled inside the group: its header pinned",
         .offset = page().items()[size_t(RowOf(u"Ada"))].top + 20,
         .topWord = TestSkinPixel565(SkinImageId::GroupHeader),
         .letters = u"A"},
        {.name = "the list's own header half out of view: pinned whole",
         .offset = page().items()[1].top + kGroupHeight / 2,
         .topWord = TestSkinPixel565(SkinImageId::GroupHeader),
         .letters = u"AA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page().SetScrollOffset(c.offset, ListControl::Overscroll::Denied);
        const std::vector<DrawnText> drawn = DrawPage(target);
        EXPECT_EQ(Word(target, 2, 1), c.topWord);
        // The lower sample decides the half-scrolled case: the list's own header reaches just half
        // of kGroupHeight down, so this pixel has the header's colour only if the pinned header
        // covers the full height.
        EXPECT_EQ(Word(target, 2, kGroupHeight - 1), c.topWord);
        EXPECT_EQ(TextsIn(drawn, letterColour), c.letters);
    }
}

TEST_F(ContactsPageDrawTest, TheLetterBubbleShowsWhileTheIndexBarIsHeldOrWithFlag5WhileTheListFlings)
{
    ShowAlphabet();
    Surface target;
    const int centreX = page().width() / 2;
    const int centreY = page().height() / 2;
    const uint16_t bubbleWord = TestSkinPixel565(SkinImageId::IndexLetterBox);
    const COLORREF letterColour = TextColour(ColorSetId::IndexOverlayLetter);

    std::vector<DrawnText> drawn = DrawPage(target);
    EXPECT_NE(Word(target, centreX, centreY), bubbleWord) << "no bubble at rest";

    // Looks the entry up by its letter, so the test doesn't depend on the position of C in the
    // bar.
    const auto cell = std::ranges::find(index().entries(), u'C', &IndexEntry::letter);
    ASSERT_NE(cell, index().entries().end());
    ASSERT_TRUE(cell->shown);
    const RECT bar = index().ScreenRect();
    // The cell's rectangle is relative to the bar, hence the bar's top is added to reach the
    // screen position of the cell's middle.
    const POINT onC{(bar.left + bar.right) / 2, int(bar.top + (cell->cell.top + cell->cell.bottom) / 2)};
    Down(onC);
    // The finger stays down until just after the tap window, so this is a held press and not a
    // tap.
    Pass(IndexBar::kTapWindowMs + 10);
    drawn = DrawPage(target);
    EXPECT_EQ(Word(target, centreX, centreY), bubbleWord);
    EXPECT_EQ(TextsIn(drawn, letterColour), u"C");
    EXPECT_EQ(page().selectedIndex(), RowOf(u"Carl")) << "the list jumped to C";

    Release(onC);
    Pass();
    DrawPage(target);
    EXPECT_NE(Word(target, centreX, centreY), bubbleWord) << "the bubble goes with the finger";

    for (const bool whileScrolling : {false, true}) {
        SCOPED_TRACE(whileScrolling ? "letter while scrolling" : "no letter while scrolling");
        AppSettings::Instance().SetFlag(SettingsFlag::IndexLetterWhileScrolling, whileScrolling);
        // Each round starts at the top, so the fling has the whole list ahead of it.
        page().SetScrollOffset(0, ListControl::Overscroll::Denied);
        page().ScrollBy(page().contentHeight(), ListControl::kFlingMs);
        Pass();
        // The bubble depends on the list still moving. Had it already stopped, the comparison
        // below would say nothing about the flag.
        ASSERT_TRUE(page().IsMoving());
        DrawPage(target);
        // One comparison for both rounds: the bubble must be there with the flag and absent
        // without it.
        EXPECT_EQ(Word(target, centreX, centreY) == bubbleWord, whileScrolling);
        page().StopScroll();
    }
}

} // namespace
} // namespace contactstab
