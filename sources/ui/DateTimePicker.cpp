#include "ui/DateTimePicker.h"

#include "platform/kernel/time.h"
#include "ui/Skin.h"
#include "ui/SpinColumn.h"

#include <memory>

namespace {

constexpr int kColumnCount = 3;
// 12 hours in FILETIME units of 100 ns.
constexpr uint64_t kHalfDay = 12ULL * 36'000'000'000ULL;

struct ImageSize {
    int width = 0;
    int height = 0;
};

ImageSize SizeOf(int image)
{
    const Skin* skin = SkinElement::skin();
    if (!skin)
        return {};
    return {int(skin->GetImageWidth(uint32_t(image))), int(skin->GetImageHeight(uint32_t(image)))};
}

} // namespace

DateTimePicker::DateTimePicker(SettingsStore& fonts, const DatePickerStyle& style,
                               DateTimePickerListener* listener)
    : SkinElement(kElementId), style_(style), listener_(listener)
{
    const auto changed = [this](SpinColumn& column) { OnColumnChanged(column); };
    day_ = AddChild(std::make_unique<SpinColumn>(kDayColumns, fonts, style_, changed));
    month_ = AddChild(std::make_unique<SpinColumn>(SpinColumn::kMonthKind, fonts, style_, changed));
    year_ = AddChild(std::make_unique<SpinColumn>(SpinColumn::kYearKind, fonts, style_, changed));
}

int DateTimePicker::GetTotalWidth() const
{
    return kColumnCount * SizeOf(style_.frameImage).width;
}

int DateTimePicker::GetColumnHeight() const
{
    const ImageSize frame = SizeOf(style_.frameImage);
    return frame.height + frame.width - SizeOf(style_.columnImage).width;
}

void DateTimePicker::OnResize(int, int)
{
    const ImageSize frame = SizeOf(style_.frameImage);
    const int columnWidth = SizeOf(style_.columnImage).width;
    const int margin = (frame.width - columnWidth) / 2;
    SpinColumn* const columns[kColumnCount] = {day_, month_, year_};
    for (int k = 0; k < kColumnCount; ++k) {
        columns[k]->MoveTo(margin + k * frame.width, margin);
        columns[k]->Resize(columnWidth, frame.height);
    }
}

void DateTimePicker::GetValue(int& year, int& month, int& day) const
{
    year = year_->value();
    month = month_->value();
    day = day_->value();
}

void DateTimePicker::SetValue(const SYSTEMTIME& date)
{
    // Quiet while the columns move one by one: a month set before its year
    // would cut the day column to the old year's month. The day column
    // takes the month's length first, so that the day is one of its
    // entries.
    notifying_ = false;
    if (const int days = DaysInMonth(date.wYear, date.wMonth); days > 0)
        day_->SetKind(days);
    day_->SetSelection(int(date.wDay) - 1, 0);
    month_->SetSelection(int(date.wMonth) - 1, 0);
    year_->SetSelection(int(date.wYear) - SpinColumn::kFirstYear, 0);
    notifying_ = true;
}

int DateTimePicker::DaysInMonth(int year, int month)
{
    // The first day of the following month, less half a day, lies on the
    // last day of this one.
    SYSTEMTIME next{};
    next.wYear = WORD(month >= 12 ? year + 1 : year);
    next.wMonth = WORD(month >= 12 ? 1 : month + 1);
    next.wDay = 1;
    FILETIME time{};
    if (!SystemTimeToFileTime(&next, &time))
        return 0;
    uint64_t ticks = (uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) - kHalfDay;
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    SYSTEMTIME last{};
    if (!FileTimeToSystemTime(&time, &last))
        return 0;
    return last.wDay;
}

void DateTimePicker::OnColumnChanged(SpinColumn& column)
{
    if (!notifying_)
        return;
    if (&column == month_ || &column == year_) {
        if (const int days = DaysInMonth(year_->value(), month_->value()); days > 0)
            day_->SetKind(days);
    }
    if (listener_)
        listener_->OnDateChanged(*this);
}
