/*
 * Turns a kind number into a strip of equally tall rows, paints a value on each and lays a band
 * image over the centre. The constructor, SetKind and Notify all go through RebuildEntries, which
 * takes the row count from the kind and the row height from the skin. Without a skin the rows have
 * height 0 and no digits are drawn.
 */
#include "ui/SpinColumn.h"

#include "app/FormatString.h"
#include "app/SettingsStore.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>

SpinColumn::SpinColumn(int kind, SettingsStore& fonts, const DatePickerStyle& style, ChangeHandler changed)
    : kind_(kind), fonts_(fonts), style_(style), changed_(std::move(changed))
{
    RebuildEntries();
}

int SpinColumn::EntryCountOf(int kind)
{
    // A day kind is its own count: 30 gives 30 entries. An unknown kind gives none, and ValueOf
    // then answers 0 for every index.
    if (kind >= 28 && kind <= 31)
        return kind;
    if (kind == kMonthKind)
        return 12;
    if (kind == kYearKind)
        return kYearCount;
    return 0;
}

int SpinColumn::ValueOf(int index) const
{
    if (index < 0 || index >= entryCount())
        return 0;
    return kind_ == kYearKind ? index + kFirstYear : index + 1;
}

void SpinColumn::SetKind(int kind)
{
    if (kind == kind_)
        return;
    // Stored first, since RebuildEntries reads kind_ for the count.
    kind_ = kind;
    RebuildEntries();
}

void SpinColumn::RebuildEntries()
{
    const Skin* skin = SkinElement::skin();
    // One frame image spans two rows: an image 60 high gives rows of 30.
    const int rowHeight = skin ? int(skin->GetImageHeight(uint32_t(style_.frameImage))) / 2 : 0;
    std::vector<ScrollEntry> entries(size_t(EntryCountOf(kind_)));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = {.value = uint32_t(i), .size = rowHeight};
    SetEntries(std::move(entries));
}

bool SpinColumn::Notify(NotifyCode code)
{
    RebuildEntries();
    return ScrollWidget::Notify(code);
}

const BitmapImage* SpinColumn::Texture() const
{
    Skin* skin = SkinElement::skin();
    return skin ? skin->GetImage(uint32_t(style_.frameImage)) : nullptr;
}

void SpinColumn::DrawEntry(Surface& surface, int y, int index, int height)
{
    if (index < 0) {
        // y is where the content begins: row 0 of the buffer is -y.
        DrawTiledBackground(surface, 0, -y, height, Texture());
        return;
    }
    DrawTiledBackground(surface, y, entries()[size_t(index)].start, height, Texture());
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const HFONT font = fonts_.GetFont(size_t(style_.valueFont));
    // Centred by hand: the text functions centre a line vertically only in
    // a single-line format.
    RECT digits{0, 0, 0, 0};
    // Measured on "00" rather than on the value, so the digits sit at the same offset in equal
    // rows. A text 16 high in a row of 30 starts 7 below y.
    const int textHeight = MeasureText(SkinElement::MeasuringDC(), font, u"00", digits, 0)
                               ? int(digits.bottom - digits.top)
                               : height;
    const int top = y + (height - textHeight) / 2;
    const RECT rect{0, top, width(), top + textHeight};
    surface.DrawTextInColorSet(font, TextFlag::Centre, FormatString(u"%02d", ValueOf(index)), rect,
                               *skin->GetColorSet(uint32_t(style_.valueColours)));
}

void SpinColumn::Draw(Surface& surface, int x, int y)
{
    ScrollWidget::Draw(surface, x, y);
    Skin* skin = SkinElement::skin();
    const BitmapImage* band = skin ? skin->GetImage(uint32_t(style_.columnImage)) : nullptr;
    if (!band || band->height() == 0 || width() <= 0 || height() <= 0)
        return;
    // The halves meet on the centre line, so the band marks the value that
    // rests there whatever the column's height; neither leaves the column.
    const int centre = height() / 2;
    // A band 41 high has halves of 20 and 21. In a column 30 high both are cut to 15, and the
    // upper one starts at source row 5, so it loses its outer rows and not those at the centre.
    const int upper = std::min(int(band->height()) / 2, centre);
    const int lower = std::min(int(band->height()) - int(band->height()) / 2, height() - centre);
    if (upper > 0)
        band->Draw(surface, x, y + centre - upper, 0, int(band->height()) / 2 - upper, width(), upper);
    if (lower > 0)
        band->Draw(surface, x, y + centre, 0, int(band->height()) / 2, width(), lower);
}

void SpinColumn::OnSelectionChanged()
{
    // An empty std::function throws when called, so a column without a handler needs this test.
    if (changed_)
        changed_(*this);
}
