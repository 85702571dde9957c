// The contact editor's window for a birthday or an anniversary: a date
// picker with the chosen date in words above it, under the field's title.
// Done or the left key hands the date to the card below.
#pragma once

#include "screens/contacts/FieldEditorWindow.h"
#include "ui/DateTimePicker.h"

#include <string>

class ContactCardHeader;
class DateFieldLabel;
class FieldDoneMenuBar;

class DateFieldWindow : public FieldEditorWindow, public DateTimePickerListener {
public:
    static constexpr int kElementId = 9;
    static constexpr int kMenuBarId = 2;

    DateFieldWindow(std::u16string title, const SYSTEMTIME& date);
    ~DateFieldWindow() override;

    // Year, month and day; the time of day stays zero.
    const SYSTEMTIME& date() const { return date_; }
    // Another day than the one the window opened on.
    bool Changed() const;
    DateTimePicker& picker() const { return *picker_; }
    DateFieldLabel& label() const { return *label_; }
    ContactCardHeader& header() const { return *header_; }
    FieldDoneMenuBar& menuBar() const { return *bar_; }

    // Shown, the picker starts on the window's date.
    bool Notify(NotifyCode code) override;
    void OnResize(int width, int height) override;
    void OnDateChanged(DateTimePicker& picker) override;

    // The header on top and the bar at the bottom; between them the label
    // and the picker spaced evenly, or, where both do not fit, the picker
    // alone in the middle.
    void LayOut();

private:
    SYSTEMTIME date_{};
    SYSTEMTIME openedDate_{};
    ContactCardHeader* header_ = nullptr;
    DateTimePicker* picker_ = nullptr;
    DateFieldLabel* label_ = nullptr;
    FieldDoneMenuBar* bar_ = nullptr;
};
