/*
 * Checks a letter index strip from three sides: which letters it shows for the room it has, what a
 * finger on it reports, and what it draws. The fixture loads a skin with known image heights,
 * measures one letter in the index font, and from these sizes the bar so that a chosen number of
 * cells fits. Tests then call SetEntries, read the shown flags and cells back from the bar, and
 * drive it with touch points worked out from those cells. The listener turns callbacks into
 * strings, so one comparison checks both the calls and their order. A bar must be placed before
 * SetEntries, since its height decides which letters are shown.
 */
#include "ui/IndexBar.h"

#include "GestureTest.h"
#include "ui/TextDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These heights go both into the test skin and into the sums of PlaceFor and the cell checks, so
// the two must change together.
constexpr int kBarWidth = 30;
constexpr int kTopHeight = 10;
constexpr int kBottomHeight = 8;
constexpr int kHighlightMiddleHeight = 2;
// Cells are relative to the bar while touch points are not, so every touch point has this origin
// added.
constexpr POINT kBarOrigin{400, 40};

// Keeps callbacks as text in the order they arrive. Tests that care only about later events clear
// the list first.
class IndexBarRecorder : public IndexBarListener {
public:
    std::vector<std::string> events;
    void OnHold() override { events.push_back("hold"); }
    void OnPressChanged(bool pressed, uint32_t) override { events.push_back(pressed ? "press" : "release"); }
    void OnJump(int target, char16_t previous) override
    {
        // A previous letter of 0 means that nothing was reported before in this press, and the
        // suffix is left out: a first jump to D gives "jump 30", a following one to H "jump 70
        // from D". The narrowing to char suits the plain letters used here.
        events.push_back("jump " + std::to_string(target) +
                         (previous ? std::string(" from ") + char(previous) : ""));
    }
};

// Letters A to Z of equal weight, letter i starting at list position 10 i.
std::vector<IndexEntry> Alphabet(uint32_t weight = 1)
{
    // The default weight of 1 makes every letter equal, so which ones are shown then depends on
    // their place in the alphabet. D is entry 3 and has target 30.
    std::vector<IndexEntry> entries;
    for (int i = 0; i < 26; ++i)
        entries.push_back({.weight = weight, .target = 10 * i, .letter = char16_t(u'A' + i)});
    return entries;
}

std::u16string ShownLetters(const IndexBar& bar)
{
    // Hidden letters stay in entries() with shown unset, so the result is a subset in list order,
    // not in the order in which letters won their place.
    std::u16string letters;
    for (const IndexEntry& entry : bar.entries())
        if (entry.shown)
            letters += entry.letter;
    return letters;
}

// Puts one bar under the root element, which owns it; bar_ is a plain pointer for the tests. The
// bar has no rectangle until a test gives it one.
class IndexBarTest : public GestureTest {
protected:
    void SetUp() override
    {
        GestureTest::SetUp();
        // Images not named here are 4 pixels high. The ends and the middle of the highlight get
        // heights of their own, because they are what the bar's room is counted from.
        UseSkin({.imageSize = {.width = kBarWidth, .height = 4},
                 .sizes = {{SkinImageId::IndexStripFirst, {.width = kBarWidth, .height = kTopHeight}},
                           {SkinImageId::IndexStripFirst + 2, {.width = kBarWidth, .height = kBottomHeight}},
                           {SkinImageId::IndexStripFirst + 4,
                            {.width = kBarWidth, .height = kHighlightMiddleHeight}}}});
        // The height of a letter depends on the font in use, so it is measured rather than written
        // down, and every size built on it follows.
        RECT measured{0, 0, 0, 0};
        ASSERT_TRUE(MeasureText(SkinElement::MeasuringDC(), settings().GetFont(FontSlot::IndexLetter), u"X",
                                measured, 0));
        letterHeight_ = int(measured.bottom - measured.top);
        ASSERT_GT(letterHeight_, 0);
        bar_ = root_->AddChild(std::make_unique<IndexBar>(settings(), &listener_, 5));
    }
    // A bar with room for count cells.
    void PlaceFor(int count)
    {
        // A cell needs a letter's height plus the middle of the highlight. With letters 20 pixels
        // high, seven cells need 10 + 8 + 7 * 22 = 172 pixels.
        const int height = kTopHeight + kBottomHeight + count * (kHighlightMiddleHeight + letterHeight_);
        bar_->SetRect({kBarOrigin.x, kBarOrigin.y, kBarOrigin.x + kBarWidth, kBarOrigin.y + height});
    }
    // Finds an entry by its distance from A, so the list last set must start at A and have no gaps
    // up to the letter asked for.
    const IndexEntry& Entry(char16_t letter) const { return bar_->entries()[size_t(letter - u'A')]; }
    // A point of a letter's cell, at the given share of its height.
    POINT InCell(char16_t letter, double share = 0.5) const
    {
        // The bottom of a cell is exclusive, so the share is taken of the height less one: in a
        // cell from 10 to 30 a share of 1.0 gives row 29, still inside it.
        const RECT& cell = Entry(letter).cell;
        return {kBarOrigin.x + kBarWidth / 2,
                kBarOrigin.y + cell.top + int(share * double(cell.bottom - cell.top - 1))};
    }

    int letterHeight_ = 0;
    IndexBarRecorder listener_;
    IndexBar* bar_ = nullptr;
};

// The order of choice is A, then entries 3, 7, 11 and so on (D, H, L, P, T, X), then entries 1, 5,
// 9 (B, F, J). Room for ten therefore takes the first seven letters and the first three of the
// next group.
TEST_F(IndexBarTest, EqualWeightsShowTheFirstLetterThenEveryFourthThenEverySecond)
{
    const struct {
        const char* name;
        int room;
        std::u16string shown;
    } cases[] = {
        {.name = "room for one", .room = 1, .shown = u"A"},
        {.name = "room for seven", .room = 7, .shown = u"ADHLPTX"},
        {.name = "room for ten: the second-place letters follow in order",
         .room = 10,
         .shown = u"ABDFHJLPTX"},
        {.name = "room for all", .room = 40, .shown = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceFor(c.room);
        bar_->SetEntries(Alphabet());
        EXPECT_EQ(ShownLetters(*bar_), c.shown);
    }
}

// The cells must leave neither gap nor overlap: each starts where the last one ended, the first
// below the top end and the last touching the bottom end.
TEST_F(IndexBarTest, TheCellsFillTheRoomBetweenTheEndsInOrder)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    int previousBottom = kTopHeight;
    for (const char16_t letter : std::u16string(u"ADHLPTX")) {
        SCOPED_TRACE(char(letter));
        const RECT& cell = Entry(letter).cell;
        EXPECT_EQ(cell.top, previousBottom);
        EXPECT_GE(cell.bottom - cell.top, letterHeight_);
        EXPECT_EQ(cell.right, kBarWidth);
        previousBottom = cell.bottom;
    }
    EXPECT_EQ(previousBottom, bar_->height() - kBottomHeight);
}

// Two letters in room for seven do not stretch; the space below them stays empty. The full height
// is copied to a number first, because the second SetEntries replaces the entries it was read
// from.
TEST_F(IndexBarTest, AFewLettersKeepTheHeightOfACellInAFullBar)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    const int fullCell = int(Entry(u'A').cell.bottom - Entry(u'A').cell.top);

    bar_->SetEntries({{.target = 0, .letter = u'A'}, {.target = 10, .letter = u'B'}});
    EXPECT_EQ(ShownLetters(*bar_), u"AB");
    EXPECT_EQ(Entry(u'A').cell.top, kTopHeight);
    EXPECT_EQ(Entry(u'A').cell.bottom - Entry(u'A').cell.top, fullCell);
    EXPECT_EQ(Entry(u'B').cell.top, Entry(u'A').cell.bottom);
    EXPECT_EQ(Entry(u'B').cell.bottom - Entry(u'B').cell.top, fullCell);
}

// Room for three goes to A, F and J: the two heaviest letters follow the first one, although A
// weighs just 1. A is also highlighted before any call to SetCurrent.
TEST_F(IndexBarTest, TheFirstLetterIsShownWhateverTheWeightsOfTheOthers)
{
    PlaceFor(3);
    std::vector<IndexEntry> entries = Alphabet();
    entries[5].weight = 5000;
    entries[9].weight = 4000;
    bar_->SetEntries(entries);
    EXPECT_EQ(ShownLetters(*bar_), u"AFJ");
    EXPECT_EQ(bar_->highlighted(), u'A');
}

// Position 100 belongs to K, which is hidden between H and L, so the highlight falls back to H.
// Positions outside the list clamp to the first or last shown letter.
TEST_F(IndexBarTest, TheCurrentPositionHighlightsTheShownLetterAtOrBeforeItsLetter)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    const struct {
        const char* name;
        int position;
        char16_t highlighted;
    } cases[] = {
        {.name = "a shown letter", .position = 70, .highlighted = u'H'},
        {.name = "inside a shown letter's range", .position = 79, .highlighted = u'H'},
        {.name = "a hidden letter: the shown one before it", .position = 100, .highlighted = u'H'},
        {.name = "before the first target: the first letter", .position = -5, .highlighted = u'A'},
        {.name = "beyond the last", .position = 9999, .highlighted = u'X'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar_->SetCurrent(c.position);
        EXPECT_EQ(bar_->highlighted(), c.highlighted);
    }
}

// Moves within one cell must stay silent, so the second points in D and in H add no event, and
// neither does the release.
TEST_F(IndexBarTest, ATapJumpsToShownLettersOnlyReportingEachNewLetterOnce)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    Down(InCell(u'D'));
    MoveTo(InCell(u'D', 0.9));
    MoveTo(InCell(u'H'));
    MoveTo(InCell(u'H', 0.2));
    Up(InCell(u'H', 0.2));
    Pass();
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"press", "jump 30", "jump 70 from D", "release"}));
}

// The cell is shared evenly by its four letters. A third of the way down is 4 / 3, inside the
// second part, which is E; two thirds gives F, and the last row G. Repeating the last point
// reports nothing more. Before the hold, the same cell stands for D alone.
TEST_F(IndexBarTest, AHoldReachesTheHiddenLettersByTheFingersPlaceInTheCell)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    Down(InCell(u'D', 0.0));
    Passes(25);
    // D's cell holds D and the hidden E, F and G after it.
    MoveTo(InCell(u'D', 1.0 / 3));
    MoveTo(InCell(u'D', 2.0 / 3));
    MoveTo(InCell(u'D', 1.0));
    MoveTo(InCell(u'D', 1.0));
    Up(InCell(u'D', 1.0));
    Pass();
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"press", "jump 30", "hold", "jump 40 from D",
                                                          "jump 50 from E", "jump 60 from F", "release"}));
}

// A press refers to the entries it began on, so replacing them, even by equal ones, reports the
// release at once, without waiting for the finger to lift.
TEST_F(IndexBarTest, NewEntriesEndAPressInProgress)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    Down(InCell(u'A'));
    listener_.events.clear();
    bar_->SetEntries(Alphabet());
    EXPECT_EQ(listener_.events, std::vector<std::string>{"release"});
    EXPECT_FALSE(bar_->pressed());
}

// Row 2 lies in the top end, row 30 in the middle, and the second row from the foot in the bottom
// end. The press and release are still reported, without a jump between them.
TEST_F(IndexBarTest, WithoutEntriesTheStripIsDrawnAndTapsJumpNowhere)
{
    PlaceFor(7);
    bar_->SetEntries({});
    const auto target = MakeSurface(480, 400, 0x0841);
    bar_->Draw(*target, 0, 0);
    EXPECT_EQ(At(*target, 5, 2), TestSkinPixel565(SkinImageId::IndexStripFirst));
    EXPECT_EQ(At(*target, 5, 30), TestSkinPixel565(SkinImageId::IndexStripFirst + 1));
    EXPECT_EQ(At(*target, 5, bar_->height() - 2), TestSkinPixel565(SkinImageId::IndexStripFirst + 2));
    Down({kBarOrigin.x + 5, kBarOrigin.y + 30});
    Up({kBarOrigin.x + 5, kBarOrigin.y + 30});
    Pass();
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(bar_->highlighted(), 0);
}

// The strip's see-through parts show the page's background, whatever the
// bar's new surface held.
TEST_F(IndexBarTest, TheStripsSeeThroughPartsShowThePageBackground)
{
    const uint32_t middle = SkinImageId::IndexStripFirst + 1;
    UseSkin({.imageSize = {.width = kBarWidth, .height = 4},
             .sizes = {{SkinImageId::IndexStripFirst, {.width = kBarWidth, .height = kTopHeight}},
                       {SkinImageId::IndexStripFirst + 2, {.width = kBarWidth, .height = kBottomHeight}}},
             .withAlpha = {middle}});
    // The bar was created under the skin of SetUp, so it is told that the style has changed.
    bar_->Notify(NotifyCode::StyleChanged);
    PlaceFor(7);
    bar_->SetEntries({});
    const auto target = MakeSurface(480, 400);
    bar_->Draw(*target, 0, 0);

    // The expected colour is built the same way, background first and strip image over it, so the
    // test needs no blending sum of its own.
    const auto reference = MakeSurface(kBarWidth, 4);
    reference->FillRect(0, 0, kBarWidth, 4, *SkinElement::skin()->GetColor(SkinColorId::PageBackground));
    SkinElement::skin()->GetImage(middle)->Draw(*reference, 0, 0);
    EXPECT_EQ(At(*target, 5, 30), At(*reference, 5, 1));
}

// Column 1 is sampled because it lies at the edge, away from the letter in the middle of the cell.
TEST_F(IndexBarTest, APartialRedrawRepaintsOnlyTheCellsWhoseHighlightChanged)
{
    PlaceFor(7);
    bar_->SetEntries(Alphabet());
    const auto target = MakeSurface(480, 400);
    bar_->Draw(*target, 0, 0);
    const uint16_t highlight = TestSkinPixel565(SkinImageId::IndexStripFirst + 4);
    const uint16_t strip = TestSkinPixel565(SkinImageId::IndexStripFirst + 1);
    const auto middleOf = [&](char16_t letter) {
        return (Entry(letter).cell.top + Entry(letter).cell.bottom) / 2;
    };
    EXPECT_EQ(At(*target, 1, middleOf(u'A')), highlight);
    EXPECT_EQ(At(*target, 1, middleOf(u'H')), strip);

    // Paint over the whole bar: what the next draw leaves alone keeps it.
    constexpr SkinColor kMark{.red = 255, .green = 0, .blue = 0};
    // Position 75 lies in H's range of 70 to 79, which moves the highlight from A to H.
    bar_->SetCurrent(75);
    target->FillRect(0, 0, 480, 400, kMark);
    const auto marked = MakeSurface(1, 1);
    marked->FillRect(0, 0, 1, 1, kMark);
    const uint16_t mark = At(*marked, 0, 0);
    bar_->Draw(*target, 0, 0);
    EXPECT_EQ(At(*target, 1, middleOf(u'A')), strip) << "the old highlight";
    EXPECT_EQ(At(*target, 1, middleOf(u'H')), highlight) << "the new one";
    EXPECT_EQ(At(*target, 1, middleOf(u'D')), strip) << "the bar's own surface keeps the rest";
    EXPECT_EQ(At(*target, kBarWidth + 1, middleOf(u'D')), mark) << "nothing beyond the bar";
}

// Three pixels hold neither the two ends, 18 pixels together, nor a single letter without them.
// The 30 passes keep the finger down long enough for a hold, and the closing Draw checks nothing
// but that it gets through.
TEST_F(IndexBarTest, TinyBarsAndBarsWithoutImagesShowNoLettersAndIgnoreTheFinger)
{
    const struct {
        const char* name;
        bool images;
        int height;
    } cases[] = {
        {.name = "three pixels high", .images = true, .height = 3},
        {.name = "no height", .images = true, .height = 0},
        {.name = "no images, three pixels high", .images = false, .height = 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.images) {
            std::set<uint32_t> missing;
            for (uint32_t part = 0; part < 6; ++part)
                missing.insert(SkinImageId::IndexStripFirst + part);
            UseSkin({.missing = missing}, u"Bare");
        }
        bar_->SetRect({kBarOrigin.x, kBarOrigin.y, kBarOrigin.x + kBarWidth, kBarOrigin.y + c.height});
        bar_->SetEntries(Alphabet());
        EXPECT_EQ(ShownLetters(*bar_), u"");
        bar_->SetCurrent(55);
        EXPECT_EQ(bar_->highlighted(), 0);
        Down({kBarOrigin.x + 2, kBarOrigin.y + 1});
        Passes(30);
        Up({kBarOrigin.x + 2, kBarOrigin.y + 1});
        Pass();
        const auto target = MakeSurface(100, 100);
        bar_->Draw(*target, 0, 0);
    }
}

// Missing images take no height, so the whole bar is room for letters: four letter heights give
// four cells, filled in the usual order by A, D, H and L.
TEST_F(IndexBarTest, WithoutImagesTheLettersStillGetCellsOfTheirHeight)
{
    std::set<uint32_t> missing;
    for (uint32_t part = 0; part < 6; ++part)
        missing.insert(SkinImageId::IndexStripFirst + part);
    UseSkin({.missing = missing}, u"Bare");
    bar_->SetRect({kBarOrigin.x, kBarOrigin.y, kBarOrigin.x + kBarWidth, kBarOrigin.y + 4 * letterHeight_});
    bar_->SetEntries(Alphabet());
    EXPECT_EQ(ShownLetters(*bar_), u"ADHL");
    Down(InCell(u'H'));
    Up(InCell(u'H'));
    Pass();
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"press", "jump 70", "release"}));
}

} // namespace
