// One column of the date picker: a scroll strip of two-digit values that
// snaps to one of them. The kind fixes the entries: 28 to 31 days, 4 the
// twelve months, 5 the years 1900 to 2099.
#pragma once

#include "ui/DatePickerStyle.h"
#include "ui/ScrollWidget.h"

class BitmapImage;
class SettingsStore;

class SpinColumn : public ScrollWidget {
public:
    static constexpr int kMonthKind = 4;
    static constexpr int kYearKind = 5;
    static constexpr int kFirstYear = 1900;
    static constexpr int kYearCount = 200;

    // Told when the strip comes to rest on another entry.
    using ChangeHandler = std::function<void(SpinColumn&)>;

    SpinColumn(int kind, SettingsStore& fonts, const DatePickerStyle& style, ChangeHandler changed);

    int kind() const { return kind_; }
    // Rebuilds the entries for another kind; the selection stays within them.
    void SetKind(int kind);
    static int EntryCountOf(int kind);
    // The value of entry index: a day or month from 1, a year from 1900.
    int ValueOf(int index) const;
    // The selected entry's value; 0 without entries.
    int value() const { return ValueOf(selectedIndex()); }

    // 0 rebuilds the entries, whose height follows the skin.
    bool Notify(NotifyCode code) override;
    void Draw(Surface& surface, int x, int y) override;
    void DrawEntry(Surface& surface, int y, int index, int height) override;
    void OnSelectionChanged() override;

private:
    void RebuildEntries();
    // The frame image, tiled behind the values in step with them.
    const BitmapImage* Texture() const;

    int kind_;
    SettingsStore& fonts_;
    DatePickerStyle style_;
    ChangeHandler changed_;
};
