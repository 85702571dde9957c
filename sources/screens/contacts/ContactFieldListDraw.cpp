/*
 * Paints the list: the base class draws the rows through DrawItem, and Draw then lays the pinned
 * heading over them. DrawItem sends headings and text rows to their own methods and draws the
 * others itself, as background, icon, mark and name, narrowing the space left for the name as it
 * goes. Pictures come from the skin by number, and one the skin lacks is left out. A text row
 * places its value with ValueLine, which the edit box uses too.
 */
#include "screens/contacts/ContactFieldList.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

HFONT FieldFont(int slot)
{
    return AppSettings::Instance().GetFont(size_t(slot));
}

const BitmapImage* FieldListImage(int number, const SkinElement* owner)
{
    Skin* skin = SkinElement::skin();
    return skin ? skin->GetImage(uint32_t(number), owner) : nullptr;
}

} // namespace

// The pinned heading has to come after the rows, or those scrolling beneath it would cover it.
void ContactFieldList::Draw(Surface& surface, int x, int y)
{
    ListControl::Draw(surface, x, y);
    const std::optional<PinnedHeader> pinned = PinnedHeaderAt();
    const Row* row = pinned ? RowAt(pinned->index) : nullptr;
    if (!row || row->kind != RowKind::Heading)
        return;
    // During a drag the heading stays at the very top instead of following the offset the base
    // class gives.
    const int top = IsDragPastThreshold() ? 0 : pinned->top;
    const ListItem& item = items()[size_t(pinned->index)];
    DrawHeading(surface, y + top, item.height, row->item ? row->item->name() : TitleText());
}

void ContactFieldList::DrawHeading(Surface& surface, int y, int height, const std::u16string& text)
{
    const int margin = GetLayoutSpacings().large;
    DrawGroupHeader(surface, RECT{0, y, width(), y + height}, RECT{margin, y, width() - margin, y + height},
                    text);
}

void ContactFieldList::DrawRowBackground(Surface& surface, int y, int index, int height)
{
    const bool selected = index == selectedIndex();
    const RECT rect{0, y, width(), y + height};
    // A row no higher than the row picture needs only that one, passed as the middle part with no
    // ends. Higher rows are put together from three pictures.
    if (height <= SkinImageHeight(SkinImageId::ListRow)) {
        int number = SkinImageId::ListRow;
        if (IsPressed(index))
            number = SkinImageId::ListRowTapped;
        else if (selected)
            number = SkinImageId::ListRowSelected;
        if (const BitmapImage* image = FieldListImage(number, this))
            DrawThreePartBackground(surface, y, rect, nullptr, image, nullptr);
        return;
    }
    // The tall pictures come in threes, for plain, selected and pressed: a selected row takes
    // those at 3 to 5 from the first, a pressed one those at 6 to 8. Pressed is tested first
    // because a pressed row is normally selected as well.
    const int first = SkinImageId::TallRowFirst + (IsPressed(index) ? 6 : selected ? 3 : 0);
    DrawThreePartBackground(surface, y, rect, FieldListImage(first, this), FieldListImage(first + 1, this),
                            FieldListImage(first + 2, this));
}

void ContactFieldList::DrawItem(Surface& surface, int y, int index, int height)
{
    const Row* row = RowAt(index);
    // An index without a row still has its space painted, with the plain list background.
    if (!row) {
        DrawListBackground(surface, y, index);
        return;
    }
    if (row->kind == RowKind::Heading) {
        DrawHeading(surface, y, height, row->item ? row->item->name() : TitleText());
        return;
    }
    DrawRowBackground(surface, y, index, height);
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const bool selected = index == selectedIndex();
    const ColorSet& colours = *skin->GetColorSet(ColorSetId::RowText + (selected ? 1 : 0));
    if (const auto* text = dynamic_cast<const TextOptionItem*>(row->item)) {
        DrawTextRow(surface, y, height, *text, selected, index);
        return;
    }
    const OptionItem& item = *row->item;
    const int margin = GetLayoutSpacings().large;
    int left = margin;
    int icon = item.icon();
    // An item without an icon of its own borrows that of its chosen entry. The index is checked
    // because a choice may have no entries.
    if (icon == kNoOptionIcon)
        if (const auto* choice = dynamic_cast<const ChoiceOptionItem*>(&item);
            choice && choice->selectedIndex() < choice->childCount())
            icon = choice->child(choice->selectedIndex())->icon();
    if (const BitmapImage* image = icon != kNoOptionIcon ? FieldListImage(icon, this) : nullptr) {
        // A narrow icon is centred in a square as wide as the row is high, so names line up
        // whatever the icon's width: in a row 40 high, an icon 24 wide stands at 8 and the name
        // starts at 40. A wider icon stands at the margin and pushes the name right; with a margin
        // of 8 and a width of 48 it starts at 64.
        if (int(image->width()) < height) {
            image->Draw(surface, (height - int(image->width())) / 2, y + (height - int(image->height())) / 2);
            left = height;
        } else {
            image->Draw(surface, margin, y + (height - int(image->height())) / 2);
            left = margin * 2 + int(image->width());
        }
    }
    int right = width() - margin;
    // The mark of an inline choice's entry and of a check item: two frames,
    // off and on.
    const bool on = row->kind == RowKind::Entry ? row->choice->selectedIndex() == row->entry
                    : dynamic_cast<const CheckOptionItem*>(&item)
                        ? static_cast<const CheckOptionItem&>(item).on()
                        : false;
    const bool marked = row->kind == RowKind::Entry || dynamic_cast<const CheckOptionItem*>(&item);
    if (const BitmapImage* mark = marked ? FieldListImage(SkinImageId::IncludeMark, this) : nullptr) {
        const int frame = int(mark->height());
        // Frames are square, so a picture of 48 by 24 holds two, and the on state is copied from x
        // 24. A picture with a single frame looks the same on and off.
        const int frames = std::max(1, int(mark->width()) / std::max(1, frame));
        const int side = frames > 1 ? int(mark->width()) / frames : int(mark->width());
        mark->Draw(surface, width() - margin - side, y + (height - frame) / 2, on && frames > 1 ? side : 0, 0,
                   side, frame);
        // The name ends a margin before the mark: in a list 240 wide with a margin of 8 and a mark
        // 24 wide, the mark starts at 208 and the name ends at 200.
        right -= side + margin;
    }
    const RECT nameRect{left, y, right, y + height};
    const HFONT font = FieldFont(FontSlot::ContactLine);
    surface.DrawTextInColorSet(font, TextFlag::Ellipsis, item.name(),
                               CentreLineVertically(MeasuringDC(), font, item.name(), nameRect), colours);
}

// Draws the value box, then the clear button, then the text. DrawItem has already returned when
// there is no skin, so the skin is used here without a test.
void ContactFieldList::DrawTextRow(Surface& surface, int y, int height, const TextOptionItem& text,
                                   bool selected, int index)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* box = FieldListImage(SkinImageId::ValueBox, this);
    const BitmapImage* clear = text.text().empty() ? nullptr : FieldListImage(SkinImageId::ClearButton, this);
    const int third = box ? int(box->width()) / 3 : 0;
    const int right = clear ? width() - int(clear->width()) : width() - third;
    // The box is cut in thirds: both ends keep their width and the middle fills what remains. With
    // a picture 30 wide and the right edge at 200, the ends stand at 10 and 190 and the middle
    // spans 20 to 190. The test keeps the middle from getting a negative width.
    if (box && third > 0 && right - third >= 2 * third) {
        // The image's own height, centred on the text's line.
        const int rows = int(box->height());
        const int top = y + (height - rows) / 2;
        const int span = right - third;
        box->Draw(surface, third, top, 0, 0, third, rows);
        box->Draw(surface, 2 * third, top, third, 0, span - 2 * third, rows, third, rows);
        box->Draw(surface, right - third, top, int(box->width()) - third, 0, third, rows);
    }
    if (clear)
        clear->Draw(surface, width() - int(clear->width()), y + (height - int(clear->height())) / 2);
    const EditControlManager& edit = EditControlManager::Instance();
    // The open edit box shows the value itself, so drawing it here as well would double it.
    // Editing starts only on the selected row, which is why comparing with the selection finds it.
    if (edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this) && index == selectedIndex())
        return;
    // An empty text shows the item's value text in its place.
    const std::u16string shown = text.text().empty() ? text.valueText() : text.GetFormattedText();
    const int hint = text.text().empty() ? 2 : 0;
    const ColorSet* colours = skin->GetColorSet(ColorSetId::RowText + (selected && !hint ? 1 : 0));
    const HFONT font = FieldFont(FontSlot::ContactLine);
    const RECT line = ValueLine(y, height, clear ? LineEnd::ClearButton : LineEnd::Box);
    surface.DrawTextInColorSet(font, TextFlag::Ellipsis, shown,
                               CentreLineVertically(MeasuringDC(), font, shown, line), *colours);
}
