// Three spinning columns side by side: day, month and year. The picker
// keeps the day column to the length of the chosen month, reads and sets
// its date, and, once it has been given a date, tells its owner each time
// the user brings a column to rest on another value.
#pragma once

#include "platform/base/types.h"
#include "ui/DatePickerStyle.h"
#include "ui/SkinElement.h"

class DateTimePicker;
class SettingsStore;
class SpinColumn;

class DateTimePickerListener {
public:
    virtual ~DateTimePickerListener() = default;
    virtual void OnDateChanged(DateTimePicker& picker) = 0;
};

class DateTimePicker : public SkinElement {
public:
    static constexpr int kElementId = 1;
    static constexpr int kDayColumns = 31;

    // The listener is not owned; null for none.
    DateTimePicker(SettingsStore& fonts, const DatePickerStyle& style, DateTimePickerListener* listener);

    // The columns side by side, each as wide as the frame image.
    int GetTotalWidth() const;
    // The frame image's height and a margin above and below.
    int GetColumnHeight() const;
    void GetValue(int& year, int& month, int& day) const;
    // Selects the date at once, without telling the owner, then turns
    // change notifications on.
    void SetValue(const SYSTEMTIME& date);
    // The days of the month, found through the calendar of the platform; 0
    // for a month it cannot convert.
    static int DaysInMonth(int year, int month);

    SpinColumn& dayColumn() const { return *day_; }
    SpinColumn& monthColumn() const { return *month_; }
    SpinColumn& yearColumn() const { return *year_; }
    bool notifying() const { return notifying_; }

    // Each column takes its cell of the frame image's size.
    void OnResize(int width, int height) override;

private:
    void OnColumnChanged(SpinColumn& column);

    DatePickerStyle style_;
    SpinColumn* day_ = nullptr;
    SpinColumn* month_ = nullptr;
    SpinColumn* year_ = nullptr;
    bool notifying_ = false;
    DateTimePickerListener* listener_ = nullptr;
};
