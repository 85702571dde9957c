/*
 * Plays taps, drags and flings on a scrolling strip and checks that it comes to rest with an entry
 * on its centre line. The fixture hangs the strip under the root element, sends finger events at
 * points within the strip and runs passes until the movement ends. The strip's position is an
 * offset into the laid-out entries, and the entry at that offset lies on the centre line. The
 * test's strip paints entries in distinct colours and notes changes of selection, so both drawing
 * and notification can be compared with the layout.
 */
#include "ui/ScrollWidget.h"

#include "GestureTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Entry i in a colour of its own; the background grey.
SkinColor EntryColour(int index)
{
    // Entry 5 gets red 40 + 120 % 200 = 160 and green 265 % 256 = 9. Blue is 120 against the
    // background's 64, so no entry can pass for background, even in 16 bits.
    return {.red = uint8_t(40 + index * 24 % 200), .green = uint8_t(index * 53 % 256), .blue = 120};
}
constexpr SkinColor kBackgroundColour{.red = 64, .green = 64, .blue = 64};

uint16_t To565(SkinColor colour)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue. The background's 64, 64, 64 becomes
    // 0x4000 | 0x0200 | 0x0008 = 0x4208.
    return uint16_t((colour.red & 0xF8) << 8 | (colour.green & 0xFC) << 3 | colour.blue >> 3);
}

class TestStrip : public ScrollWidget {
public:
    std::vector<std::string> journal;

    void DrawEntry(Surface& surface, int y, int index, int height) override
    {
        // A negative index stands for the background, which is filled from the top whatever y
        // says.
        if (index < 0)
            surface.FillRect(0, 0, width(), height, kBackgroundColour);
        else
            surface.FillRect(0, y, width(), height, EntryColour(index));
    }
    void OnSelectionChanged() override { journal.push_back("selected " + std::to_string(selectedIndex())); }
};

class ScrollWidgetTest : public GestureTest {
protected:
    // The strip's place on the screen: 200 pixels high, its centre line at
    // y = 150.
    static constexpr RECT kStripRect{40, 50, 140, 250};
    static constexpr int kEntrySize = 40;

    void SetUp() override
    {
        GestureTest::SetUp();
        strip_ = root_->AddChild(std::make_unique<TestStrip>());
        strip_->SetRect(kStripRect);
    }

    void Fill(int count, int size = kEntrySize)
    {
        // Entries of equal size make the positions easy to work out: with 40 pixels, entry i
        // covers i x 40 up to i x 40 + 39 and its centre is at i x 40 + 20.
        strip().SetEntries(std::vector<ScrollEntry>(size_t(count), ScrollEntry{.size = size}));
    }
    // A point of the strip, in strip coordinates.
    static POINT OnStrip(int x, int y) { return {kStripRect.left + x, kStripRect.top + y}; }
    // The index must name an existing entry; -1, the answer for no selection, would read outside
    // the vector.
    int CentreOf(int index) const { return strip_->entries()[size_t(index)].centre; }

    // A drag from y0 to y1 at the given pixels a pass, then the release.
    void Swipe(int y0, int y1, int step)
    {
        Down(OnStrip(50, y0));
        int y = y0;
        while (y != y1) {
            // The last step is cut short so that the finger ends exactly on y1: from 190 to 10 by
            // 60 it visits 130, 70 and 10, and from 0 to 190 by 90 it visits 90, 180 and 190.
            y = y1 > y0 ? std::min(y + step, y1) : std::max(y - step, y1);
            MoveTo(OnStrip(50, y));
        }
        Up(OnStrip(50, y1));
    }
    void Tap(int y)
    {
        Down(OnStrip(50, y));
        Up(OnStrip(50, y));
    }
    // Passes until the strip stands still; how many it took, at most limit.
    int Settle(int limit = 1000)
    {
        // A strip already at rest gives 0. The limit as the result means that rest was not seen in
        // time, which is why callers compare with less than.
        for (int pass = 0; pass < limit; ++pass) {
            if (!strip().IsMoving())
                return pass;
            Pass();
        }
        return limit;
    }
    void ExpectAtRestOnAnEntry()
    {
        // This must come first, because CentreOf below would index with -1. A failed ASSERT leaves
        // this helper only; the calling test goes on.
        ASSERT_GE(strip().selectedIndex(), 0);
        EXPECT_FALSE(strip().IsOutOfBounds());
        EXPECT_EQ(strip().position(), CentreOf(strip().selectedIndex()));
    }

    TestStrip& strip() { return *strip_; }
    // The root owns the strip, so this pointer holds only while the root keeps its child.
    TestStrip* strip_ = nullptr;
};

TEST_F(ScrollWidgetTest, AnEmptyStripSelectsNothingAtPositionZeroWhateverTheFingerDoes)
{
    strip().SetSelection(3, 400);
    EXPECT_EQ(strip().selectedIndex(), -1);
    EXPECT_EQ(strip().position(), 0);
    Tap(160);
    Swipe(180, 20, 30);
    EXPECT_LT(Settle(), 1000);
    EXPECT_EQ(strip().selectedIndex(), -1);
    EXPECT_EQ(strip().position(), 0);
    EXPECT_EQ(strip().EntryAt(0), -1);
}

TEST_F(ScrollWidgetTest, LayoutCentresEachEntryInItsExtentAndSelectionClampsToTheEntries)
{
    // The entries cover 0 to 39, 40 to 64 and 65 to 124. The second centre is 40 + 25 / 2 = 52,
    // rounded down; offset 65 already belongs to the third entry, and 125, the total length, to
    // none.
    strip().SetEntries({{.size = 40}, {.size = 25}, {.size = 60}});
    EXPECT_EQ(CentreOf(0), 20);
    EXPECT_EQ(CentreOf(1), 52);
    EXPECT_EQ(CentreOf(2), 95);
    EXPECT_EQ(strip().totalLength(), 125);
    EXPECT_EQ(strip().EntryAt(64), 1);
    EXPECT_EQ(strip().EntryAt(65), 2);
    EXPECT_EQ(strip().EntryAt(125), -1);
    strip().SetSelection(7, 0);
    EXPECT_EQ(strip().selectedIndex(), 2);
    EXPECT_EQ(strip().position(), 95);
    strip().SetSelection(-4, 0);
    EXPECT_EQ(strip().selectedIndex(), 0);
}

TEST_F(ScrollWidgetTest, ATapTwoEntriesBelowTheCentreBringsThatEntryThereIn800Ms)
{
    Fill(20);
    strip().SetSelection(5, 0);
    strip().journal.clear();
    // The centre line is at 100 of the strip; two entries further down.
    Tap(100 + 2 * kEntrySize);
    // A pass is 10 ms, so 800 ms are 80 passes: after 79 the strip still moves and the selection
    // is the old one. The tapped offset is 220 + 80 = 300, exactly the centre of entry 7.
    Passes(79);
    EXPECT_TRUE(strip().IsMoving());
    EXPECT_EQ(strip().selectedIndex(), 5) << "still on its way";
    Pass();
    EXPECT_EQ(strip().selectedIndex(), 7);
    EXPECT_EQ(strip().position(), CentreOf(7));
    EXPECT_FALSE(strip().IsMoving());
    EXPECT_EQ(strip().journal, std::vector<std::string>{"selected 7"}) << "told once";
}

TEST_F(ScrollWidgetTest, ATapOnTheCentredEntryOrOnTheBackgroundChangesNothing)
{
    Fill(3);
    strip().SetSelection(0, 0);
    strip().journal.clear();
    Tap(100);
    // Entry 0 is centred at position 20, so this tap hits offset 20 - 100 + 10 = -70, above the
    // first entry.
    Tap(10);
    EXPECT_EQ(Settle(), 0);
    EXPECT_EQ(strip().selectedIndex(), 0);
    EXPECT_TRUE(strip().journal.empty());
}

TEST_F(ScrollWidgetTest, ATapThatStopsARunningMovementOnlySnaps)
{
    Fill(20);
    strip().SetSelection(2, 0);
    Tap(100 + 2 * kEntrySize + 10);
    Passes(30);
    ASSERT_TRUE(strip().IsMoving());
    // Read before the finger comes down, since this is the entry the strip has to snap to. Tapped
    // at rest, the point at 5 would select an entry more than two further up.
    const int stoppedNear = strip().EntryAt(strip().position());
    // A tap far above the centre: it stops the strip and no more.
    Tap(5);
    EXPECT_LT(Settle(), 100);
    EXPECT_EQ(strip().selectedIndex(), stoppedNear);
    ExpectAtRestOnAnEntry();
}

TEST_F(ScrollWidgetTest, AFlingAlwaysComesToRestWithAnEntryOnTheCentreLine)
{
    // A finger going up brings later entries to the centre line. An expected index of -1 leaves
    // the final entry open and checks only that the strip rests on one; the two fast cases must
    // end on the last or first of the 40 entries.
    const struct {
        const char* name;
        int start;
        int y0, y1, step;
        int expected;
    } cases[] = {
        {.name = "up within the entries", .start = 10, .y0 = 180, .y1 = 120, .step = 20, .expected = -1},
        {.name = "down within the entries", .start = 30, .y0 = 40, .y1 = 100, .step = 20, .expected = -1},
        {.name = "fast past the end", .start = 35, .y0 = 190, .y1 = 10, .step = 60, .expected = 39},
        {.name = "fast past the start", .start = 4, .y0 = 10, .y1 = 190, .step = 60, .expected = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(40);
        strip().SetSelection(c.start, 0);
        Pass();
        Swipe(c.y0, c.y1, c.step);
        ASSERT_TRUE(strip().IsMoving());
        EXPECT_LT(Settle(), 400);
        ExpectAtRestOnAnEntry();
        if (c.expected >= 0) {
            EXPECT_EQ(strip().selectedIndex(), c.expected);
        }
        Passes(3);
    }
}

TEST_F(ScrollWidgetTest, AFlingPastTheEndBouncesAndSnapsBackWithin550Ms)
{
    Fill(10);
    strip().SetSelection(3, 0);
    // The finger covers 180 pixels, while 240 lie between the centres of entries 3 and 9, so the
    // fling after the release has to carry the strip past the end.
    Swipe(190, 10, 60);
    int pass = 0;
    // Both loops share one counter, so a strip that never leaves or never returns ends the wait
    // and fails a check instead of hanging the test.
    while (!strip().IsOutOfBounds() && pass++ < 200)
        Pass();
    ASSERT_TRUE(strip().IsOutOfBounds()) << "the fling runs past the last entry";
    // The overshoot may be a quarter of the strip's height: 380 + 50 = 430 at the furthest.
    EXPECT_LE(strip().position(), CentreOf(9) + 200 / 4);
    // The overshoot, then the way back to the last entry.
    while (strip().IsOutOfBounds() && pass++ < 400)
        Pass();
    EXPECT_LE(Settle(), 55) << "back on the last entry within 550 ms";
    EXPECT_EQ(strip().selectedIndex(), 9);
    ExpectAtRestOnAnEntry();
}

TEST_F(ScrollWidgetTest, DeactivatingTheStripInTheMiddleOfADragSnapsItAtOnce)
{
    Fill(20);
    strip().SetSelection(10, 0);
    Down(OnStrip(50, 150));
    // The moves go from 140 down to 77, the last step that is not below 73. The finger has then
    // travelled 73 pixels, not a whole number of entries, and has not been lifted.
    for (int y = 140; y >= 73; y -= 7)
        MoveTo(OnStrip(50, y));
    ASSERT_TRUE(strip().IsMoving());
    ASSERT_NE(strip().position(), CentreOf(10));
    strip().SetActive(false);
    // No pass runs between SetActive and these checks, so the snap has to be complete when the
    // call returns.
    EXPECT_FALSE(strip().IsMoving());
    ExpectAtRestOnAnEntry();
    const int position = strip().position();
    MoveTo(OnStrip(50, 20));
    Up(OnStrip(50, 20));
    EXPECT_EQ(strip().position(), position) << "the finger no longer moves it";
}

TEST_F(ScrollWidgetTest, StripsWithoutHeightOrWithEmptyEntriesComeToRestWithoutDividingByZero)
{
    // Heights 3 and 1 make height / 4 zero in whole numbers, and entries of size 0 all share
    // centre 0 and a total length of 0.
    const struct {
        const char* name;
        int height;
        int entrySize;
    } cases[] = {
        {.name = "three pixels high", .height = 3, .entrySize = kEntrySize},
        {.name = "one pixel high", .height = 1, .entrySize = kEntrySize},
        {.name = "entries of no size", .height = 200, .entrySize = 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strip().SetRect({kStripRect.left, kStripRect.top, kStripRect.right, kStripRect.top + c.height});
        Fill(10, c.entrySize);
        strip().SetSelection(5, 0);
        // Flings both ways past the ends, and taps.
        Swipe(0, 190, 90);
        EXPECT_LT(Settle(), 1000);
        Swipe(190, 0, 90);
        EXPECT_LT(Settle(), 1000);
        Tap(1);
        EXPECT_LT(Settle(), 1000);
        ExpectAtRestOnAnEntry();
        Passes(3);
    }
}

TEST_F(ScrollWidgetTest, TheOvershootOfAStripStaysWithinAQuarterOfItsHeightAndEnds)
{
    const struct {
        const char* name;
        int height;
        KineticScroll::Overshoot overshoot;
    } cases[] = {
        {.name = "tall", .height = 200, .overshoot = {100, 50}},
        {.name = "four pixels", .height = 4, .overshoot = {3, 1}},
        {.name = "three pixels: nothing to overshoot", .height = 3, .overshoot = {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the furthest distance allowed: 200 / 4 = 50, 4 / 4 = 1 and 3 / 4 =
        // 0. Even with no distance to go the duration is 1, not 0.
        const KineticScroll::Overshoot overshoot = KineticScroll::OvershootOf(1600, 800, c.height / 4);
        EXPECT_EQ(overshoot.duration, c.overshoot.duration);
        EXPECT_EQ(overshoot.distance, c.overshoot.distance);
        // The sign of the second argument gives the direction, so the distance is compared without
        // its sign. The bound is at least 1, which lets the strip three pixels high move by one.
        const KineticScroll::Overshoot upwards = KineticScroll::OvershootOf(1600, -800, c.height / 4);
        EXPECT_LE(std::abs(upwards.distance), std::max(1, c.height / 4));
    }
}

TEST_F(ScrollWidgetTest, TheEntryOnTheCentreLineIsDrawnThereWithTheBackgroundBeyondTheEnds)
{
    Fill(6);
    const auto target = MakeSurface(480, 400);
    const struct {
        const char* name;
        int selected;
    } cases[] = {{.name = "the first: background above", .selected = 0},
                 {.name = "in the middle", .selected = 3},
                 {.name = "the last: background below", .selected = 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strip().SetSelection(c.selected, 0);
        strip().Draw(*target, 10, 20);
        for (int row = 0; row < 200; row += 7) {
            SCOPED_TRACE(row);
            // The centre line is row 100, so row 0 shows the offset 100 before the position. With
            // entry 0 selected, at position 20, rows above 80 are background; with entry 5, at
            // 220, the entries end at 240 and the background starts at row 120.
            const int offset = strip().position() - 100 + row;
            const int index = strip().EntryAt(offset);
            const SkinColor expected = index < 0 ? kBackgroundColour : EntryColour(index);
            EXPECT_EQ(At(*target, 60, 20 + row), To565(expected));
        }
    }
}

} // namespace
