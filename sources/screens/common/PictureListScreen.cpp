/*
 * Draws list rows of up to three text lines beside a picture square and turns a tap on the
 * selected row into an action. OnItemTap only records the part that was hit, in state shared by
 * the picture lists; a later Process pass runs OnItemAction, keeps the part highlighted for a
 * while and then clears it. DrawRow reads the same state to choose the row's background and mark.
 * Notify fills the fonts and the shared frame that drawing uses, so a style notification has to
 * come before the first row is drawn.
 */
#include "screens/common/PictureListScreen.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "platform/kernel/ProcessState.h"
#include "screens/common/MatchedText.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/BitmapImage.h"
#include "ui/MenuBar.h"
#include "ui/PicturePool.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// One tap for every picture list: only one list is tapped at a time. The
// list it belongs to is kept, so that another list's pass does not run its
// action.
struct SharedState {
    PictureListScreen::TapPart part = PictureListScreen::TapPart::None;
    uint32_t tapTime = 0;
    const PictureListScreen* tapped = nullptr;
    // The action of the tap has run and its part is highlighted.
    bool shown = false;
    // Set by a tap on the text part while the double-tap setting is on; 0 after a tap on a row
    // that was not selected.
    uint32_t lastTextTap = 0;
    std::unique_ptr<BitmapImage> frame;
};

SharedState& Shared()
{
    static SharedState state;
    return state;
}

platform::ProcessState::Holder g_sharedReset([] { Shared() = {}; });

// The skin owner under which the frame's images stay decoded.
constexpr int kFrameOwner = 0;

// In the order of fonts_: DrawRow uses the first for a row's first line and the second for its
// other lines.
constexpr int kFontSlots[] = {FontSlot::ContactLine, FontSlot::CallStrip, FontSlot::HeaderBar,
                              FontSlot::SectionHeader};

// Number types 0 to 9.
constexpr int kNumberTypeIcons[] = {
    SkinImageId::PhoneTypeFirst,     SkinImageId::PhoneTypeFirst + 1, SkinImageId::PhoneTypeFirst + 1,
    SkinImageId::PhoneTypeFirst + 2, SkinImageId::PhoneTypeFirst + 2, SkinImageId::PhoneTypeFirst + 3,
    SkinImageId::PhoneTypeFirst + 4, SkinImageId::PhoneTypeFirst + 6, SkinImageId::PhoneTypeFirst + 5,
    SkinImageId::PhoneTypeFirst + 7,
};
// The icons are strips of this many frames, of which the lists draw the
// first.
constexpr int kNumberTypeFrames = 6;

// Row kinds 0 to 2.
constexpr int kKindIcons[] = {SkinImageId::CallKindMissed, SkinImageId::CallKindIncoming,
                              SkinImageId::CallKindOutgoing};

// Between the picture square and the text, and between an icon and what
// follows it.
constexpr int kTextMargin = 8;
constexpr int kIconGap = 4;

constexpr uint32_t kLineFlags = TextFlag::Ellipsis;

int WidthOf(const BitmapImage* image)
{
    return image ? int(image->width()) : 0;
}

int HeightOf(const BitmapImage* image)
{
    return image ? int(image->height()) : 0;
}

} // namespace

PictureListScreen::PictureListScreen(int id, SettingsStore& settings, TabPageHost& host)
    : ListControl(id), settings_(settings), host_(host)
{
}

PictureListScreen::~PictureListScreen()
{
    SharedState& shared = Shared();
    // A list that goes away must not stay behind as the tapped one. Only the tap is cleared; the
    // frame and the double-tap time are kept for the other lists.
    if (shared.tapped == this)
        shared = {.lastTextTap = shared.lastTextTap, .frame = std::move(shared.frame)};
}

void PictureListScreen::PrepareSharedImages()
{
    SharedState& shared = Shared();
    shared.frame.reset();
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const BitmapImage* frame = skin->GetImage(SkinImageId::PictureFrame, &kFrameOwner);
    const BitmapImage* row = skin->GetImage(SkinImageId::ListRow, &kFrameOwner);
    if (!frame)
        return;
    // The frame is flattened on the row background in a copy, which leaves the skin's own image as
    // it was.
    auto made = std::make_unique<BitmapImage>(*frame);
    if (row)
        made->FlattenOnImage(*row, 0, 0, 0, 0);
    shared.frame = std::move(made);
}

void PictureListScreen::ReleaseSharedImages()
{
    Shared().frame.reset();
}

const BitmapImage* PictureListScreen::SharedFrame()
{
    return Shared().frame.get();
}

PictureListScreen::TapPart PictureListScreen::tapPart()
{
    return Shared().part;
}

// Leaves the shown flag and the tapped list as they are, so that list's next Process pass finds a
// highlight without a part and repaints the row.
void PictureListScreen::ClearPendingTap()
{
    SharedState& shared = Shared();
    shared.part = TapPart::None;
    shared.tapTime = 0;
}

bool PictureListScreen::isTapShown()
{
    return Shared().shown;
}

bool PictureListScreen::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        PrepareSharedImages();
        if (Skin* skin = SkinElement::skin())
            // The index bar's highlight: the lists' scroll bar matches it.
            scrollBar().SetColour(*skin->GetColor(SkinColorId::IndexFillFirst));
        for (size_t i = 0; i < fonts_.size(); ++i)
            fonts_[i] = settings_.GetFont(size_t(kFontSlots[i]));
    }
    return ListControl::Notify(code);
}

MenuBar* PictureListScreen::PageMenuBar() const
{
    return parent() ? dynamic_cast<MenuBar*>(parent()->FindChild(kMenuBarId)) : nullptr;
}

// A tap on the row that is already selected arms an action for Process; a tap on another row only
// moves the selection.
void PictureListScreen::OnItemTap(int index, int x, int yInItem)
{
    SharedState& shared = Shared();
    const ListItem* item = GetItem(index);
    if (!item)
        return;
    const uint32_t now = GetTickTotal();
    if (index == selectedIndex()) {
        if (MenuBar* bar = PageMenuBar()) {
            try {
                bar->SetOpenItem(MenuBar::Opening::Close, nullptr, bar->items());
            } catch (...) {
                WriteLogWarning(u"PLS::OIT");
            }
        }
        // The picture part is a square at the right end, as wide as the row is high: in a row 240
        // wide and 40 high, x 201 counts as the picture and x 200 as the text.
        TapPart part = x > width() - item->height ? TapPart::Picture : TapPart::Text;
        if (host_.inCallKeypadMode())
            part = TapPart::None;
        if (part == TapPart::Text && settings_.GetFlag(SettingsFlag::DoubleTapActs)) {
            // The first tap only leaves its time here and arms nothing; a second one within
            // kDoubleTapMs keeps the text part. The unsigned difference stays right when the tick
            // count wraps.
            if (now - shared.lastTextTap > kDoubleTapMs)
                part = TapPart::None;
            shared.lastTextTap = now;
        }
        shared.part = part;
        shared.tapTime = now;
        shared.tapped = this;
        InvalidateItem(index);
    } else {
        // The tap that selects a row does not count as the first half of a double tap on it.
        shared.lastTextTap = 0;
    }
    if (item->selectable) {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::Off);
    }
}

// Takes a tap through its stages, one per pass: the action runs with the highlight, the highlight
// stands until its time is over, then the part is cleared. A part cleared from outside ends the
// highlight early.
void PictureListScreen::Process()
{
    SharedState& shared = Shared();
    if (shared.tapped == this) {
        if (shared.part == TapPart::None) {
            if (shared.shown) {
                shared.shown = false;
                InvalidateItem(selectedIndex());
            }
        } else if (!shared.shown) {
            // Set before the action runs, so a pass entered from within the action does not run it
            // a second time.
            shared.shown = true;
            InvalidateItem(selectedIndex());
            OnItemAction(shared.part);
        } else if (GetTickTotal() - shared.tapTime > kHighlightMs) {
            shared.part = TapPart::None;
            shared.tapTime = 0;
            shared.shown = false;
            InvalidateItem(selectedIndex());
        } else {
            // The check above is strict, so the highlight still stands at exactly kHighlightMs;
            // the extra millisecond makes the requested pass late enough to end it.
            RequestPassBy(shared.tapTime + kHighlightMs + 1);
        }
    }
    ListControl::Process();
}

void PictureListScreen::OnSelectionChanged()
{
    if (MenuBar* bar = PageMenuBar()) {
        try {
            bar->UpdateCommandUI();
        } catch (...) {
            WriteLogWarning(u"PLS::OSC");
        }
    }
    ListControl::OnSelectionChanged();
}

void PictureListScreen::OnTabChanged(bool)
{
    SetSelection(0, Search::Forward, HeaderPull::On);
}

void PictureListScreen::Reset()
{
    if (itemCount() > 0)
        SetSelection(0, Search::Forward, HeaderPull::On);
}

void PictureListScreen::SetHeader(bool shown, std::u16string text)
{
    if (shown == headerShown_ && text == headerText_)
        return;
    headerShown_ = shown;
    headerText_ = std::move(text);
    // The parent is repainted, not just the list, and only when the flag or the text really
    // changed.
    if (parent())
        parent()->Invalidate();
}

// Paints from back to front: background, the selected row's mark, the picture, then the lines.
// Lines are measured first, because their positions depend on how many fit.
void PictureListScreen::DrawRow(Surface& surface, int y, int index, int height, const Row& row)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (!GetItem(index)) {
        DrawListBackground(surface, y, index);
        return;
    }
    const SharedState& shared = Shared();
    const bool selected = index == selectedIndex();
    // Only the tapped list shows a tap.
    const TapPart part = shared.tapped == this ? shared.part : TapPart::None;
    int background = SkinImageId::ListRow;
    if (selected)
        background = part == TapPart::Text ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    DrawThreePartBackground(surface, y, {0, y, width(), y + height}, nullptr,
                            skin->GetImage(uint32_t(background), this), nullptr);

    if (selected && row.marker && part != TapPart::Text) {
        const BitmapImage* mark = skin->GetImage(
            part == TapPart::Picture ? SkinImageId::RowPictureMark : SkinImageId::RowDetailsMark, this);
        if (mark)
            mark->Draw(surface, width() - WidthOf(mark), y + (height - HeightOf(mark)) / 2);
    }

    const bool pictures = settings_.GetFlag(SettingsFlag::ShowPictures);
    if (pictures)
        DrawPicture(surface, y, selected, row);

    // Only the lines that still fit the row are kept.
    struct Kept {
        const Line* line;
        HFONT font;
        int height;
    };
    std::array<Kept, 3> kept{};
    int count = 0;
    int rest = height;
    for (size_t i = 0; i < row.lines.size(); ++i) {
        const Line& line = row.lines[i];
        if (line.text.empty())
            continue;
        const HFONT font = i == 0 ? fonts_[0] : fonts_[1];
        RECT measured{0, 0, width(), 0};
        if (!MeasureText(MeasuringDC(), font, line.text, measured, 0))
            continue;
        const int lineHeight = int(measured.bottom - measured.top);
        // A line that is too high is skipped, yet a lower one after it may still fit. In a row 40
        // high, lines of 16, 16 and 14 leave 24, then 8, so the third is dropped.
        if (lineHeight > rest)
            continue;
        kept[size_t(count++)] = {&line, font, lineHeight};
        rest -= lineHeight;
    }
    std::array<int, 3> tops{};
    if (count == 1) {
        tops[0] = y + rest / 2;
    } else if (count == 2) {
        // Two lines keep two fifths of the spare height above and below and one fifth between
        // them. With height 40 and lines of 14 and 16, the gap is 4 and the tops are y + 4 and y +
        // 20.
        const int gap = 2 * rest / 5;
        tops[0] = y + gap;
        tops[1] = y + height - gap - kept[1].height;
    } else if (count == 3) {
        // With height 60 and lines of 18, 16 and 14, the spare 12 gives a gap of 3 and tops at y +
        // 3, y + 24 and y + 42.
        const int gap = rest / 4;
        tops[0] = y + gap;
        tops[1] = tops[0] + kept[0].height + gap;
        tops[2] = tops[1] + kept[1].height + gap - 1;
    }
    const int left = (pictures ? height : 0) + kTextMargin;
    // The text keeps the margin at the right too, and on the selected row
    // stays clear of its mark.
    const int right =
        width() -
        std::max(kTextMargin, selected ? WidthOf(skin->GetImage(SkinImageId::RowDetailsMark, this)) : 0);
    for (int i = 0; i < count; ++i) {
        const Kept& line = kept[size_t(i)];
        int lineRight = right;
        // The trailing text belongs to the third line given, not the third one kept; when that
        // line is empty or does not fit, the trailing text is not drawn either.
        if (line.line == &row.lines[2] && !row.trailing.empty())
            lineRight = DrawTrailing(surface, tops[size_t(i)], right, line.height, line.font, selected,
                                     row.trailing) -
                        kIconGap;
        DrawLine(surface, left, tops[size_t(i)], lineRight, line.height, line.font, selected, *line.line);
    }
}

// Draws the text flush with the right edge and returns its left edge, where the line before it has
// to end. When measuring fails nothing is drawn and right comes back.
int PictureListScreen::DrawTrailing(Surface& surface, int top, int right, int lineHeight, HFONT font,
                                    bool selected, std::u16string_view text)
{
    RECT measured{0, 0, right, 0};
    if (!MeasureText(MeasuringDC(), font, text, measured, 0))
        return right;
    const int left = right - int(measured.right - measured.left);
    const ColorSet& colours =
        *SkinElement::skin()->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    surface.DrawTextInColorSet(font, kLineFlags, text, {left, top, right, top + lineHeight}, colours);
    return left;
}

// Arms an action on the selected row without the double-tap check. Clearing the shown flag makes
// the next Process pass run it even while an earlier tap is still highlighted.
void PictureListScreen::ArmTap(TapPart part)
{
    SharedState& shared = Shared();
    shared.part = part;
    shared.tapTime = GetTickTotal();
    shared.tapped = this;
    shared.shown = false;
    InvalidateItem(selectedIndex());
}

// Drops only this list's own tap. As the shown flag goes too, Process has nothing left to end, and
// no repaint is requested here.
void PictureListScreen::ForgetTap()
{
    SharedState& shared = Shared();
    if (shared.tapped != this)
        return;
    shared.part = TapPart::None;
    shared.tapTime = 0;
    shared.shown = false;
}

PictureListScreen::TapPart PictureListScreen::pendingTap() const
{
    const SharedState& shared = Shared();
    return shared.tapped == this ? shared.part : TapPart::None;
}

// Keeps the header of the topmost visible row at the top of the view while its rows scroll beneath
// it.
void PictureListScreen::DrawPinnedHeader(Surface& surface, int x, int y)
{
    if (!headerReserve() || scrollOffset() <= 0)
        return;
    const int top = ItemAtOffset(scrollOffset());
    const ListItem* item = GetItem(top);
    if (!item)
        return;
    // The top item may be a header itself, which is what an item that cannot be selected is here.
    const int header = item->selectable ? item->headerIndex : top;
    const ListItem* headerItem = GetItem(header);
    if (!headerItem || headerItem->height <= 0)
        return;
    const int height = headerItem->height;
    // The next header pushes this one up as it reaches it.
    int pushed = 0;
    for (int next = top + 1; next < itemCount(); ++next) {
        const ListItem& following = items()[size_t(next)];
        const int at = following.top - scrollOffset();
        if (at >= height)
            break;
        if (!following.selectable) {
            pushed = height - at;
            break;
        }
    }
    if (pushed >= height)
        return;
    // The header is drawn whole on a surface of its own, so that its upper part can be left out
    // when copying; the surface is kept until the size changes.
    if (!pinnedHeader_ || int(pinnedHeader_->width()) != width() || int(pinnedHeader_->height()) != height) {
        pinnedHeader_ = std::make_unique<Surface>();
        if (!pinnedHeader_->Create(uint32_t(width()), uint32_t(height))) {
            pinnedHeader_.reset();
            return;
        }
    }
    DrawItem(*pinnedHeader_, 0, header, height);
    Surface::Blit(surface, *pinnedHeader_, x, y, width(), height - pushed, 0, pushed);
}

void PictureListScreen::DrawPicture(Surface& surface, int y, bool selected, const Row& row)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* picture = nullptr;
    if (row.pool && row.pictureId)
        picture = row.pool->LoadPicture(*row.pictureId);
    // Without a picture of its own, a selected row shows the skin's selected image and other rows
    // the shared frame, which may be missing.
    if (!picture)
        picture = selected ? skin->GetImage(SkinImageId::PictureSelected, this) : SharedFrame();
    if (!picture)
        return;
    DrawPictureInSquare(surface, *picture, 1, y + 1, int(skin->GetImageWidth(SkinImageId::PictureFrame)));
}

void PictureListScreen::DrawLine(Surface& surface, int x, int top, int right, int lineHeight, HFONT font,
                                 bool selected, const Line& line)
{
    Skin* skin = SkinElement::skin();
    const int centre = top + lineHeight / 2;
    // The call kind gets an icon only while pictures are off, and a kind outside the table, such
    // as a negative one, gets none.
    if (!settings_.GetFlag(SettingsFlag::ShowPictures) && line.kind >= 0 &&
        line.kind < int(std::size(kKindIcons))) {
        if (const BitmapImage* icon = skin->GetImage(uint32_t(kKindIcons[line.kind]), this)) {
            icon->Draw(surface, x, centre - HeightOf(icon) / 2);
            x += WidthOf(icon) + kIconGap;
        }
    }
    if (line.special || (line.numberType >= 0 && line.numberType < int(std::size(kNumberTypeIcons)))) {
        const int number = line.special ? SkinImageId::PhoneTypeSpecial : kNumberTypeIcons[line.numberType];
        if (const BitmapImage* icon = skin->GetImage(uint32_t(number), this)) {
            // Each icon that is drawn moves the text on: a strip 96 wide has frames of 16, so the
            // text starts 20 further right. A missing image takes no room.
            const int frameWidth = WidthOf(icon) / kNumberTypeFrames;
            icon->DrawFrame(surface, x + frameWidth / 2, centre, 0, kNumberTypeFrames);
            x += frameWidth + kIconGap;
        }
    }

    DrawMatchedText(surface, font, x, top, right, lineHeight, line.text, {line.matchStart, line.matchLength},
                    selected);
}
