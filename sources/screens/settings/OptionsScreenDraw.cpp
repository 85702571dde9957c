/*
 * Paints the option page from the rows that RebuildRows made. DrawItem is called for a row and
 * picks the painter: heading, about panel, news, text or ordinary entry; the ordinary background
 * is painted before the last three. Draw lets the list paint itself first and then lays the pinned
 * heading over it. The painters change none of the list's state but read the selection,
 * pressedRow_ and playing_, so a change of these shows only after the row is invalidated. They use
 * the skin and the row's item untested, relying on the checks in DrawItem.
 */
#include "screens/settings/OptionsScreen.h"

#include "app/AppSettings.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "companion/MainWindowIdentity.h"
#include "phone/NewsFeed.h"
#include "platform/gdi/gdi.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/NewsOptionItem.h"
#include "screens/settings/OptionRowDrawing.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <optional>

namespace {

constexpr char16_t kFontSample[] = u"AaZz";
// The off and on pictures of an indicator lie in one image, as frames 0 and 1.
constexpr int kIndicatorFrames = 2;
// Language strings 680 to 684 stand above the product name.
constexpr int kAboutLines = 5;

// The kind is tested before the cast, so any item may be passed.
bool IsActionOf(const OptionItem& item, uint32_t code)
{
    return item.kind() == OptionKind::Action &&
           static_cast<const ActionOptionItem&>(item).actionCode() == code;
}

// The colours for a selected row come directly after those for an unselected one, hence the + 1.
// There must be a skin.
const ColorSet& TextColours(bool enabled, bool selected)
{
    const Skin* skin = SkinElement::skin();
    if (enabled)
        return *skin->GetColorSet(selected ? ColorSetId::RowText + 1 : ColorSetId::RowText);
    return *skin->GetColorSet(selected ? ColorSetId::DisabledRowText + 1 : ColorSetId::DisabledRowText);
}

HFONT NameFont()
{
    return AppSettings::Instance().GetFont(FontSlot::ContactLine);
}

HFONT ValueFont()
{
    return AppSettings::Instance().GetFont(FontSlot::CallStrip);
}

int LineHeight(HFONT font, std::u16string_view text)
{
    RECT measured{0, 0, 0, 0};
    // An empty text is measured as if it had letters, so that its line keeps a height. A caller
    // that wants none has to test for that itself, as DrawNewsRow does for the title.
    MeasureText(SkinElement::MeasuringDC(), font, text.empty() ? u"Ag" : text, measured, 0);
    return int(measured.bottom - measured.top);
}

// The second line of the row of an item of the root page that tells of
// something else than its value.
std::optional<std::u16string> OwnValueText(const OptionItem& item)
{
    // The news row shows the first entry of the feed, or the text for none if the feed is empty.
    // An empty optional at the end sends DrawEntryRow back to the item's own display text.
    if (IsActionOf(item, ActionCode::News)) {
        const std::vector<NewsItem>& news = NewsFeed::Items();
        if (news.empty())
            return GetLanguageString(StringId::NoneText);
        return FormatString(u"%s - %s", news.front().title, news.front().text);
    }
    if (IsActionOf(item, ActionCode::About))
        return FormatString(u"%s %s", GetLanguageString(StringId::AboutLineFirst + 1),
                            std::u16string_view(kProgramVersionText));
    return std::nullopt;
}

} // namespace

void OptionsScreen::Draw(Surface& surface, int x, int y)
{
    // The rows go first, as the pinned heading has to cover those that scroll beneath it.
    ListControl::Draw(surface, x, y);
    const std::optional<PinnedHeader> pinned = PinnedHeaderAt();
    if (!pinned)
        return;
    // The pinned index counts list rows, which RowItem understands as well. A caption gives its
    // own name; the page heading has no item, so the page's name stands in.
    const ListItem& row = items()[size_t(pinned->index)];
    const OptionItem* caption = RowItem(pinned->index);
    DrawOptionHeading(surface, this, RECT{x, y + pinned->top, x + width(), y + pinned->top + row.height},
                      caption ? std::u16string_view(caption->name()) : std::u16string_view(item_.name()));
}

void OptionsScreen::DrawRowBackground(Surface& surface, int y, int index, int height) const
{
    Skin* skin = SkinElement::skin();
    const bool selected = index == selectedIndex();
    // The pressed look needs the selection too: if that moves away during the press, the row goes
    // back to normal at once.
    const bool pressed = selected && index == pressedRow_;
    const int state = pressed ? 2 : selected ? 1 : 0;
    // Rows of the standard height use one image per state, stretched to the list's width. Other
    // heights, such as news rows, are put together from three parts, so each state takes three
    // image numbers: state 2 uses TallRowFirst + 6 to + 8.
    if (height == SkinImageHeight(SkinImageId::ListRow)) {
        if (const BitmapImage* image = skin->GetImage(uint32_t(SkinImageId::ListRow + state), this))
            image->Draw(surface, 0, y, 0, 0, width(), height, int(image->width()), int(image->height()));
        return;
    }
    const uint32_t first = SkinImageId::TallRowFirst + uint32_t(3 * state);
    DrawThreePartBackground(surface, y, RECT{0, y, width(), y + height}, skin->GetImage(first, this),
                            skin->GetImage(first + 1, this), skin->GetImage(first + 2, this));
}

void OptionsScreen::DrawItem(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (skin == nullptr)
        return;
    // This test also guards rows_ below, which has one entry for each item of the list. Positions
    // outside it get plain background.
    if (index < 0 || index >= itemCount()) {
        DrawListBackground(surface, y, index);
        return;
    }
    const Row& row = rows_[size_t(index)];
    const OptionItem* item = RowItem(index);
    if (row.kind == RowKind::Heading || (item && item->kind() == OptionKind::Caption)) {
        DrawOptionHeading(surface, this, RECT{0, y, width(), y + height}, item ? item->name() : item_.name());
        return;
    }
    // Tested before the row background is drawn, because the about panel paints a background of
    // its own.
    if (IsActionOf(item_, ActionCode::About)) {
        DrawAboutRow(surface, y, height);
        return;
    }
    const bool selected = index == selectedIndex();
    DrawRowBackground(surface, y, index, height);
    // The background stands even when the row's item can no longer be found; only the contents are
    // left out.
    if (item == nullptr)
        return;
    if (IsActionOf(item_, ActionCode::News)) {
        DrawNewsRow(surface, y, index, height, selected);
        return;
    }
    if (item->kind() == OptionKind::Text) {
        DrawTextRow(surface, y, index, height, selected);
        return;
    }
    DrawEntryRow(surface, y, index, height);
}

void OptionsScreen::DrawEntryRow(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    // DrawItem has already returned for rows without an item, so the pointer is not null here.
    const OptionItem& item = *RowItem(index);
    const Row& row = rows_[size_t(index)];
    const bool selected = index == selectedIndex();
    const bool enabled = item.IsEnabled();
    const int margin = GetLayoutSpacings().large;

    // The icon, or a choice's chosen entry's.
    int icon = item.icon();
    // A choice without an icon borrows that of its chosen entry. The number is compared with the
    // count first, as it can lie outside when nothing is chosen.
    if (icon == kNoOptionIcon && item.kind() == OptionKind::Choice) {
        const auto& choice = static_cast<const ChoiceOptionItem&>(item);
        if (choice.selectedIndex() < choice.childCount())
            icon = choice.child(choice.selectedIndex())->icon();
    }
    int textLeft = margin;
    if (icon != kNoOptionIcon) {
        if (const BitmapImage* picture = skin->GetImage(uint32_t(icon), this)) {
            // The icon gets a square of the row's height at the left end. In a row 40 high the
            // text starts at 40, whether the picture is 24 or 60 wide.
            const int side = std::max(height, int(picture->width()));
            DrawPictureInSquare(surface, *picture, 0, y + (height - std::min(height, side)) / 2,
                                std::min(side, height));
            textLeft = std::min(side, height);
            if (IsActionOf(item, ActionCode::News) && NewsFeed::Unread() != 0) {
                // The mark for unread news ends at the icon square's right edge, at the top of the
                // row. It is drawn after the icon so that it lies over it.
                if (const BitmapImage* mark = skin->GetImage(SkinImageId::CountBadgeFirst + 9, this))
                    mark->Draw(surface, textLeft - int(mark->width()), y);
            }
        }
    }

    // The indicator in the square at the right end.
    int image = -1;
    int frame = 0;
    const bool choiceEntry = row.kind == RowKind::InlineEntry ||
                             (item.kind() == OptionKind::Group && item_.kind() == OptionKind::Choice);
    if (choiceEntry) {
        // An inline entry belongs to the choice that is its parent, an entry on a choice's page to
        // the page's item. In both cases row.index is the entry's number in that choice and can be
        // compared with the chosen one.
        const OptionItem* owner = row.kind == RowKind::InlineEntry ? item.parent() : &item_;
        image = SkinImageId::RadioMark;
        frame = owner && static_cast<const ChoiceOptionItem*>(owner)->selectedIndex() == uint32_t(row.index)
                    ? 1
                    : 0;
    } else {
        switch (item.kind()) {
        case OptionKind::Action:
        case OptionKind::OrderedList:
        case OptionKind::ListEntry:
            image = SkinImageId::SubmenuArrow;
            frame = selected ? 1 : 0;
            break;
        case OptionKind::Choice:
            if (static_cast<const ChoiceOptionItem&>(item).displayMode() == ChoiceDisplay::Switched) {
                image = SkinImageId::IncludeMark;
                frame = static_cast<const ChoiceOptionItem&>(item).switchOn() ? 1 : 0;
            } else {
                image = SkinImageId::SubmenuArrow;
                frame = selected ? 1 : 0;
            }
            break;
        case OptionKind::Check:
            image = SkinImageId::IncludeMark;
            frame = static_cast<const CheckOptionItem&>(item).on() ? 1 : 0;
            break;
        case OptionKind::Path:
            // Only the selected path row offers a preview, and only with a path set. The image
            // after the first replaces it while the sound plays.
            if (selected && !static_cast<const PathOptionItem&>(item).path().empty())
                image = SkinImageId::RingTonePreviewFirst + (playing_ ? 1 : 0);
            break;
        default:
            break;
        }
    }
    int textRight = width() - margin;
    // A disabled row shows no indicator, and its text takes over the space.
    if (enabled && image >= 0) {
        if (const BitmapImage* indicator = skin->GetImage(uint32_t(image), this)) {
            // The two preview pictures are separate images of one frame each, unlike the other
            // indicators. The frame is centred in the right square: in a list 240 wide, for a row
            // 40 high at y 80, at 220, 100, and the text ends at 200.
            const int count =
                image == SkinImageId::RingTonePreviewFirst || image == SkinImageId::RingTonePreviewFirst + 1
                    ? 1
                    : kIndicatorFrames;
            indicator->DrawFrame(surface, width() - height / 2, y + height / 2, count == 1 ? 0 : frame,
                                 count);
            textRight = width() - height;
        }
    }

    if (item.kind() == OptionKind::Font) {
        // The sample is shown in the item's own font, created for this one drawing and deleted
        // below, since a font left over at each repaint would use up GDI handles. If it cannot be
        // created the row goes without a sample.
        const HFONT sample = CreateFontIndirectW(&static_cast<const FontOptionItem&>(item).logfont());
        if (sample) {
            RECT measured{0, 0, 0, 0};
            MeasureText(SkinElement::MeasuringDC(), sample, kFontSample, measured, 0);
            // The sample is set flush right and the name gives way to it. With textRight 232, a
            // sample 50 wide and a margin of 8, it starts at 182 and the name ends at 174.
            const RECT rect{textRight - int(measured.right - measured.left), y, textRight, y + height};
            surface.DrawTextInColorSet(
                sample, 0, kFontSample,
                CentreLineVertically(SkinElement::MeasuringDC(), sample, kFontSample, rect),
                TextColours(true, selected));
            textRight = rect.left - margin;
            DeleteObject(sample);
        }
    }

    // GetDisplayText runs in any case, even when the row has a text of its own, because value_or
    // takes it as an argument.
    const std::u16string value = OwnValueText(item).value_or(item.GetDisplayText());
    const HFONT nameFont = NameFont();
    const HFONT valueFont = ValueFont();
    const int nameHeight = LineHeight(nameFont, item.name());
    const int valueHeight = value.empty() ? 0 : LineHeight(valueFont, value);
    // Name and value are centred as one block. In a row 40 high, a name of 16 and a value of 14
    // start 5 below the top; a name alone starts at 12.
    const int top = y + (height - nameHeight - valueHeight) / 2;
    const ColorSet& colours = TextColours(enabled, selected);
    surface.DrawTextInColorSet(nameFont, TextFlag::Ellipsis, item.name(),
                               RECT{textLeft, top, textRight, top + nameHeight}, colours);
    if (!value.empty())
        surface.DrawTextInColorSet(
            valueFont, TextFlag::Ellipsis, value,
            RECT{textLeft, top + nameHeight, textRight, top + nameHeight + valueHeight}, colours);
}

void OptionsScreen::DrawTextRow(Surface& surface, int y, int index, int height, bool selected)
{
    Skin* skin = SkinElement::skin();
    const auto& item = static_cast<const TextOptionItem&>(*RowItem(index));
    if (const BitmapImage* box = skin->GetImage(SkinImageId::ValueBox, this)) {
        const int third = int(box->width()) / 3;
        const int rows = int(box->height());
        // The end pieces keep their width and only the middle is stretched. In a list narrower
        // than both ends together the middle would get a negative width, so the box is left out.
        if (third > 0 && width() >= 2 * third) {
            const int top = y + (height - rows) / 2;
            box->Draw(surface, 0, top, 0, 0, third, rows);
            box->Draw(surface, third, top, third, 0, width() - 2 * third, rows, third, rows);
            // Counted from the image's right edge, as its width need not divide by three: an image
            // 32 wide has thirds of 10, and this piece starts at column 22.
            box->Draw(surface, width() - third, top, int(box->width()) - third, 0, third, rows);
        }
    }
    const std::u16string text = item.GetFormattedText();
    bool clear = false;
    if (selected && !text.empty()) {
        if (const BitmapImage* button = skin->GetImage(SkinImageId::ClearButton, this)) {
            button->Draw(surface, width() - int(button->width()), y + (height - int(button->height())) / 2);
            // Set only when the button was really drawn, so that the text is not cut short for a
            // missing image.
            clear = true;
        }
    }
    // The edit box shows the text while it is open. The value box and the button are painted by
    // then and remain visible around it.
    if (selected && IsEditingHere())
        return;
    // An empty text shows the item's value text as a hint, in the colours of disabled rows to tell
    // it from typed text.
    const bool hint = text.empty();
    const std::u16string& shown = hint ? item.valueText() : text;
    surface.DrawTextInColorSet(NameFont(), TextFlag::Ellipsis, shown,
                               TextLine(y, height, clear ? LineEnd::ClearButton : LineEnd::Box),
                               *skin->GetColorSet(hint ? ColorSetId::DisabledRowText : ColorSetId::RowText));
}

void OptionsScreen::DrawNewsRow(Surface& surface, int y, int index, int height, bool selected)
{
    const OptionItem& item = *RowItem(index);
    const bool unread = item.kind() == OptionKind::News && static_cast<const NewsOptionItem&>(item).unread();
    const LayoutSpacings& spacings = GetLayoutSpacings();
    const HFONT titleFont = NameFont();
    // An unread entry has its text in the title's font. BuildNewsRows measures with the same pair
    // of fonts; a different choice here would make the text outgrow its row.
    const HFONT textFont = unread ? NameFont() : ValueFont();
    const ColorSet& colours = TextColours(true, selected);
    const int titleHeight = item.name().empty() ? 0 : LineHeight(titleFont, item.name());
    const int left = spacings.large;
    const int right = width() - spacings.large;
    surface.DrawTextInColorSet(titleFont, TextFlag::Ellipsis, item.name(),
                               RECT{left, y + spacings.large, right, y + spacings.large + titleHeight},
                               colours);
    // The text may use all that is left of the row down to the small spacing, since the row's
    // height was measured for the wrapped text.
    surface.DrawTextInColorSet(
        textFont, TextFlag::WordWrap, item.valueText(),
        RECT{left, y + spacings.large + titleHeight, right, y + height - spacings.small}, colours);
}

void OptionsScreen::DrawAboutRow(Surface& surface, int y, int height)
{
    Skin* skin = SkinElement::skin();
    DrawListBackground(surface, y, itemCount());
    const BitmapImage* picture = skin->GetImage(SkinImageId::AboutPicture, this);
    // The lines are placed by the picture's measures, so without it only the background appears.
    if (picture == nullptr)
        return;
    const int pictureWidth = int(picture->width());
    const int pictureHeight = int(picture->height());
    const int left = (width() - pictureWidth) / 2;
    const int top = y + (height - pictureHeight) / 2;
    picture->Draw(surface, left, top);
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ListSmall);
    const ColorSet& colours = *skin->GetColorSet(ColorSetId::AboutText);
    std::vector<std::u16string> lines;
    for (int line = 0; line < kAboutLines; ++line)
        lines.push_back(GetLanguageString(StringId::AboutLineFirst + line));
    lines.emplace_back(kProgramDisplayName);
    lines.emplace_back(kProgramVersionText);
    // All places are fractions of the picture. One of 220 by 280 at top 0 gives an inset of 20 and
    // lines from 140 down to 266; the seven lines get 126 / 7 = 18 each.
    const int inset = pictureWidth / 11;
    const int bottom = top + pictureHeight - pictureHeight / 20;
    int lineTop = top + pictureHeight / 2;
    // At least 1, so that a very low picture still gives each line a height and lineTop moves on.
    const int lineHeight = std::max(1, (bottom - lineTop) / int(lines.size()));
    for (const std::u16string& line : lines) {
        surface.DrawTextInColorSet(
            font, TextFlag::Centre | TextFlag::Ellipsis, line,
            RECT{left + inset, lineTop, left + pictureWidth - inset, lineTop + lineHeight}, colours);
        lineTop += lineHeight;
    }
}
