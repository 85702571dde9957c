// The resource numbers that every date picker shares, as start-up hands
// them to the screens that show one.
#pragma once

#include "app/Resources.h"

struct DatePickerStyle {
    int valueFont = FontSlot::ClockLarge;
    int valueColours = ColorSetId::DatePickerValue;
    // Its size lays the picker out; a row is half its height.
    int frameImage = SkinImageId::DatePickerFrame;
    // Its width is a column's.
    int columnImage = SkinImageId::DatePickerColumn;
};
