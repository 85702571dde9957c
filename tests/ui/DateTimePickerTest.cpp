/*
 * Checks a date picker built from three spin columns for day, month and year: its layout, the
 * values it offers and how a month or year change refits the days. The fixture installs a skin
 * with known image sizes, puts one picker under the root and counts change callbacks in a
 * listener. Tests set a date or move a column by index, then read the date back through GetValue
 * and look at the day column's entries. Layout and tap positions are worked out from the skin's
 * image sizes.
 */
#include "ui/DateTimePicker.h"

#include "GestureTest.h"
#include "ui/SpinColumn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kFrameWidth = 60;
constexpr int kFrameHeight = 80;
constexpr int kColumnWidth = 40;

class RecordingListener : public DateTimePickerListener {
public:
    int calls = 0;
    void OnDateChanged(DateTimePicker&) override { ++calls; }
};

// The other fields stay zero; a date for the picker needs just these three.
SYSTEMTIME Date(int year, int month, int day)
{
    SYSTEMTIME date{};
    date.wYear = WORD(year);
    date.wMonth = WORD(month);
    date.wDay = WORD(day);
    return date;
}

class DateTimePickerTest : public GestureTest {
protected:
    void SetUp() override
    {
        GestureTest::SetUp();
        UseSkin(
            {.sizes = {{SkinImageId::DatePickerFrame, {.width = kFrameWidth, .height = kFrameHeight}},
                       {SkinImageId::DatePickerColumn, {.width = kColumnWidth, .height = kFrameHeight}}}});
        MakePicker();
    }
    // The rectangle takes its size from the picker itself, so it is set after construction. A test
    // that switches skin calls this again, which removes the SetUp picker and builds another under
    // the new skin.
    void MakePicker()
    {
        if (picker_)
            root_->RemoveChild(picker_);
        picker_ =
            root_->AddChild(std::make_unique<DateTimePicker>(settings(), DatePickerStyle{}, &listener_));
        picker_->SetRect({20, 30, 20 + picker_->GetTotalWidth(), 30 + picker_->GetColumnHeight()});
    }
    struct Value {
        int year = 0, month = 0, day = 0;
        bool operator==(const Value&) const = default;
    };
    Value GetValue() const
    {
        Value value;
        picker_->GetValue(value.year, value.month, value.day);
        return value;
    }

    RecordingListener listener_;
    DateTimePicker* picker_ = nullptr;
};

// The margin is half of what the frame is wider than the column, (60 - 40) / 2 = 10. It is added
// above and below as well, so the height is 80 + 20 = 100. The column rectangles are relative to
// the picker, whose own left edge is at 20.
TEST_F(DateTimePickerTest, TheColumnsSitSideBySideInTheFrameWithAMarginAround)
{
    EXPECT_EQ(picker_->GetTotalWidth(), 3 * kFrameWidth);
    EXPECT_EQ(picker_->GetColumnHeight(), kFrameHeight + kFrameWidth - kColumnWidth);
    const SpinColumn* columns[] = {&picker_->dayColumn(), &picker_->monthColumn(), &picker_->yearColumn()};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const RECT& rect = columns[k]->rect();
        EXPECT_EQ(rect.left, 10 + k * kFrameWidth);
        EXPECT_EQ(rect.top, 10);
        EXPECT_EQ(rect.right - rect.left, kColumnWidth);
        EXPECT_EQ(rect.bottom - rect.top, kFrameHeight);
    }
}

// Indices start at 0, so year index 124 is 1900 + 124 = 2024 and month index 1 is February. An
// index past the end, such as 200, gives 0 instead of a year.
TEST_F(DateTimePickerTest, TheColumnsHoldTheirKindsValues)
{
    const SpinColumn& years = picker_->yearColumn();
    EXPECT_EQ(years.entryCount(), 200);
    EXPECT_EQ(years.ValueOf(0), 1900);
    EXPECT_EQ(years.ValueOf(199), 2099);
    EXPECT_EQ(years.ValueOf(200), 0);
    EXPECT_EQ(picker_->monthColumn().entryCount(), 12);
    EXPECT_EQ(picker_->monthColumn().ValueOf(11), 12);
    EXPECT_EQ(picker_->dayColumn().entryCount(), 31);
    EXPECT_EQ(picker_->dayColumn().ValueOf(0), 1);
    EXPECT_EQ(years.entries()[1].start, kFrameHeight / 2) << "a row is half the frame high";
}

// December 2099 needs a January in 2100, a year past the last one the column offers, so the
// calculation must not be limited to the column's range.
TEST_F(DateTimePickerTest, TheMonthLengthComesFromTheNextMonthsFirstDay)
{
    const struct {
        const char* name;
        int year, month, days;
    } cases[] = {
        {.name = "January", .year = 2023, .month = 1, .days = 31},
        {.name = "February of a leap year", .year = 2024, .month = 2, .days = 29},
        {.name = "February 1900, no leap year", .year = 1900, .month = 2, .days = 28},
        {.name = "February 2000, a leap year", .year = 2000, .month = 2, .days = 29},
        {.name = "April", .year = 2023, .month = 4, .days = 30},
        {.name = "December: next is January of the next year", .year = 2099, .month = 12, .days = 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateTimePicker::DaysInMonth(c.year, c.month), c.days);
    }
}

TEST_F(DateTimePickerTest, APickerNeverGivenAValueNeitherAdjustsTheDaysNorNotifies)
{
    // Index 1 in both columns is February 1901, which has 28 days, yet the day column must keep
    // its 31 entries until a first SetValue.
    picker_->monthColumn().SetSelection(1, 0);
    picker_->yearColumn().SetSelection(1, 0);
    EXPECT_EQ(picker_->dayColumn().entryCount(), 31);
    EXPECT_EQ(listener_.calls, 0);
}

TEST_F(DateTimePickerTest, GetValueGivesBackTheDateSetWithoutNotifying)
{
    // The month lengths run 29, 31, 31, 30, 29, so the day column has to grow and shrink between
    // dates. The first date comes again at the end to show that earlier values leave no trace.
    const Value dates[] = {{2024, 2, 29}, {1900, 1, 1}, {2099, 12, 31}, {2023, 4, 30}, {2024, 2, 29}};
    for (const Value& date : dates) {
        SCOPED_TRACE(date.year * 10000 + date.month * 100 + date.day);
        picker_->SetValue(Date(date.year, date.month, date.day));
        EXPECT_EQ(GetValue(), date);
        EXPECT_EQ(picker_->dayColumn().entryCount(), DateTimePicker::DaysInMonth(date.year, date.month));
    }
    EXPECT_EQ(listener_.calls, 0);
    // Setting a date stays silent, but the flag must be on again afterwards or later moves of a
    // column would go unreported.
    EXPECT_TRUE(picker_->notifying());
}

// A day past the new month's end drops to its last day, as 31 January becomes 29 February 2024. A
// day that still exists stays, as 30 April becomes 30 May while the column grows to 31 entries.
TEST_F(DateTimePickerTest, AMonthOrYearChangeFitsTheDayColumnAndKeepsAValidDay)
{
    const struct {
        const char* name;
        Value from;
        int monthIndex, yearIndex;
        Value expected;
    } cases[] = {
        {.name = "31 January to February of a leap year",
         .from = {2024, 1, 31},
         .monthIndex = 1,
         .yearIndex = 124,
         .expected = {2024, 2, 29}},
        {.name = "29 February to a year without it",
         .from = {2024, 2, 29},
         .monthIndex = 1,
         .yearIndex = 123,
         .expected = {2023, 2, 28}},
        {.name = "30 April to May: the column grows",
         .from = {2023, 4, 30},
         .monthIndex = 4,
         .yearIndex = 123,
         .expected = {2023, 5, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker_->SetValue(Date(c.from.year, c.from.month, c.from.day));
        // The count carries over from the previous case, so it is cleared before the two moves.
        listener_.calls = 0;
        picker_->monthColumn().SetSelection(c.monthIndex, 0);
        picker_->yearColumn().SetSelection(c.yearIndex, 0);
        EXPECT_EQ(GetValue(), c.expected);
        EXPECT_EQ(picker_->dayColumn().entryCount(),
                  DateTimePicker::DaysInMonth(c.expected.year, c.expected.month));
        // The column must also rest exactly on the row of the day, which is entry day - 1, and not
        // on the place the old day had.
        EXPECT_EQ(picker_->dayColumn().position(),
                  picker_->dayColumn().entries()[size_t(c.expected.day - 1)].centre);
        // One of the two moves in each case selects the index already shown, and it still counts.
        // Refitting the days adds no call of its own.
        EXPECT_EQ(listener_.calls, 2) << "once for each column moved";
    }
}

TEST_F(DateTimePickerTest, ATapOnTheNextMonthMovesTheColumnAndTellsTheOwner)
{
    picker_->SetValue(Date(2023, 1, 31));
    const RECT month = picker_->monthColumn().ScreenRect();
    // The centre row is the value; the row below it is the next month.
    const POINT below{(month.left + month.right) / 2, (month.top + month.bottom) / 2 + kFrameHeight * 3 / 8};
    Down(below);
    Up(below);
    Passes(50);
    EXPECT_EQ(GetValue(), (Value{2023, 2, 28}));
    // The tap changes the month and also cuts the day from 31 to 28, yet the owner hears of it
    // once.
    EXPECT_EQ(listener_.calls, 1);
}

TEST_F(DateTimePickerTest, WithoutItsImagesThePickerHasNoSizeAndStillKeepsItsDate)
{
    // The picker from SetUp was made under the skin with images, so a new one is made after the
    // switch.
    UseSkin({.missing = {SkinImageId::DatePickerFrame, SkinImageId::DatePickerColumn}}, u"Bare");
    MakePicker();
    EXPECT_EQ(picker_->GetTotalWidth(), 0);
    EXPECT_EQ(picker_->GetColumnHeight(), 0);
    picker_->SetValue(Date(2024, 2, 29));
    EXPECT_EQ(GetValue(), (Value{2024, 2, 29}));
    // With no size the picker's rectangle is empty, so the touch goes to its corner. Neither the
    // drag of 50 pixels nor drawing may fail or alter the date.
    const POINT corner{picker_->ScreenRect().left, picker_->ScreenRect().top};
    Down(corner);
    MoveTo({corner.x, corner.y + 50});
    Up({corner.x, corner.y + 50});
    Passes(100);
    const auto target = MakeSurface(200, 200);
    picker_->DrawTree(*target, 0, 0);
    EXPECT_EQ(GetValue(), (Value{2024, 2, 29}));
}

} // namespace
