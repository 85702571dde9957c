/*
 * Checks the marquee that slides a selected label too wide for its place, and the repainting of
 * the selected row after the list has come to rest. A list with text labels replaces the one of
 * the base fixture, and tests set the label width against a measured text to make it fit or
 * overflow. Selecting a row and painting it starts the marquee; each Frame then advances the clock
 * and paints again, as both are needed for it to move on. Offsets are compared at given times, so
 * the tests depend on the length of a pass.
 */
#include "ListTest.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr SkinColor kNone{.red = 255, .green = 0, .blue = 255};
constexpr ColorSet kColours{SkinColor{.red = 0, .green = 0, .blue = 0}, kNone, kNone, kNone};

// Rows with one label each, drawn through the marquee on the selected row.
class LabelList : public TestList {
public:
    HFONT font = 0;
    std::vector<std::u16string> labels;
    // The width of the place, not of the text. Set to the measured width the label just fits; 60
    // less makes it slide by 60.
    int labelWidth = 0;

    void DrawItem(Surface& surface, int y, int index, int height) override
    {
        TestList::DrawItem(surface, y, index, height);
        // Lists of 40 items have more rows than labels; the rest are drawn by the base class
        // alone.
        if (index < 0 || index >= int(labels.size()))
            return;
        const RECT rect{4, y + 2, 4 + labelWidth, y + height - 2};
        DrawItemLabel(index == selectedIndex(), surface, font, labels[size_t(index)], rect, kColours,
                      kColours);
    }
};

class ListAnimatorTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        LOGFONTW record{};
        record.lfHeight = -20;
        // The size is in bytes and includes the closing zero, so the name is copied whole and
        // terminated.
        std::memcpy(record.lfFaceName, u"Tahoma", sizeof u"Tahoma");
        font_ = CreateFontIndirectW(&record);
        ASSERT_NE(font_, HFONT(0));
        // The pointer of the base fixture must be replaced along with the list, so that its
        // helpers and labels() work on the new one.
        root_->RemoveChild(list_);
        list_ = root_->AddChild(std::make_unique<LabelList>());
        list_->SetRect({10, 20, 410, 320});
        labels().font = font_;
        labels().labels = {u"Short", u"Anna-Maria Westerberg, mobile", u"Bo Lind, work phone", u"Cecilia"};
        target_ = MakeSurface(400, 300);
        // The rectangle starts at 0, so its right edge after measuring is the width of the text.
        RECT measured{0, 0, 400, 40};
        ASSERT_TRUE(target_->MeasureText(font_, labels().labels[1], measured, 0));
        textWidth_ = int(measured.right);
        ASSERT_GT(textWidth_, 100);
    }
    void TearDown() override
    {
        target_.reset();
        ListTest::TearDown();
        // The font is deleted last, after the surface is released and the base fixture has
        // finished with the list that was given the handle.
        DeleteObject(font_);
    }

    // The cast holds because SetUp puts a LabelList into list_.
    LabelList& labels() { return static_cast<LabelList&>(*list_); }
    void Paint() { list_->Draw(*target_, 0, 0); }
    // A pass of the frame and its paint.
    void Frame(uint32_t ms = kPassMs)
    {
        Pass(ms);
        Paint();
    }
    void Select(int index)
    {
        list_->SetSelection(index, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    }

    HFONT font_ = 0;
    std::unique_ptr<Surface> target_;
    int textWidth_ = 0;
};

// An exact fit counts as fitting. The 150 frames run past the first rest, when a label that is too
// wide would have begun to slide.
TEST_F(ListAnimatorTest, ALabelAsWideAsItsPlaceDoesNotMove)
{
    labels().labelWidth = textWidth_;
    list_->SetItems(UniformItems(4, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Select(1);
    for (int i = 0; i < 150; ++i)
        Frame();
    EXPECT_EQ(list_->animator().animatedIndex(), -1);
    EXPECT_EQ(list_->animator().offset(), 0);
    EXPECT_FALSE(list_->animator().IsTimerRunning());
}

// The first slide counts from 1010 ms, so at 1210 it has run 200 ms, which is 30 pixels, and at
// 1410 it is at the end. The way back counts from 2430 and reaches 0 at 2830, and the next round
// starts after another rest.
TEST_F(ListAnimatorTest, ALongLabelRestsSlidesToItsEndRestsAndSlidesBack)
{
    // 60 pixels too wide: each slide takes 400 ms at 150 pixels a second.
    labels().labelWidth = textWidth_ - 60;
    list_->SetItems(UniformItems(4, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Select(1);
    Paint();
    const uint32_t start = GetTickTotal();
    EXPECT_EQ(list_->animator().animatedIndex(), 1);
    EXPECT_TRUE(list_->animator().IsTimerRunning());
    const struct {
        uint32_t at;
        int offset;
    } expected[] = {
        {500, 0},   {1000, 0},  {1010, 0},  {1210, 30}, {1410, 60}, {1420, 60}, {2000, 60},
        {2420, 60}, {2430, 60}, {2630, 30}, {2830, 0},  {2840, 0},  {3840, 0},  {4050, 30},
    };
    for (const auto& e : expected) {
        while (GetTickTotal() - start < e.at)
            Frame();
        EXPECT_EQ(list_->animator().offset(), e.offset) << "at " << e.at << " ms";
    }
}

// The label of row 2 is made longer than that of row 1, so it overflows as well and gets a marquee
// of its own.
TEST_F(ListAnimatorTest, SelectingAnotherItemRestartsAtItsStart)
{
    labels().labelWidth = textWidth_ - 60;
    labels().labels[2] = labels().labels[1] + u" and more";
    list_->SetItems(UniformItems(4, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Select(1);
    Paint();
    for (int i = 0; i < 120; ++i)
        Frame();
    ASSERT_GT(list_->animator().offset(), 0);

    Select(2);
    Paint();
    const uint32_t selected = GetTickTotal();
    EXPECT_EQ(list_->animator().animatedIndex(), 2);
    while (GetTickTotal() - selected < ListAnimator::kPauseMs) {
        Frame();
        ASSERT_EQ(list_->animator().offset(), 0);
    }
    // The first pass after the rest just starts the slide, however long it is; movement counts
    // from there. So the 200 ms add nothing and the 100 ms give 15 pixels, not 45.
    Frame(200);
    Frame(100);
    EXPECT_EQ(list_->animator().offset(), 15);
}

TEST_F(ListAnimatorTest, AMovingListStopsTheMarquee)
{
    labels().labelWidth = textWidth_ - 60;
    // Forty rows of 40 pixels are far higher than the 300 pixels of the list, which leaves room to
    // scroll.
    list_->SetItems(UniformItems(40, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Select(1);
    Paint();
    for (int i = 0; i < 120; ++i)
        Frame();
    ASSERT_GT(list_->animator().offset(), 0);

    list_->ScrollBy(30, 1000);
    Frame();
    EXPECT_EQ(list_->animator().animatedIndex(), -1);
    EXPECT_FALSE(list_->animator().IsTimerRunning());
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_EQ(list_->animator().animatedIndex(), -1) << "drawn in place while the list moves";

    // At rest it starts again from the start.
    while (list_->IsMoving())
        Frame();
    // The marquee starts again when the row is painted at rest, which takes one more frame after
    // the movement ends.
    Frame();
    EXPECT_EQ(list_->animator().animatedIndex(), 1);
    EXPECT_EQ(list_->animator().offset(), 0);
}

// The label fits here, so no marquee runs and the paints counted come from the rest alone.
TEST_F(ListAnimatorTest, TheSelectedItemIsRepaintedFor3000MsAfterTheListCameToRest)
{
    labels().labelWidth = textWidth_;
    list_->SetItems(UniformItems(40, 40), ListControl::OffsetReset::Reset, ListControl::HeaderReserve::Off);
    Select(1);
    // Clears the record first, so each call counts the paints of row 1 within its own stretch of
    // time.
    const auto repaintsWithin = [&](uint32_t ms) {
        labels().paints.clear();
        for (uint32_t passed = 0; passed < ms; passed += kPassMs)
            Frame();
        return std::count_if(labels().paints.begin(), labels().paints.end(),
                             [](const PaintRecord& paint) { return paint.index == 1; });
    };
    Frame();
    // One paint for each pass of 10 ms gives 298; the pass at 2990 ms adds the last, and the one
    // at 3000 ms is already too late.
    EXPECT_EQ(repaintsWithin(2980), 298);
    EXPECT_EQ(repaintsWithin(1000), 1) << "the last one, 2990 ms after";

    list_->ScrollBy(1, 100);
    while (list_->IsMoving())
        Frame();
    EXPECT_GT(repaintsWithin(1000), 90) << "a new rest";
}

} // namespace
