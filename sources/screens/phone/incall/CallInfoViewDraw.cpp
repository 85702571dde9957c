// How the call information view draws its caller area: the picture behind
// it, the overlay, and one row per call with its photo and its lines.
#include "screens/phone/incall/CallInfoView.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incall/CallListPage.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <vector>

namespace {

// One line of a row's text. DrawRow collects the lines first, since their number and heights
// decide the spacing.
struct TextLine {
    std::u16string text;
    HFONT font = 0;
    const ColorSet* colours = nullptr;
    // A phone-kind strip drawn before the text; -1 for none.
    int icon = -1;
    // Filled in once all lines are collected.
    int height = 0;
};

HFONT Font(int slot)
{
    return AppSettings::Instance().GetFont(size_t(slot));
}

SIZE Measure(Surface& surface, HFONT font, std::u16string_view text)
{
    // The box is far larger than a screen, so the text's own size is what comes back. Empty text
    // is measured as one digit, which keeps a blank line as high as its font. A failed measurement
    // gives zero, which counts as fitting.
    RECT extent{0, 0, 0x7FFF, 0x7FFF};
    if (!surface.MeasureText(font, text.empty() ? std::u16string_view(u"0") : text, extent, 0))
        return SIZE{0, 0};
    return SIZE{extent.right - extent.left, extent.bottom - extent.top};
}

// The conference parent's state; Offering (never a parent's) without one.
CallState ParentState()
{
    // The state is copied out under the lock; the record's pointer must not be used after it is
    // released.
    TapiLine::CallListLock lock;
    const CallRecord* parent = CallList::Instance().GetConferenceParent();
    return parent != nullptr ? parent->state : CallState::Offering;
}

bool IsConference()
{
    TapiLine::CallListLock lock;
    return CallList::Instance().IsConference();
}

bool IsHeld(const CallEntry& entry)
{
    if (entry.state == CallState::OnHold)
        return true;
    // A conference member keeps the Conferenced state while the conference is on hold, so only the
    // parent can tell. Other states are settled without taking the lock.
    if (entry.state != CallState::Conferenced)
        return false;
    const CallState parent = ParentState();
    return parent == CallState::OnHold || parent == CallState::HoldPendingConference;
}

} // namespace

void CallInfoView::Draw(Surface& surface, int x, int y)
{
    try {
        const int w = width();
        // The layers go from back to front: colour, caller picture, overlay, rows. The fill shows
        // wherever a smaller picture leaves a border.
        surface.FillRect(x, y, w, height(), ElementSkinColor(SkinColorId::CallViewBackground));
        int offsetX = 0;
        int offsetY = 0;
        if (const BitmapImage* picture = GetCallerPicture(offsetX, offsetY)) {
            // A positive offset cuts the picture and a negative one moves it inward. At offset 80,
            // a picture 480 wide is read from column 80 and drawn at x, 320 wide on a view of 320.
            // At -40, one 240 wide is read from column 0 and drawn whole at x + 40.
            const int left = std::max(offsetX, 0);
            const int top = std::max(offsetY, 0);
            picture->Draw(surface, x + left - offsetX, y + top - offsetY, left, top,
                          std::min(int(picture->width()) - left, w),
                          std::min(int(picture->height()) - top, height()));
        }
        Skin* appSkin = skin();
        const int overlay =
            SkinHasImage(SkinImageId::CallerOverlay) ? SkinImageId::CallerOverlay : SkinImageId::CallerArea;
        if (BitmapImage* image = appSkin != nullptr ? appSkin->GetImage(uint32_t(overlay), this) : nullptr)
            image->Draw(surface, x, y, 0, 0, w, int(image->height()));

        const CallListPage* list = page();
        if (list == nullptr)
            return;
        const std::vector<CallEntry>& entries = list->entries();
        // Entries after the second are not drawn.
        const size_t rows = std::min<size_t>(entries.size(), 2);
        const bool two = rows == 2;
        // Two rows always have a photo column, with the skin's placeholder where a photo is
        // lacking. A single call gets one only if it has a photo; otherwise its text takes the
        // whole width.
        const bool photos = two || std::ranges::any_of(entries, [](const CallEntry& entry) {
                                return entry.smallPhoto != nullptr && entry.smallPhoto->width() != 0;
                            });
        // The rows follow the height of CallerArea even when CallerOverlay is the image drawn.
        const int areaHeight = SkinImageHeight(SkinImageId::CallerArea);
        const int rowHeight = two ? areaHeight / 2 : areaHeight;
        for (size_t i = 0; i < rows; ++i) {
            const int top = y + int(i) * rowHeight;
            DrawRow(surface, entries[i], RECT{x, top, x + w, top + rowHeight}, two, photos);
        }
    } catch (...) {
        WriteLogWarning(u"DWD: draw");
        throw;
    }
}

void CallInfoView::DrawRow(Surface& surface, const CallEntry& entry, RECT row, bool two, bool photos)
{
    Skin* appSkin = skin();
    const ColorSet* nameColours =
        appSkin != nullptr ? appSkin->GetColorSet(ColorSetId::CallNameText) : nullptr;
    const ColorSet* detailColours =
        appSkin != nullptr ? appSkin->GetColorSet(ColorSetId::CallDetailText) : nullptr;
    // The lines below dereference these colour sets, so a skin lacking either leaves the row
    // empty.
    if (nameColours == nullptr || detailColours == nullptr)
        return;
    const int rowHeight = row.bottom - row.top;
    // The photo column is as wide as the row is high.
    const int photoColumn = photos ? rowHeight : 0;

    if (photos) {
        const BitmapImage* photo = two ? entry.smallPhoto.get() : entry.photo.get();
        if (photo == nullptr && appSkin != nullptr)
            photo = appSkin->GetImage(uint32_t(SkinImageId::CallerPhotoNone), this);
        const int square =
            two ? SkinImageHeight(SkinImageId::CallerPhotoNone) : SkinImageHeight(SkinImageId::CallerPhoto);
        const int margin =
            two ? 1
                : (SkinImageHeight(SkinImageId::CallerArea) - SkinImageHeight(SkinImageId::CallerPhoto)) / 2;
        if (photo != nullptr) {
            const int pw = int(photo->width());
            const int ph = int(photo->height());
            // Centres the photo in the square, by cutting or by padding. For a square of 60, a
            // photo 80 wide loses 10 columns at each side, and one 40 wide is drawn 10 further in.
            const int cutX = std::max(0, (pw - square) / 2);
            const int cutY = std::max(0, (ph - square) / 2);
            photo->Draw(surface, row.left + margin + std::max(0, (square - pw) / 2),
                        row.top + margin + std::max(0, (square - ph) / 2), cutX, cutY, std::min(pw, square),
                        std::min(ph, square));
        }
    }
    // Drawn after the photo, whose corner it covers. A single call on hold gets no mark.
    if (two && IsHeld(entry) && appSkin != nullptr) {
        if (const BitmapImage* mark = appSkin->GetImage(uint32_t(SkinImageId::HeldCallMark), this))
            mark->Draw(surface, row.left, row.top);
    }

    // The state line, or the ending text while the call is being ended.
    std::u16string state = page()->GetStateText(entry);
    if (ending_) {
        bool endingShown = entry.state != CallState::Connected;
        // With two rows, a call on hold keeps its own state text while the other shows the ending
        // text; in a conference both rows show it.
        if (two) {
            if (IsConference())
                endingShown = true;
            else if (entry.state == CallState::Conferenced)
                endingShown = ParentState() != CallState::OnHold;
            else
                endingShown = entry.state != CallState::OnHold;
        }
        if (endingShown)
            state = GetLanguageString(StringId::CallEnding);
    }

    const LayoutSpacings& spacings = GetLayoutSpacings();
    const RECT column{row.left + photoColumn + spacings.small, row.top, row.right - spacings.small,
                      row.bottom};
    const int viewWidth = width();
    const auto fits = [&](HFONT font, std::u16string_view text) {
        // Compares with the whole view, which suits the layout without photos, the only one that
        // asks. On a view 240 wide with a large spacing of 8, text up to 223 wide fits.
        return Measure(surface, font, text).cx + 2 * spacings.large < viewWidth;
    };

    std::vector<TextLine> lines;
    const ContactRecord* contact = entry.contact;
    if (two) {
        // Half a row's height has room for two lines only: the name, or the number without a
        // contact, and the state.
        lines.push_back({contact != nullptr ? contact->DisplayName() : entry.displayText,
                         Font(FontSlot::CallScreenFirst + 3), nameColours});
        lines.push_back({state, Font(FontSlot::CallScreenFirst + 4), detailColours});
    } else {
        HFONT detailFont = Font(photos ? FontSlot::CallScreenFirst + 4 : FontSlot::CallScreenFirst + 2);
        std::vector<std::u16string> names;
        HFONT nameFont = Font(FontSlot::CallScreenFirst + 3);
        if (contact == nullptr) {
            names.push_back(entry.displayText);
        } else {
            const std::u16string display = contact->DisplayName();
            // The name is split into parts so that each can take a line of its own; without parts
            // the display name is the one line.
            names = contact->NameParts();
            if (names.empty())
                names.push_back(display);
            if (!photos) {
                const bool oneLine = std::ranges::any_of(
                    std::initializer_list<int>{FontSlot::CallScreenFirst, FontSlot::CallScreenFirst + 1},
                    [&](int slot) { return fits(Font(slot), display); });
                // A name that fits whole in either of the two first fonts is not split.
                if (oneLine)
                    names = {display};
            }
        }
        if (!photos) {
            // The largest font the name fits in; several lines may take the
            // two-row font too.
            std::vector<int> slots{FontSlot::CallScreenFirst, FontSlot::CallScreenFirst + 1};
            if (names.size() > 1)
                slots.push_back(FontSlot::CallScreenFirst + 3);
            // Used when nothing fits: the last font tried, and the drawing below then shortens the
            // text with an ellipsis.
            nameFont = Font(slots.back());
            for (const int slot : slots) {
                // Every line of the name must fit, so that all of them share one font.
                if (std::ranges::all_of(names,
                                        [&](const std::u16string& name) { return fits(Font(slot), name); })) {
                    nameFont = Font(slot);
                    break;
                }
            }
        }
        for (std::u16string& name : names)
            lines.push_back({std::move(name), nameFont, nameColours});
        int icon = -1;
        // The kind is found by matching the displayed number with the contact's own, so there is
        // no icon without a contact.
        if (contact != nullptr && AppSettings::Instance().GetFlag(SettingsFlag::ShowContactNumber))
            icon = PhoneKindImage(contact->IsSim(), PhoneNumber::MatchContact(*contact, entry.displayText));
        lines.push_back({entry.displayText, detailFont, detailColours, icon});
        if (contact != nullptr && AppSettings::Instance().GetFlag(SettingsFlag::ShowCompany)) {
            if (std::u16string company = contact->CompanyLine(); !company.empty())
                lines.push_back({std::move(company), detailFont, detailColours});
        }
        lines.push_back({state, detailFont, detailColours});
    }

    int total = 0;
    for (TextLine& line : lines) {
        line.height = Measure(surface, line.font, line.text).cy;
        total += line.height;
    }
    // The spare height is shared out above, between and below the lines: a row of 180 with four
    // lines totalling 120 gets gaps of 60 / 5 = 12. Lines higher than the row get no gap and run
    // past its bottom. There are at least two lines here.
    const int gap = std::max(0, (rowHeight - total) / int(lines.size() + 1));
    int top = row.top + gap;
    const uint32_t align = photos ? 0 : TextFlag::Centre;
    for (const TextLine& line : lines) {
        RECT box{column.left, top, column.right, top + line.height};
        const BitmapImage* icon =
            line.icon >= 0 && appSkin != nullptr ? appSkin->GetImage(uint32_t(line.icon), this) : nullptr;
        if (icon != nullptr) {
            const int iconWidth = int(icon->width()) / kPhoneKindFrames;
            const int textWidth = Measure(surface, line.font, line.text).cx;
            int left = box.left;
            // Centres icon and text as one block. In a box from 8 to 312, an icon of 16, a spacing
            // of 4 and text of 100 start at (320 - 120) / 2 = 100, which leaves 92 free on both
            // sides. The maximum keeps the icon inside the box when the text is too wide.
            if (!photos)
                left =
                    std::max(box.left, (box.left + box.right - iconWidth - spacings.small - textWidth) / 2);
            icon->DrawFrame(surface, left + iconWidth / 2, top + line.height / 2, kPhoneKindFrame,
                            kPhoneKindFrames);
            // The text now starts after the icon, and is drawn from the left because the block is
            // already centred.
            box.left = left + iconWidth + spacings.small;
        }
        // Measured after the icon has taken its share of the box. Text that is too wide gets the
        // ellipsis in place of centring.
        const bool whole = Measure(surface, line.font, line.text).cx <= box.right - box.left;
        surface.DrawTextInColorSet(line.font, (whole ? (icon != nullptr ? 0 : align) : TextFlag::Ellipsis),
                                   line.text, box, *line.colours);
        top += line.height + gap;
    }
}
