/*
 * Lists the phone fields of one contact and ends the picker dialog with the field that is chosen.
 * The rows are built anew each time the list is shown, and each keeps the index of its field,
 * because skipped empty fields make row and field numbers differ. Taps and keys only arm tap_; a
 * later Process turns that into ChooseSelected, while the Choose soft key calls it directly.
 */
#include "screens/contacts/NumberPickerList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/NumberPickerCommands.h"
#include "screens/contacts/NumberPickerWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/BitmapImage.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

namespace {

// Between the icon and the texts, and between label and number.
constexpr int kNumberRowMargin = 8;
constexpr uint32_t kNumberRowFlags = TextFlag::Ellipsis;

} // namespace

NumberPickerList::NumberPickerList(NumberPickerWindow& window) : ListControl(kElementId), window_(window) {}

NumberPickerList::~NumberPickerList() = default;

bool NumberPickerList::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        try {
            BuildRows();
        } catch (...) {
            // A failed build is only logged, and the base class still gets its notification.
            WriteLogWarning(u"NPL:N");
        }
    }
    return ListControl::Notify(code);
}

void NumberPickerList::BuildRows()
{
    if (const Skin* skin = SkinElement::skin()) {
        if (const SkinColor* colour = skin->GetColor(SkinColorId::IndexFillFirst))
            scrollBar().SetColour(*colour);
    }
    const ContactRecord& contact = window_.contact();
    // A new number may go into an empty field too.
    const bool everyField = window_.dialog().mode() == ContactPickerDialog::Mode::NumberTarget;
    rows_.clear();
    const int fields = contact.IsSim() ? 1 : kPhoneIndexCount;
    for (int phone = 0; phone < fields; ++phone) {
        std::u16string number = contact.GetPhone(phone);
        // With numbers in fields 0 and 2 alone there are two rows, and row 1 stands for field 2.
        // When a number is to be stored, a store contact gets a row for every field, but a SIM
        // contact without a number still gets none.
        if (!number.empty() || (everyField && !contact.IsSim()))
            rows_.push_back({phone, std::move(number)});
    }
    const int rowHeight = SkinImageHeight(SkinImageId::ListRow);
    // One item for each row, so an item's index is also the index into rows_.
    std::vector<ListItem> items(rows_.size(), ListItem{.height = rowHeight});
    SetItems(std::move(items), OffsetReset::Reset, HeaderReserve::Off);
    // Nothing is chosen by a key before the user picked a row.
    RefreshItems();
}

void NumberPickerList::ChooseSelected()
{
    const int selected = selectedIndex();
    // The soft key can be pressed while nothing is selected, as is the case when the list has just
    // been shown.
    if (selected < 0 || size_t(selected) >= rows_.size())
        return;
    window_.dialog().Finish(&window_.contact(), rows_[size_t(selected)].phone);
}

void NumberPickerList::Process()
{
    // True on just one pass for each arming, so a row that still shows pressed is not chosen
    // again.
    if (tap_.Process(*this))
        ChooseSelected();
    ListControl::Process();
}

void NumberPickerList::MoveSelection(SelectionMove move)
{
    if (move == SelectionMove::Action || move == SelectionMove::Talk)
        tap_.OnKey(*this, IsHeld(move));
    else
        ListControl::MoveSelection(move);
}

void NumberPickerList::OnItemTap(int index, int x, int yInItem)
{
    // Must come before the base class selects the tapped row: tap_ compares the index with the old
    // selection, and afterwards the first tap on any row would pass for one on the selected row.
    tap_.OnItemTap(*this, window_.commands(), index);
    ListControl::OnItemTap(index, x, yInItem);
}

void NumberPickerList::DrawItem(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // An index without a row stands for the empty part of the list, which gets the list's texture,
    // and only if all three images are there.
    if (index < 0 || size_t(index) >= rows_.size()) {
        const BitmapImage* texture = skin->GetImage(SkinImageId::ListTexture, this);
        const BitmapImage* edge = skin->GetImage(SkinImageId::ListEdge, this);
        const BitmapImage* mark = skin->GetImage(SkinImageId::ListEdgeMark, this);
        if (texture && edge && mark)
            PhoneWindow::DrawListRowBackground(surface, y, width(), height, index, itemCount(), *texture,
                                               *edge, *mark);
        return;
    }
    const Row& row = rows_[size_t(index)];
    const ContactRecord& contact = window_.contact();
    const bool selected = index == selectedIndex();
    tap_.DrawBackground(*this, surface, y, index, height);

    int left = kNumberRowMargin;
    const int icon = CardFieldIcon(uint32_t(row.phone), contact.IsSim());
    // A negative icon number means no icon, and the texts then start at the margin of 8. An icon
    // 24 wide, drawn at 1, moves them to 1 + 24 + 8 = 33.
    if (const BitmapImage* image = icon >= 0 ? skin->GetImage(uint32_t(icon), this) : nullptr) {
        image->Draw(surface, 1, y + 1);
        left = 1 + int(image->width()) + kNumberRowMargin;
    }
    int right = width() - kNumberRowMargin;
    if (contact.favouriteSlots[size_t(row.phone)] != 0) {
        if (const BitmapImage* mark = skin->GetImage(SkinImageId::Favourite + (selected ? 1 : 0), this)) {
            // The mark touches the right edge and the texts end a margin before it: in a width of
            // 240 a mark of 16 starts at 224 and the texts end at 216.
            right = width() - int(mark->width());
            mark->Draw(surface, right, y + (height - int(mark->height())) / 2);
            right -= kNumberRowMargin;
        }
    }
    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (!colours)
        return;
    // The label on the first line and the number under it, as the card
    // shows a phone; an empty field's label stands alone in the middle.
    AppSettings& settings = AppSettings::Instance();
    const HFONT labelFont = settings.GetFont(FontSlot::ContactLine);
    const HFONT numberFont = settings.GetFont(FontSlot::CallStrip);
    const std::u16string label = GetLanguageString(CardFieldLabel(uint32_t(row.phone)));
    RECT labelSize{0, 0, right - left, 0};
    RECT numberSize{0, 0, right - left, 0};
    // Measured on fixed samples, not on the row's own texts, so the lines stand at the same
    // heights in all rows that have a number.
    surface.MeasureText(labelFont, u"Text", labelSize, 0);
    surface.MeasureText(numberFont, u"0", numberSize, 0);
    const int labelHeight = int(labelSize.bottom - labelSize.top);
    const int numberHeight = row.number.empty() ? 0 : int(numberSize.bottom - numberSize.top);
    // The free height is shared evenly above, between and below the lines. A row of 48 with lines
    // of 14 and 19 has gaps of 15 / 3 = 5, so the label starts at 5 and the number at 24; a label
    // alone starts at 34 / 2 = 17.
    const int gap = (height - labelHeight - numberHeight) / (row.number.empty() ? 2 : 3);
    const int labelTop = y + gap;
    const int numberTop = labelTop + labelHeight + gap;
    surface.DrawTextInColorSet(labelFont, kNumberRowFlags, label,
                               {left, labelTop, right, labelTop + labelHeight}, *colours);
    if (!row.number.empty())
        surface.DrawTextInColorSet(numberFont, kNumberRowFlags, row.number,
                                   {left, numberTop, right, numberTop + numberHeight}, *colours);
}
