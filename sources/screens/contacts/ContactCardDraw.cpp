/*
 * Measures and paints the contact card. RowHeight gives the builder the height of each row, and
 * the drawing later lays its text out in the same TextArea with the same fonts and flags, so a
 * change to one side must be made to the other. Draw paints the list and then the pinned group
 * header over it, while DrawItem picks the painter by the item's kind and, for rows, by whether
 * the card shows fields or calls. The owner supplies the contact, calls, photo and mode; rows_,
 * itemInfo_ and markedFields_ come from the last build. Missing skin images or colours leave out
 * the parts that need them.
 */
#include "screens/contacts/ContactCardScreen.h"

#include "app/AppSettings.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsFlags.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/DayHeaderTexts.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardFields.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

using namespace CardField;

namespace {

constexpr uint32_t kCardLineFlags = TextFlag::Ellipsis;
constexpr uint32_t kCardWrapFlags = TextFlag::WordWrap;

HFONT CardFont(int slot)
{
    return AppSettings::Instance().GetFont(size_t(slot));
}

// The height the text takes in the font, laid out in width (wrapped at
// words when asked); 0 for text that cannot be measured.
int CardTextHeight(HDC dc, int slot, std::u16string_view text, int width, uint32_t flags)
{
    // A card narrower than its margins and marks would give a zero or negative width, so at least
    // one pixel is measured.
    RECT rect{0, 0, std::max(width, 1), 0};
    if (text.empty() || !MeasureText(dc, CardFont(slot), text, rect, flags))
        return 0;
    return int(rect.bottom - rect.top);
}

const ColorSet* CardRowColours(bool selected)
{
    // The selected colours directly follow the normal ones in the numbering. Null without a skin,
    // which callers take as a reason to draw no text.
    Skin* skin = SkinElement::skin();
    return skin ? skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0))) : nullptr;
}

int CardCallKindIcon(CallKind kind)
{
    switch (kind) {
    case CallKind::Missed:
        return SkinImageId::CallKindMissed;
    case CallKind::Incoming:
        return SkinImageId::CallKindIncoming;
    default:
        return SkinImageId::CallKindOutgoing;
    }
}

} // namespace

// The part of a row left for text, used for measuring as well as drawing. With a width of 480, a
// large margin of 10, a row image 60 high and a details mark 40 wide, it runs from 60 to 430 while
// editing and from 60 to 470 when viewing. Rows that wrap can therefore differ in height between
// modes.
RECT ContactCardScreen::TextArea(int y, int height) const
{
    const int margin = GetLayoutSpacings().large;
    // The row's left square holds its icon; on a phone row it is also where
    // a tap makes the number the default one.
    int right = MeasuringWidth() - margin;
    switch (owner_.mode()) {
    case Mode::NewContact:
    case Mode::EditContact:
        right -= SkinImageWidth(SkinImageId::RowDetailsMark);
        break;
    case Mode::ChooseFields:
        // The image holds two frames side by side, and only one of them is shown.
        right -= SkinImageWidth(SkinImageId::IncludeMark) / 2;
        break;
    default:
        break;
    }
    return RECT{SkinImageHeight(SkinImageId::ListRow), y, right, y + height};
}

int ContactCardScreen::MeasuringWidth() const
{
    // A card not laid out yet measures for the screen it will fill.
    return width() > 0 ? width() : GetScreenMetrics().width;
}

// In the calls view the given row is not read, which lets the builder measure once with an empty
// one.
int ContactCardScreen::RowHeight(const CardRow& row) const
{
    // Every call row has two lines, whatever its number.
    return view_ == View::Calls ? FieldRowHeight(PhoneFirst, u"Phone") : FieldRowHeight(row.field, row.text);
}

int ContactCardScreen::FieldRowHeight(uint32_t field, std::u16string_view text) const
{
    const HDC dc = MeasuringDC();
    const int small = GetLayoutSpacings().small;
    // Only the width is needed, so the position and height are left at zero.
    const RECT area = TextArea(0, 0);
    const int width = int(area.right - area.left);
    const uint32_t flags = CardFieldWraps(field) ? kCardWrapFlags : kCardLineFlags;
    const int value = CardTextHeight(dc, FontSlot::CallStrip, text, width, flags);
    // The label line is measured on a fixed word, so the label's language does not change the
    // height; notes have no such line. With a label of 20, a wrapped value of 44 and a small
    // spacing of 4, the row needs 72. A value of 22 needs 50 and is raised to the row image's
    // height if that is 60.
    const int measured =
        field == Notes
            ? value + 2 * small
            : CardTextHeight(dc, FontSlot::ContactLine, u"Info", width, kCardLineFlags) + value + 2 * small;
    return std::max(SkinImageHeight(SkinImageId::ListRow), measured);
}

void ContactCardScreen::Draw(Surface& surface, int x, int y)
{
    ListControl::Draw(surface, x, y);
    // The pinned header is painted after the list so that it covers the rows passing beneath it.
    // Nothing is pinned when the index belongs to an item of another kind, such as the top one.
    const std::optional<PinnedHeader> pinned = PinnedHeaderAt();
    if (!pinned || KindOf(pinned->index) != ItemKind::Header)
        return;
    // A fast movement keeps the strip still rather than have it jump from
    // group to group.
    const int top = IsDragPastThreshold() ? 0 : pinned->top;
    // Painted directly at the control's position, so x and y are added here, while DrawItem passes
    // 0 for x.
    DrawHeader(surface, x, y + top, items()[size_t(pinned->index)].height, pinned->index);
}

void ContactCardScreen::DrawItem(Surface& surface, int y, int index, int height)
{
    // An index without an item gets only the list's background, and KindOf is not asked about it.
    if (!GetItem(index)) {
        DrawListBackground(surface, y, index);
        return;
    }
    switch (KindOf(index)) {
    case ItemKind::Top:
        DrawTopItem(surface, y, height);
        break;
    case ItemKind::Header:
        DrawHeader(surface, 0, y, height, index);
        break;
    case ItemKind::InPlace:
        DrawInPlaceRow(surface, y, index, height);
        break;
    case ItemKind::Field:
    case ItemKind::Add:
        // Rows of both views have the kind Field, so the view decides which painter runs.
        if (view_ == View::Calls)
            DrawCallRow(surface, y, index, height);
        else
            DrawFieldRow(surface, y, index, height);
        break;
    }
}

void ContactCardScreen::DrawRowBackground(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    int number = SkinImageId::ListRow;
    // Only the selected row shows a press: the tapped image is used as long as pressTime_ is not
    // zero.
    if (index == selectedIndex())
        number = pressTime_ != 0 ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    if (const BitmapImage* image = skin ? skin->GetImage(uint32_t(number), this) : nullptr)
        DrawThreePartBackground(surface, y, RECT{0, y, width(), y + height}, nullptr, image, nullptr);
}

void ContactCardScreen::DrawTopItem(Surface& surface, int y, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (const BitmapImage* area = skin->GetImage(SkinImageId::CallerArea, this))
        DrawThreePartBackground(surface, y, RECT{0, y, width(), y + height}, nullptr, area, nullptr);
    const int margin = GetLayoutSpacings().large;
    const BitmapImage* frame = skin->GetImage(SkinImageId::CallerPhoto, this);
    // Without a frame the square has no side, so the photo is cut to nothing and the text moves
    // left.
    const int side = frame ? int(frame->height()) : 0;
    const int photoTop = y + (height - side) / 2;
    // A photo that covers the square is cut to it, about its centre.
    if (const BitmapImage* photo = owner_.photo()) {
        // Each direction is handled on its own. For a side of 64, a photo 100 wide is drawn 64
        // wide from its column 18 on, and one 40 wide is drawn whole, 12 in from the square's
        // left.
        const int photoWidth = std::min(int(photo->width()), side);
        const int photoHeight = std::min(int(photo->height()), side);
        photo->Draw(surface, margin + (side - photoWidth) / 2, photoTop + (side - photoHeight) / 2,
                    (int(photo->width()) - photoWidth) / 2, (int(photo->height()) - photoHeight) / 2,
                    photoWidth, photoHeight);
    }
    // Painted after the photo, so the frame lies over its edges.
    if (frame)
        frame->Draw(surface, margin, photoTop);

    std::u16string name;
    std::u16string second;
    if (const ContactRecord* contact = owner_.contact()) {
        name = contact->DisplayName();
        second = contact->CompanyLine();
    } else if (!owner_.calls().empty()) {
        // Without a contact the first call names the card: its formatted number, else the name
        // stored with the call, else the text for an unknown number. The second line stays empty
        // and is then not drawn.
        const CallLogEntry& call = *owner_.calls().front();
        name = !call.Number.empty() ? PhoneNumber::Format(call.Number, PhoneNumber::FormatMode::Whole)
                                    : call.Name;
        if (name.empty())
            name = GetLanguageString(StringId::UnknownNumber);
    }
    const ColorSet* colours = skin->GetColorSet(ColorSetId::GroupHeaderText);
    if (!colours)
        return;
    const int left = margin + side + margin;
    const int textWidth = width() - left - margin;
    const HDC dc = MeasuringDC();
    const HFONT font = CardFont(FontSlot::SectionHeader);
    // The name may wrap but is limited to the item's height, while the second line stays a single
    // one. Both are centred as one block: in a height of 80, a name of 40 and a second line of 20
    // start 10 down.
    const int nameHeight =
        std::min(CardTextHeight(dc, FontSlot::SectionHeader, name, textWidth, kCardWrapFlags), height);
    const int secondHeight = CardTextHeight(dc, FontSlot::CallStrip, second, textWidth, kCardLineFlags);
    const int top = y + (height - nameHeight - secondHeight) / 2;
    surface.DrawTextInColorSet(font, kCardWrapFlags | TextFlag::Shadow, name,
                               RECT{left, top, left + textWidth, top + nameHeight}, *colours);
    if (secondHeight > 0)
        surface.DrawTextInColorSet(
            CardFont(FontSlot::CallStrip), kCardLineFlags | TextFlag::Shadow, second,
            RECT{left, top + nameHeight, left + textWidth, top + nameHeight + secondHeight}, *colours);
}

// The left and right texts of a header, both empty for an item of another kind. Only a day header
// can have a right one.
std::pair<std::u16string, std::u16string> ContactCardScreen::HeaderTexts(int index) const
{
    if (KindOf(index) != ItemKind::Header)
        return {};
    // For a header the stored value is the group itself, not a row number.
    const auto group = Group(itemInfo_[size_t(index)].value);
    if (group == Group::Title)
        return {owner_.Title(), {}};
    if (group != Group::CallDay)
        return {GetLanguageString(CardGroupTitle(group)), {}};
    // A day's header names the day of the call below it.
    const int row = RowOf(index + 1);
    const std::vector<const CallLogEntry*>& calls = owner_.calls();
    // The builder adds one row for each call in order, so a row number is also the call's index.
    // It is checked against the owner's present list before use.
    if (row < 0 || size_t(row) >= calls.size())
        return {};
    return DayHeaderTexts(calls[size_t(row)]->StartTime,
                          AppSettings::Instance().GetFlag(SettingsFlag::LongDateHeaders));
}

// Serves both the headers within the list and the pinned one, hence the x that the other painters
// do without.
void ContactCardScreen::DrawHeader(Surface& surface, int x, int y, int height, int index)
{
    const int margin = GetLayoutSpacings().large;
    // The left text goes with the header's background; the right one is added on top and needs the
    // skin's colours.
    const auto [left, right] = HeaderTexts(index);
    const RECT text{x + margin, y, x + width() - margin, y + height};
    DrawGroupHeader(surface, RECT{x, y, x + width(), y + height}, text, left);
    Skin* skin = SkinElement::skin();
    const ColorSet* colours = skin ? skin->GetColorSet(ColorSetId::GroupHeaderText) : nullptr;
    if (right.empty() || !colours)
        return;
    const HFONT font = CardFont(FontSlot::SectionHeader);
    surface.DrawTextInColorSet(font, TextFlag::Right | TextFlag::Shadow, right,
                               CentreLineVertically(MeasuringDC(), font, right, text), *colours);
}

void ContactCardScreen::DrawInPlaceRow(Surface& surface, int y, int index, int height)
{
    DrawRowBackground(surface, y, index, height);
    const int row = RowOf(index);
    Skin* skin = SkinElement::skin();
    const BitmapImage* box = skin ? skin->GetImage(SkinImageId::ValueBox, this) : nullptr;
    if (row < 0 || !box)
        return;
    // The image's own height, its ends kept and its middle repeated across.
    const int third = int(box->width()) / 3;
    const int rows = int(box->height());
    const int top = y + (height - rows) / 2;
    // Left end, middle and right end in turn. A box 91 wide has a third of 30: on a row 400 wide
    // the middle covers 30 to 370, and the right end is taken from column 61 so that it finishes
    // at the image's edge. A row narrower than both ends gets a middle of no width.
    box->Draw(surface, 0, top, 0, 0, third, rows);
    box->Draw(surface, third, top, third, 0, std::max(0, width() - 2 * third), rows, third, rows);
    box->Draw(surface, width() - third, top, int(box->width()) - third, 0, third, rows);
    const ColorSet* colours = CardRowColours(index == selectedIndex());
    const EditControlManager& edit = EditControlManager::Instance();
    // While this card is the client of a running edit, the row's stored text is left out so that
    // it does not show along with the edited one. An edit for another client does not hide it.
    if (!colours || (edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this)))
        return;
    const HFONT font = CardFont(FontSlot::ContactLine);
    surface.DrawTextInColorSet(
        font, kCardLineFlags, rows_[size_t(row)].text,
        CentreLineVertically(MeasuringDC(), font, rows_[size_t(row)].text, InPlaceLine(y, height)), *colours);
}

// The strip of an in-place row that holds its text, between the two ends of the value box. Its
// height is one line of the font, limited to the row: a line of 24 in a row of 60 starts 18 down.
RECT ContactCardScreen::InPlaceLine(int y, int height) const
{
    const int third = SkinImageWidth(SkinImageId::ValueBox) / 3;
    RECT measured{0, 0, width(), height};
    MeasureText(MeasuringDC(), CardFont(FontSlot::ContactLine), u"Text", measured, 0);
    const int line = std::min(height, int(measured.bottom - measured.top));
    const int top = y + (height - line) / 2;
    return {third, top, width() - third, top + line};
}

void ContactCardScreen::DrawFieldRow(Surface& surface, int y, int index, int height)
{
    DrawRowBackground(surface, y, index, height);
    const int row = RowOf(index);
    const ContactRecord* contact = owner_.contact();
    Skin* skin = SkinElement::skin();
    if (row < 0 || !skin)
        return;
    const CardRow& cardRow = rows_[size_t(row)];
    const int square = SkinImageHeight(SkinImageId::ListRow);
    const int icon = CardFieldIcon(cardRow.field, contact && contact->IsSim());
    // The icon keeps to the row's top square however tall a wrapped value makes the row. With a
    // square of 60 and an icon 32 high, it sits 14 down in a row of 120, not 44. A negative icon
    // number means none.
    if (const BitmapImage* image = icon >= 0 ? skin->GetImage(uint32_t(icon), this) : nullptr)
        image->Draw(surface, (square - int(image->width())) / 2,
                    y + (std::min(height, square) - int(image->height())) / 2);

    const bool selected = index == selectedIndex();
    const ColorSet* colours = CardRowColours(selected);
    if (!colours)
        return;
    const RECT area = TextArea(y, height);
    const HDC dc = MeasuringDC();
    // This is the width of the text area and hides the control's own, which is why the marks below
    // use this->width().
    const int width = int(area.right - area.left);
    // An add row has one centred line and no value, so nothing after this applies to it.
    if (KindOf(index) == ItemKind::Add) {
        const HFONT font = CardFont(FontSlot::ContactLine);
        surface.DrawTextInColorSet(font, kCardLineFlags, cardRow.text,
                                   CentreLineVertically(dc, font, cardRow.text, area), *colours);
        return;
    }
    const uint32_t valueFlags = CardFieldWraps(cardRow.field) ? kCardWrapFlags : kCardLineFlags;
    const int label = CardFieldLabel(cardRow.field);
    const int labelHeight =
        label != 0 ? CardTextHeight(dc, FontSlot::ContactLine, u"Info", width, kCardLineFlags) : 0;
    // The value gets at most what the label leaves of the row. Label and value are centred
    // together: in a row of 60, a label of 20 and a value of 22 put the label 9 down and the value
    // 29 down.
    const int valueHeight = std::min(CardTextHeight(dc, FontSlot::CallStrip, cardRow.text, width, valueFlags),
                                     height - labelHeight);
    int top = y + (height - labelHeight - valueHeight) / 2;
    if (label != 0)
        surface.DrawTextInColorSet(CardFont(FontSlot::ContactLine), kCardLineFlags, GetLanguageString(label),
                                   RECT{area.left, top, area.right, top + labelHeight}, *colours);
    top += labelHeight;
    surface.DrawTextInColorSet(CardFont(FontSlot::CallStrip), valueFlags, cardRow.text,
                               RECT{area.left, top, area.right, top + valueHeight}, *colours);

    // The selected ring tone plays from the mark at its row's right end.
    if (cardRow.field == RingTone && selected && owner_.mode() == Mode::View) {
        // The image shown while playing directly follows the idle one in the numbering.
        if (const BitmapImage* mark =
                skin->GetImage(uint32_t(SkinImageId::RingTonePreviewFirst + (playing_ ? 1 : 0)), this))
            mark->Draw(surface, this->width() - int(mark->width()), y + (height - int(mark->height())) / 2);
    }
    // Marks are found by row number, which fits because in this mode the builder adds one mark
    // with each row.
    if (owner_.mode() == Mode::ChooseFields && size_t(row) < markedFields_.size()) {
        if (const BitmapImage* mark = skin->GetImage(SkinImageId::IncludeMark, this)) {
            // Half the image is one frame: the first is the unmarked state, the second the marked
            // one.
            const int frame = int(mark->width()) / 2;
            mark->DrawFrame(surface, this->width() - GetLayoutSpacings().large - frame / 2, y + height / 2,
                            markedFields_[size_t(row)].marked ? 1 : 0, 2);
        }
    }
}

// Takes its texts from the owner's call at the row's index, not from the text kept in rows_.
void ContactCardScreen::DrawCallRow(Surface& surface, int y, int index, int height)
{
    DrawRowBackground(surface, y, index, height);
    const int row = RowOf(index);
    const std::vector<const CallLogEntry*>& calls = owner_.calls();
    Skin* skin = SkinElement::skin();
    if (row < 0 || size_t(row) >= calls.size() || !skin)
        return;
    const CallLogEntry& call = *calls[size_t(row)];
    const int square = SkinImageHeight(SkinImageId::ListRow);
    if (const BitmapImage* icon = skin->GetImage(uint32_t(CardCallKindIcon(call.Kind)), this))
        icon->Draw(surface, (square - int(icon->width())) / 2, y + (height - int(icon->height())) / 2);

    const ColorSet* colours = CardRowColours(index == selectedIndex());
    if (!colours)
        return;
    // A call whose number formats to nothing shows its stored name, and one without a name the
    // text for an unknown number.
    std::u16string number = PhoneNumber::Format(call.Number, PhoneNumber::FormatMode::Whole);
    if (number.empty())
        number = call.Name;
    if (number.empty())
        number = GetLanguageString(StringId::UnknownNumber);
    // A missed call has no duration to show, so a fixed text takes its place.
    const std::u16string detail =
        call.Kind == CallKind::Missed
            ? GetLanguageString(StringId::CallNotAnswered)
            : FormatString(u"%s %s", GetLanguageString(StringId::CallDurationLine), call.FormatDuration());
    const std::u16string time = call.FormatStartTime();

    const RECT area = TextArea(y, height);
    const HDC dc = MeasuringDC();
    const int width = int(area.right - area.left);
    const int firstHeight = CardTextHeight(dc, FontSlot::ContactLine, number, width, kCardLineFlags);
    const int secondHeight = CardTextHeight(dc, FontSlot::CallStrip, detail, width, kCardLineFlags);
    const int top = y + (height - firstHeight - secondHeight) / 2;
    // The time is measured first so that the number can be cut short before it. In an area from 60
    // to 390, with a time 50 wide and a large spacing of 10, the number must end at 330.
    RECT timeRect{area.left, top, area.right, top + firstHeight};
    surface.MeasureText(CardFont(FontSlot::CallStrip), time, timeRect, kCardLineFlags);
    const int timeWidth = int(timeRect.right - timeRect.left);
    surface.DrawTextInColorSet(
        CardFont(FontSlot::ContactLine), kCardLineFlags, number,
        RECT{area.left, top, area.right - timeWidth - GetLayoutSpacings().large, top + firstHeight},
        *colours);
    // The time uses a different font from the number, so it is centred within the height of the
    // first line.
    surface.DrawTextInColorSet(CardFont(FontSlot::CallStrip), kCardLineFlags | TextFlag::Right, time,
                               CentreLineVertically(dc, CardFont(FontSlot::CallStrip), time,
                                                    RECT{area.left, top, area.right, top + firstHeight}),
                               *colours);
    // The second line has the full width, since the time stands only beside the number.
    surface.DrawTextInColorSet(
        CardFont(FontSlot::CallStrip), kCardLineFlags, detail,
        RECT{area.left, top + firstHeight, area.right, top + firstHeight + secondHeight}, *colours);
}
