// How the contact picker's rows look.
#include "screens/contacts/ContactPickerList.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/common/IndexLetterOverlay.h"
#include "screens/common/MatchedText.h"
#include "screens/common/PictureListScreen.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "ui/BitmapImage.h"
#include "ui/PicturePool.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <optional>

namespace {

// Between the picture square or the row's edge and the text, and between
// the marks at the right end.
constexpr int kPickerTextMargin = 8;
constexpr int kPickerMarkGap = 4;
// The phone kinds are strips of frames, of which the rows draw the first.
constexpr int kKindFrames = 6;
// A contact with several numbers names none on its row.
constexpr char16_t kSeveralNumbers[] = u"...";

// Measures a fixed sample, not the row's own text, so the lines stand equally high on each row of
// a font. Gives 0 when measuring fails.
int PickerLineHeight(HFONT font)
{
    RECT measured{0, 0, 1000, 0};
    if (!MeasureText(SkinElement::MeasuringDC(), font, u"Text", measured, 0))
        return 0;
    return int(measured.bottom - measured.top);
}

} // namespace

void ContactPickerList::Draw(Surface& surface, int x, int y)
{
    ListControl::Draw(surface, x, y);
    AppSettings& settings = AppSettings::Instance();
    // The setting governs only the letter shown while scrolling; a finger held on the index bar
    // brings it up regardless. The overlay is drawn after the rows so that it lies on top of them.
    const bool scrolling = settings.GetFlag(SettingsFlag::IndexLetterWhileScrolling) && IsMoving();
    if (window_.IndexShown() && (indexHeld_ || scrolling))
        DrawIndexLetterOverlay(surface, *this, x, y, settings.GetFont(FontSlot::IndexOverlay),
                               window_.indexBar().highlighted());
}

void ContactPickerList::DrawItem(Surface& surface, int y, int index, int height)
{
    // Has to come before the test of the kind, since KindOf answers Search for a missing row and
    // the space below the last row would be drawn as search fields.
    if (!GetItem(index)) {
        DrawListBackground(surface, y, index);
        return;
    }
    if (KindOf(index) == RowKind::Search)
        ContactsSearchBar::DrawSearchRow(surface, y, width(), height, false, this);
    else
        DrawRow(surface, y, index, height);
}

int ContactPickerList::DrawPicture(Surface& surface, int y, bool selected, const ContactRecord* contact)
{
    if (!AppSettings::Instance().GetFlag(SettingsFlag::ShowPictures))
        return kPickerTextMargin;
    Skin* skin = SkinElement::skin();
    const BitmapImage* picture = nullptr;
    // The new-contact rows have no contact and so ask no pool; they get the frame picture below,
    // as does a contact for which the pool gives none.
    if (PicturePool* pool = contact ? window_.dialog().Pictures() : nullptr)
        picture = pool->LoadPicture(contact->id);
    if (!picture)
        picture =
            selected ? skin->GetImage(SkinImageId::PictureSelected, this) : PictureListScreen::SharedFrame();
    const int square = SkinImageHeight(SkinImageId::PictureFrame);
    if (picture)
        DrawPictureInSquare(surface, *picture, 1, y + 1, square);
    // The square keeps its room even when nothing was drawn in it, so the texts of all rows line
    // up. A square of 48 starts the text at 57; with pictures switched off it starts at 8.
    return 1 + square + kPickerTextMargin;
}

int ContactPickerList::DrawMarks(Surface& surface, int right, int centreY, bool selected,
                                 const ContactRecord& contact)
{
    Skin* skin = SkinElement::skin();
    // Works leftwards from right, taking each drawn mark's width and a gap off x. From 300, a
    // favourite mark 16 wide stands at 284 and leaves 280; a kind frame 20 wide then stands at 260
    // and leaves 256. Without marks the result is right itself.
    int x = right;
    const bool favourite = std::ranges::any_of(contact.favouriteSlots, [](DWORD slot) { return slot != 0; });
    if (favourite) {
        if (const BitmapImage* mark = skin->GetImage(SkinImageId::Favourite + (selected ? 1 : 0), this)) {
            x -= int(mark->width());
            mark->Draw(surface, x, centreY - int(mark->height()) / 2);
            x -= kPickerMarkGap;
        }
    }
    const int kind = PhoneKindImage(contact.IsSim(), contact.defaultPhoneIndex);
    if (const BitmapImage* icon = kind >= 0 ? skin->GetImage(uint32_t(kind), this) : nullptr) {
        // The strip's width covers all its frames, so one frame is a sixth of it: 120 gives 20.
        // DrawFrame is given the middle of the frame, not its left edge.
        const int frameWidth = int(icon->width()) / kKindFrames;
        x -= frameWidth;
        icon->DrawFrame(surface, x + frameWidth / 2, centreY, 0, kKindFrames);
        x -= kPickerMarkGap;
    }
    return x;
}

std::u16string ContactPickerList::SecondLine(const ContactRecord& contact, size_t& matchStart,
                                             size_t& matchLength) const
{
    matchStart = 0;
    matchLength = 0;
    // A row may be here because of any of its numbers, so the number that matched is shown in
    // place of the default one or the dots. The search runs on the number as it is drawn, so that
    // the match's place fits the text.
    if (!lowered_.empty() && NumbersSearched()) {
        // The default number first, when the search is found in it.
        const auto found = [&](int phone) {
            std::u16string number = contact.GetPhone(phone);
            const auto match = number.empty()
                                   ? std::nullopt
                                   : PhoneNumber::FindInKey(PhoneNumber::SearchMode::Number,
                                                            PhoneNumber::TypedAs::Letters, number, lowered_);
            if (match) {
                matchStart = match->start;
                matchLength = match->end - match->start;
            }
            return match ? std::optional<std::u16string>(std::move(number)) : std::nullopt;
        };
        if (auto number = found(contact.defaultPhoneIndex))
            return *number;
        // Phones are tried in index order and the first match wins. The default one is tried
        // again, which changes nothing as it has already failed.
        for (int phone = 0; phone < kPhoneIndexCount; ++phone) {
            if (auto number = found(phone))
                return *number;
        }
    }
    // Reached without a number search, or when only the name matched; the match then stays at
    // length 0 and nothing is marked in this line.
    if (contact.PhoneCount() >= 2)
        return kSeveralNumbers;
    return contact.GetPhone(contact.defaultPhoneIndex);
}

void ContactPickerList::DrawRow(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    // DrawPicture and DrawMarks use the skin without a check of their own, so this return guards
    // them too.
    if (!skin)
        return;
    const bool selected = index == selectedIndex();
    tap_.DrawBackground(*this, surface, y, index, height);

    const ContactRecord* contact = ContactOf(index);
    const int left = DrawPicture(surface, y, selected, contact);
    AppSettings& settings = AppSettings::Instance();
    const HFONT nameFont = settings.GetFont(FontSlot::ContactLine);
    const HFONT numberFont = settings.GetFont(FontSlot::CallStrip);
    const int nameHeight = PickerLineHeight(nameFont);
    const int numberHeight = PickerLineHeight(numberFont);

    std::u16string name;
    TextMatch nameMatch;
    std::u16string number;
    TextMatch numberMatch;
    if (contact) {
        name = contact->DisplayName();
        if (!lowered_.empty()) {
            // The name key is the display name lower-cased unit by unit, so
            // a match in it lies at the same place in the name.
            if (const auto match =
                    PhoneNumber::FindInKey(PhoneNumber::SearchMode::WordStart, PhoneNumber::TypedAs::Letters,
                                           contact->searchKeys[kNameKey], lowered_))
                nameMatch = {match->start, match->end - match->start};
        }
        if (mode() != ContactPickerDialog::Mode::NumberTarget)
            number = SecondLine(*contact, numberMatch.start, numberMatch.length);
    } else {
        name = GetLanguageString(KindOf(index) == RowKind::NewSimContact ? StringId::NewSimContactTitle
                                                                         : StringId::NewContactTitle);
    }

    const int right = width() - kPickerTextMargin;
    const bool twoLines = contact && mode() != ContactPickerDialog::Mode::NumberTarget;
    // Two lines share the spare height as three equal gaps, one line as two. In a row of 60 with
    // lines of 20 and 16, the gap is 8, the name starts at 8 and the number at 36, leaving 8
    // below.
    const int gap = twoLines ? (height - nameHeight - numberHeight) / 3 : (height - nameHeight) / 2;
    const int nameTop = y + gap;
    const int numberTop = nameTop + nameHeight + gap;
    int nameRight = right;
    int numberRight = right;
    if (contact) {
        // The marks are drawn before the texts because they decide where a text must end. With two
        // lines they stand beside the number and the name keeps the full width; with one line they
        // shorten the name.
        if (twoLines)
            numberRight = DrawMarks(surface, right, numberTop + numberHeight / 2, selected, *contact);
        else
            nameRight = DrawMarks(surface, right, y + height / 2, selected, *contact);
    }
    DrawMatchedText(surface, nameFont, left, nameTop, nameRight, nameHeight, name, nameMatch, selected);
    if (twoLines)
        DrawMatchedText(surface, numberFont, left, numberTop, numberRight, numberHeight, number, numberMatch,
                        selected);
}
