// The dial pad's number field and its landscape background.
#include "screens/phone/dialpad/DialPadScreen.h"

#include "app/AppSettings.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/phone/dialpad/DialMatchList.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// The phone-kind strips: six frames, of which the field draws the fourth.
constexpr int kFieldPhoneKindFrames = 6;
constexpr int kFieldPhoneKindFrame = 3;
// Between the call's time and the number before it.
constexpr int kTimeMargin = 4;
// Before the end of a number too long for the field.
constexpr char16_t kCutMark[] = u"...";

// The result is null when there is no skin, so the callers test the pointer before they draw. A
// number of -1, as PhoneKindImage and CallKindImage give for "none", is passed on as 0xFFFFFFFF
// and is not stopped here.
const BitmapImage* SkinImage(int number, const void* owner)
{
    Skin* appSkin = SkinElement::skin();
    return appSkin ? appSkin->GetImage(uint32_t(number), owner) : nullptr;
}

// Without a skin or without the set this gives an empty set with static lifetime, so the reference
// never dangles for lack of a set and callers need no null test.
const ColorSet& Colours(int number)
{
    static const ColorSet none{};
    const Skin* appSkin = SkinElement::skin();
    const ColorSet* set = appSkin ? appSkin->GetColorSet(uint32_t(number)) : nullptr;
    return set ? *set : none;
}

// A failed measurement gives a zero size. Callers then place the text as if it had no height, and
// in DrawContactLines such a line takes nothing from the free height.
SIZE Measure(const Surface& surface, HFONT font, std::u16string_view text)
{
    RECT rect{0, 0, 0, 0};
    if (!surface.MeasureText(font, text, rect, 0))
        return {};
    return {rect.right - rect.left, rect.bottom - rect.top};
}

int PhoneKindImage(const ContactRecord& contact, int phoneIndex)
{
    // This comes before the range check, so a SIM contact gets its image even when phoneIndex is
    // -1.
    if (contact.IsSim())
        return SkinImageId::PhoneTypeSpecial;
    // Maps a phone index to its offset in the run of images. Several phones share an image, and
    // the order is not quite rising: indexes 1 and 2 both give offset 1, index 7 gives 6 and index
    // 8 gives 5. The table must keep step with kPhoneIndexCount, since an added index without an
    // entry would quietly get offset 0.
    constexpr int kByIndex[kPhoneIndexCount] = {0, 1, 1, 2, 2, 3, 4, 6, 5, 7};
    if (phoneIndex < 0 || phoneIndex >= kPhoneIndexCount)
        return -1;
    return SkinImageId::PhoneTypeFirst + kByIndex[phoneIndex];
}

int CallKindImage(CallKind kind)
{
    switch (kind) {
    case CallKind::Missed:
        return SkinImageId::CallKindMissed;
    case CallKind::Incoming:
        return SkinImageId::CallKindIncoming;
    case CallKind::Outgoing:
        return SkinImageId::CallKindOutgoing;
    }
    return -1;
}

} // namespace

void DialPadScreen::Draw(Surface& surface, int x, int y)
{
    if (keyForm_ != KeyForm::Landscape || IsListShown())
        return;
    const BitmapImage* texture = SkinImage(SkinImageId::ListTexture, static_cast<SkinElement*>(this));
    if (!texture)
        return;
    // On five-by-three screens the texture runs the full height, behind the field too. Elsewhere
    // it stops where the field begins, so a field at the very top leaves nothing to draw.
    const int bottom = GetScreenMetrics().isFiveByThree ? height() : FieldRect().top;
    if (bottom > 0)
        texture->Draw(surface, x, y, 0, 0, width(), bottom);
}

void DialPadScreen::DrawForeground(Surface& surface, int x, int y)
{
    // Whatever is thrown while drawing, what leaves this method is the int 0, after one line in
    // the log.
    try {
        // FieldRect is relative to the element. The surface position is added once, in placed, and
        // the drawing helpers below take only surface coordinates.
        const RECT local = FieldRect();
        const int image = tallField_ ? SkinImageId::DialFieldFirst + 1 : SkinImageId::DialFieldFirst;
        if (const BitmapImage* field = SkinImage(image, static_cast<SkinElement*>(this)))
            field->Draw(surface, x, y + local.top, 0, 0, width(), local.bottom - local.top);
        RECT placed{x + local.left, y + local.top, x + local.right, y + local.bottom};
        // An empty field shows its background alone, or the prompt in speed dial mode. The list
        // mark is left out as well.
        if (number_.empty() && !contact_ && !callEntry_) {
            if (speedDialMode_)
                DrawSpeedDialTitle(surface, placed);
            return;
        }
        // The texts keep a quarter of the field's height free at either end,
        // or the mark's room at the right end.
        if (const int mark = DrawListMark(surface, placed))
            placed.right += (placed.bottom - placed.top) / 4 - mark;
        // DrawTypedNumber takes a quarter of the height off the right end itself, which is why
        // that quarter was added back above. In a field 80 high with a mark 30 wide, the right
        // edge moves by 20 - 30 = -10, the method takes off 20 more, and the number ends 30 from
        // the edge, just before the mark.
        if (!contact_ && !callEntry_) {
            DrawTypedNumber(surface, placed);
        } else {
            // The clear key is drawn first because its width decides where the lines must end. It
            // gives 0 outside speed dial mode, and the lines then keep the whole width.
            RECT lines = placed;
            lines.right -= DrawSpeedDialClear(surface, placed);
            DrawContactLines(surface, lines);
        }
    } catch (...) {
        WriteLogWarning(u"AP: D FG");
        throw 0;
    }
}

// Draws the mark at the right end, centred in height, and returns the width it takes so that
// DrawForeground can keep the texts clear of it. A result of 0 means that nothing was drawn.
int DialPadScreen::DrawListMark(Surface& surface, const RECT& field)
{
    if (matchList_->itemCount() == 0)
        return 0;
    const BitmapImage* mark =
        SkinImage(IsListShown() ? SkinImageId::DialListShown : SkinImageId::DialListHidden,
                  static_cast<SkinElement*>(this));
    if (!mark)
        return 0;
    // Only left, top and right are used below; the bottom stays 0 and the mark's own height stands
    // in for it.
    const RECT at{field.right - int(mark->width()),
                  field.top + (field.bottom - field.top - int(mark->height())) / 2, field.right, 0};
    mark->Draw(surface, at.left, at.top);
    // The count belongs to the typed digits, so without a number the mark stands alone.
    if (!number_.empty()) {
        const HFONT font = AppSettings::Instance().GetFont(FontSlot::DialMatchCount);
        const std::u16string count = FormatString(u"%d", int(matchList_->matchCount()));
        // Centred on the mark by its own height: the vertical centring of
        // the text drawing holds only for single lines.
        const int top = at.top + (int(mark->height()) - Measure(surface, font, count).cy) / 2;
        surface.DrawTextInColorSet(font, TextFlag::Centre, count,
                                   {at.left, top, at.right, at.top + int(mark->height())},
                                   Colours(ColorSetId::DialMatchCount));
    }
    return int(mark->width());
}

// Picks the first of three fonts in which the number fits, cuts the front of the number if none
// does, then draws it on one line with the hint, if there is one, below. DrawForeground calls this
// only when the field shows neither a contact nor a call.
void DialPadScreen::DrawTypedNumber(Surface& surface, const RECT& field)
{
    AppSettings& settings = AppSettings::Instance();
    const int fieldHeight = field.bottom - field.top;
    // A quarter of the field's height free on either side.
    const int room = field.right - field.left - fieldHeight / 2;
    const std::u16string formatted = PhoneNumber::Format(number_, PhoneNumber::FormatMode::AsYouType);
    // The number is measured behind the dots, once in each font: the widths
    // give its own width and that of each of its ends after the dots.
    const std::u16string dotted = kCutMark + formatted;
    // The array's size counts the closing zero, so 4 - 1 gives the three dots.
    constexpr size_t kMark = std::size(kCutMark) - 1;
    // Holds the right end of each character of dotted, the dots included, for the font measured
    // last.
    std::vector<int> ends;
    SIZE size{};
    // The width of the number from its character first on.
    const auto widthFrom = [&](size_t first) {
        // Subtracts the end of the character before the wanted one. With ends 4, 8, 12, 22, 32, 42
        // the number is 42 - 12 = 30 wide, and from its second character on 42 - 22 = 20. An empty
        // list counts as width 0, so a measurement without ends is taken to fit.
        return ends.empty() ? 0 : ends.back() - ends[kMark + first - 1];
    };
    HFONT font = 0;
    // Stops at the first font whose number fits the room and whose line takes at most three
    // quarters of the height, 60 in a field of 80. If none fits, font, ends and size are left from
    // the third slot, and the cutting and drawing below go on with those.
    for (int slot = FontSlot::DialNumberFirst; slot < FontSlot::DialNumberFirst + 3; ++slot) {
        font = settings.GetFont(size_t(slot));
        surface.MeasureCharacterEnds(font, dotted, ends, size);
        if (widthFrom(0) <= room && size.cy <= fieldHeight * 3 / 4)
            break;
    }
    std::u16string shown = formatted;
    // Too long even in the smallest font: its end, after "...".
    if (widthFrom(0) > room && formatted.size() > 1) {
        // The whole number is already known to be too wide, so the search starts with one
        // character dropped. The last character is always kept, even if it does not fit. With room
        // 100, dots 12 wide and seven digits of 20 each, three are dropped: 12 + 80 fits, 12 + 100
        // does not.
        const int markWidth = ends[kMark - 1];
        size_t dropped = 1;
        while (dropped + 1 < formatted.size() && markWidth + widthFrom(dropped) > room)
            ++dropped;
        shown = kCutMark + formatted.substr(dropped);
    }
    const int lineTop = hint_.empty() ? field.top + (fieldHeight - size.cy) / 2
                                      : field.top + (fieldHeight * 3 / 4 - size.cy) / 2;
    surface.DrawTextInColorSet(
        font, TextFlag::Centre, shown,
        {field.left + fieldHeight / 4, lineTop, field.right - fieldHeight / 4, lineTop + size.cy},
        Colours(ColorSetId::DialNumberText));
    if (hint_.empty())
        return;
    const RECT hintRect{field.left + fieldHeight / 4, field.bottom - fieldHeight / 4,
                        field.right - fieldHeight / 4, field.bottom};
    surface.DrawTextInColorSet(settings.GetFont(FontSlot::DialHint),
                               TextFlag::Centre | TextFlag::VerticalCentre | TextFlag::Ellipsis, hint_,
                               hintRect, Colours(ColorSetId::DialHintText));
}

void DialPadScreen::DrawSpeedDialTitle(Surface& surface, const RECT& field)
{
    // In the font of the contact's name that a key then shows there, in the
    // hint's colour: a prompt, not a number.
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ContactLine);
    const std::u16string title = GetLanguageString(StringId::SpeedDialTitle);
    const int margin = (field.bottom - field.top) / 4;
    // Centred by its measured height: the vertical centring of the text
    // drawing holds only for single lines.
    const int top = field.top + (field.bottom - field.top - Measure(surface, font, title).cy) / 2;
    // The sides keep the same quarter of the height free as the typed number does.
    surface.DrawTextInColorSet(font, TextFlag::Centre | TextFlag::Ellipsis, title,
                               {field.left + margin, top, field.right - margin, field.bottom},
                               Colours(ColorSetId::DialHintText));
}

// Draws the photo at the left and beside it up to three lines: the name, the company and the
// number. Either contact_ or callEntry_ must be set, because without a contact the call is read
// with no further test. Photo and lines share the field's height, while the call's kind goes on
// the photo or, with pictures off, into the number line.
void DialPadScreen::DrawContactLines(Surface& surface, const RECT& field)
{
    AppSettings& settings = AppSettings::Instance();
    const SkinElement* owner = this;
    const int fieldHeight = field.bottom - field.top;
    const bool pictures = settings.GetFlag(SettingsFlag::ShowPictures);
    const int frameImage = tallField_ ? SkinImageId::DialPhotoFirst + 1 : SkinImageId::DialPhotoFirst;
    int left = field.left + fieldHeight / 8;
    const int right = field.right - fieldHeight / 8;
    // The photo's bottom-right corner, where the call's kind shows with photos.
    POINT photoCorner{left, field.bottom - fieldHeight / 8};
    if (pictures) {
        // The frame image sets the size of the square even when a photo is drawn instead of it, so
        // without a frame there is no photo either and the lines start at the left margin.
        if (const BitmapImage* frame = SkinImage(frameImage, owner)) {
            const int side = int(frame->height());
            const int top = field.top + (fieldHeight - side) / 2;
            // Either the photo or the frame is drawn, not both. It is centred on the square: a
            // photo 60 wide in a frame 64 high starts 2 in.
            const BitmapImage* picture = photo_ && photo_->hasPixels() ? photo_.get() : frame;
            picture->Draw(surface, left + (side - int(picture->width())) / 2,
                          top + (side - int(picture->height())) / 2);
            photoCorner = {left + side, top + side};
            left += side + fieldHeight / 8;
        }
    }

    // The call matches what the number line shows.
    const bool callMatches =
        callEntry_ && (!contact_ || PhoneNumber::MatchContact(*contact_, callEntry_->Number) == phoneIndex_);
    // Stays empty for a contact when the setting hides its number. The empty line is dropped
    // below, and with it go the phone's kind and the call's time, which are drawn only beside the
    // number.
    std::u16string numberLine;
    if (!contact_)
        numberLine = PhoneNumber::Format(callEntry_->Number, PhoneNumber::FormatMode::Whole);
    else if (settings.GetFlag(SettingsFlag::ShowContactNumber))
        numberLine = callMatches ? PhoneNumber::Format(callEntry_->Number, PhoneNumber::FormatMode::Whole)
                                 : contact_->GetPhone(phoneIndex_);
    struct Line {
        std::u16string text;
        HFONT font;
        bool isNumber;
        int height = 0;
    };
    // The order is both the order on screen and the order in which lines claim height, so the name
    // comes first.
    std::vector<Line> lines;
    const std::u16string name =
        contact_ ? contact_->DisplayName() : GetLanguageString(StringId::UnknownNumber);
    lines.push_back({name, settings.GetFont(FontSlot::ContactLine), false});
    if (contact_ && settings.GetFlag(SettingsFlag::ShowCompany))
        lines.push_back({contact_->CompanyLine(), settings.GetFont(FontSlot::CallStrip), false});
    lines.push_back({numberLine, settings.GetFont(FontSlot::CallStrip), true});

    // Each line takes its height while it fits; the rest is spread round them.
    int leftOver = fieldHeight;
    std::vector<Line> shown;
    // A line that does not fit is passed over, but a later, lower one may still get in. In a field
    // 60 high a name of 30 leaves 30, a company line of 32 is skipped, and a number of 20 is
    // taken, leaving 10.
    for (Line& line : lines) {
        if (line.text.empty())
            continue;
        line.height = Measure(surface, line.font, line.text).cy;
        if (line.height > leftOver)
            continue;
        leftOver -= line.height;
        shown.push_back(line);
    }
    if (shown.empty())
        return;
    std::vector<int> tops;
    int y = field.top;
    // Spreads the free height. With 20 left over, one line gets 10 above it; two lines get 8
    // above, 8 below and 4 between them; three lines get a quarter, 5, before each, with the last
    // raised by one pixel. At most three lines were collected, so the default case is the one of
    // three.
    switch (shown.size()) {
    case 1:
        tops = {y + leftOver / 2};
        break;
    case 2:
        tops = {y + leftOver * 2 / 5};
        tops.push_back(field.bottom - leftOver * 2 / 5 - shown[1].height);
        break;
    default:
        y += leftOver / 4;
        tops.push_back(y);
        y += shown[0].height + leftOver / 4;
        tops.push_back(y);
        y += shown[1].height + leftOver / 4;
        tops.push_back(y - 1);
        break;
    }

    // A call to some other phone of the contact gives no icon, since the number line would not be
    // that call's.
    const BitmapImage* kindIcon =
        callEntry_ && callMatches ? SkinImage(CallKindImage(callEntry_->Kind), owner) : nullptr;
    const ColorSet& colours = Colours(ColorSetId::DialFieldText);
    // The entries of tops run parallel to those of shown.
    for (size_t i = 0; i < shown.size() && i < 3; ++i) {
        const Line& line = shown[i];
        RECT rect{left, tops[i], right, tops[i] + line.height};
        // The number line is filled from both ends: the icons move rect.left, the time moves
        // rect.right, and the text gets what remains. Each part must be drawn before its edge
        // moves.
        if (line.isNumber) {
            const int centreY = rect.top + line.height / 2;
            if (contact_) {
                if (const BitmapImage* icon = SkinImage(PhoneKindImage(*contact_, phoneIndex_), owner)) {
                    // The strip's frames lie side by side, so one frame is a sixth of its width.
                    // DrawFrame is given the middle of the frame, unlike Draw below, which is
                    // given the top left corner.
                    const int frameWidth = int(icon->width()) / kFieldPhoneKindFrames;
                    icon->DrawFrame(surface, rect.left + frameWidth / 2, centreY, kFieldPhoneKindFrame,
                                    kFieldPhoneKindFrames);
                    rect.left += frameWidth + kTimeMargin;
                }
            }
            if (kindIcon && !pictures) {
                kindIcon->Draw(surface, rect.left, centreY - int(kindIcon->height()) / 2);
                rect.left += int(kindIcon->width()) + kTimeMargin;
            }
            if (callEntry_ && callMatches) {
                const HFONT timeFont = settings.GetFont(FontSlot::HeaderBar);
                const std::u16string time = callEntry_->FormatStartTime();
                const SIZE timeSize = Measure(surface, timeFont, time);
                surface.DrawTextInColorSet(timeFont, TextFlag::Right | TextFlag::VerticalCentre, time, rect,
                                           colours);
                rect.right -= timeSize.cx + kTimeMargin;
            }
        }
        surface.DrawTextInColorSet(line.font, TextFlag::Ellipsis, line.text, rect, colours);
    }
    // Drawn last so that it lies over the photo, its bottom right corner on the photo's square.
    if (kindIcon && pictures)
        kindIcon->Draw(surface, photoCorner.x - int(kindIcon->width()),
                       photoCorner.y - int(kindIcon->height()));
}
