/*
 * Lets a date be picked and keeps the picker, the words above it and the stored day in step. The
 * picker reports each change to OnDateChanged, which copies the day into date_ and passes it to
 * the label; when the window is shown, date_ goes the other way, into both. Changed compares date_
 * with the day the window opened on. LayOut runs at every resize and hides the label when the
 * height is short.
 */
#include "screens/contacts/DateFieldWindow.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/DateFieldLabel.h"
#include "screens/contacts/FieldDoneMenuBar.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Copies only year, month and day. The weekday and the time stay zero, whatever the given date
// held.
SYSTEMTIME DayOf(const SYSTEMTIME& date)
{
    SYSTEMTIME day{};
    day.wYear = date.wYear;
    day.wMonth = date.wMonth;
    day.wDay = date.wDay;
    return day;
}

} // namespace

// openedDate_ is copied from date_, which relies on date_ being declared first in the class and so
// initialised first.
DateFieldWindow::DateFieldWindow(std::u16string title, const SYSTEMTIME& date)
    : FieldEditorWindow(kElementId), date_(DayOf(date)), openedDate_(date_)
{
    header_ =
        AddChild(std::make_unique<ContactCardHeader>(ContactCardHeader::kCardElementId, std::move(title)));
    picker_ = AddChild(std::make_unique<DateTimePicker>(AppSettings::Instance(), DatePickerStyle{}, this));
    label_ = AddChild(std::make_unique<DateFieldLabel>());
    bar_ = AddChild(std::make_unique<FieldDoneMenuBar>(kMenuBarId, *this));
    label_->SetDate(date_);
}

DateFieldWindow::~DateFieldWindow() = default;

bool DateFieldWindow::Changed() const
{
    return date_.wYear != openedDate_.wYear || date_.wMonth != openedDate_.wMonth ||
           date_.wDay != openedDate_.wDay;
}

bool DateFieldWindow::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        picker_->SetValue(date_);
        label_->SetDate(date_);
    }
    return FieldEditorWindow::Notify(code);
}

void DateFieldWindow::OnDateChanged(DateTimePicker& picker)
{
    int year = 0;
    int month = 0;
    int day = 0;
    picker.GetValue(year, month, day);
    date_.wYear = WORD(year);
    date_.wMonth = WORD(month);
    date_.wDay = WORD(day);
    label_->SetDate(date_);
}

void DateFieldWindow::OnResize(int width, int height)
{
    FieldEditorWindow::OnResize(width, height);
    LayOut();
}

void DateFieldWindow::LayOut()
{
    int freeWidth = width();
    int freeHeight = height();
    // A bar at the side takes width from the other elements; otherwise it is placed at the bottom
    // here and takes height.
    if (bar_->IsLandscapeSide()) {
        freeWidth -= bar_->width();
    } else {
        bar_->Resize(width(), bar_->GetBarHeight() + bar_->GetPopupExtent());
        bar_->MoveTo(0, height() - bar_->height());
        freeHeight -= bar_->height();
    }
    const int headerHeight = ContactCardHeader::GetHeaderHeight();
    header_->SetRect({0, 0, freeWidth, headerHeight});
    const int labelHeight = SkinImageHeight(SkinImageId::StyleBar) / 2;
    const int pickerWidth = picker_->GetTotalWidth();
    const int pickerHeight = picker_->GetColumnHeight();
    const int pickerLeft = (freeWidth - pickerWidth) / 2;
    // The spare height makes three equal gaps: above the label, between label and picker, and
    // below the picker. With 400 free, a header of 40, a label of 30 and a picker of 180, the gap
    // is 50, the label starts at 90 and the picker at 170.
    const int gap = (freeHeight - labelHeight - pickerHeight - headerHeight) / 3;
    if (gap >= 0) {
        const int labelTop = headerHeight + gap;
        label_->SetRect({0, labelTop, freeWidth, labelTop + labelHeight});
        label_->SetVisible(true);
        const int pickerTop = labelTop + labelHeight + gap;
        picker_->SetRect({pickerLeft, pickerTop, pickerLeft + pickerWidth, pickerTop + pickerHeight});
        return;
    }
    label_->SetVisible(false);
    // The picker is centred in the whole free height but never starts above the header's lower
    // edge. With 200 free, a picker of 180 and a header of 40, it starts at 40, not 10.
    const int pickerTop = std::max(headerHeight, (freeHeight - pickerHeight) / 2);
    picker_->SetRect({pickerLeft, pickerTop, pickerLeft + pickerWidth, pickerTop + pickerHeight});
}
