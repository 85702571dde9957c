#include "ui/IndexBar.h"

#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsStore.h"
#include "app/TickCounter.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

constexpr int kFirstEntryWeight = 1000;

enum StripPart {
    Top = 0,
    Middle = 1,
    Bottom = 2,
    HighlightTop = 3,
    HighlightMiddle = 4,
    HighlightBottom = 5
};

int ImageHeight(const Skin* skin, int part)
{
    return skin ? int(skin->GetImageHeight(uint32_t(SkinImageId::IndexStripFirst + part))) : 0;
}

const BitmapImage* StripImage(Skin* skin, int part)
{
    const BitmapImage* image = skin ? skin->GetImage(uint32_t(SkinImageId::IndexStripFirst + part)) : nullptr;
    return image && image->width() > 0 && image->height() > 0 ? image : nullptr;
}

// The middle image stretched by the nearest row over [top, bottom).
void Stretch(Surface& surface, const BitmapImage& image, int left, int top, int width, int bottom)
{
    const int height = bottom - top;
    for (int row = 0; row < height; ++row) {
        const int sourceRow = int(int64_t(row) * image.height() / height);
        image.Draw(surface, left, top + row, 0, sourceRow, width, 1, 0, 1);
    }
}

// Top image from the top, bottom image ending at the bottom, the middle one
// stretched between; the fill stands in where the skin lacks them all.
void DrawThreePart(Surface& surface, const RECT& rect, const BitmapImage* top, const BitmapImage* middle,
                   const BitmapImage* bottom, SkinColor fill)
{
    const int width = int(rect.right - rect.left);
    const int height = int(rect.bottom - rect.top);
    if (width <= 0 || height <= 0)
        return;
    if (!top && !middle && !bottom) {
        surface.FillRect(rect.left, rect.top, width, height, fill);
        return;
    }
    const int topHeight = top ? std::min(int(top->height()), height) : 0;
    const int bottomHeight = bottom ? std::min(int(bottom->height()), height - topHeight) : 0;
    if (topHeight > 0)
        top->Draw(surface, rect.left, rect.top, 0, 0, width, topHeight);
    if (middle && height - topHeight - bottomHeight > 0)
        Stretch(surface, *middle, rect.left, rect.top + topHeight, width, rect.bottom - bottomHeight);
    if (bottomHeight > 0)
        bottom->Draw(surface, rect.left, rect.bottom - bottomHeight, 0, int(bottom->height()) - bottomHeight,
                     width, bottomHeight);
}

} // namespace

IndexBar::IndexBar(SettingsStore& fonts, IndexBarListener* listener, int id)
    : SkinElement(id), fonts_(fonts), listener_(listener)
{
    padding_ = IsHighResolution() ? 6 : 3;
}

int IndexBar::GetWidth() const
{
    const Skin* appSkin = SkinElement::skin();
    return padding_ + (appSkin ? int(appSkin->GetImageWidth(SkinImageId::IndexStripFirst + 1)) : 0);
}

void IndexBar::SetEntries(std::vector<IndexEntry> entries)
{
    if (pressed_)
        EndPress();
    entries_ = std::move(entries);
    for (size_t i = 0; i < entries_.size(); ++i) {
        IndexEntry& entry = entries_[i];
        if (i == 0) {
            entry.weight = kFirstEntryWeight;
            continue;
        }
        entry.weight = entry.weight * 4 + (i % 4 == 3 ? 2 : 0) + (i % 4 == 1 ? 1 : 0);
    }
    current_ = -1;
    highlighted_ = 0;
    lastReported_ = 0;
    Layout();
    if (!entries_.empty())
        SelectLetter(entries_.front().letter);
    RedrawAll();
}

void IndexBar::SetCurrent(int position)
{
    if (position == current_ || entries_.empty())
        return;
    current_ = position;
    const auto after =
        std::upper_bound(entries_.begin(), entries_.end(), position,
                         [](int value, const IndexEntry& entry) { return value < entry.target; });
    const IndexEntry& found = after == entries_.begin() ? entries_.front() : *std::prev(after);
    SelectLetter(found.letter);
}

int IndexBar::IndexOf(char16_t letter) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].letter == letter)
            return int(i);
    return -1;
}

void IndexBar::SelectLetter(char16_t letter)
{
    currentLetter_ = letter;
    char16_t highlight = 0;
    for (int i = IndexOf(letter); i >= 0; --i) {
        if (entries_[size_t(i)].shown) {
            highlight = entries_[size_t(i)].letter;
            break;
        }
    }
    if (highlight == highlighted_)
        return;
    RedrawCell(highlighted_);
    highlighted_ = highlight;
    RedrawCell(highlighted_);
}

void IndexBar::RedrawCell(char16_t letter)
{
    const int index = IndexOf(letter);
    if (index < 0 || !entries_[size_t(index)].shown)
        return;
    if (!fullRedraw_)
        dirtyLetters_.insert(letter);
    Invalidate(&entries_[size_t(index)].cell);
}

void IndexBar::RedrawAll()
{
    fullRedraw_ = true;
    dirtyLetters_.clear();
    Invalidate();
}

void IndexBar::Layout()
{
    Skin* skin = SkinElement::skin();
    if (skin) {
        highlightFill_ = *skin->GetColor(uint32_t(SkinColorId::IndexFillFirst));
        stripFill_ = *skin->GetColor(uint32_t(SkinColorId::IndexFillFirst + 1));
        pageFill_ = *skin->GetColor(uint32_t(SkinColorId::PageBackground));
    }
    RECT measured{0, 0, 0, 0};
    const HFONT font = fonts_.GetFont(size_t(FontSlot::IndexLetter));
    letterHeight_ = MeasureText(SkinElement::MeasuringDC(), font, u"X", measured, 0)
                        ? std::max(0, int(measured.bottom - measured.top))
                        : 0;
    const int h = letterHeight_;
    const int top = ImageHeight(skin, Top);
    const int room = height() - top - ImageHeight(skin, Bottom);
    // A cell needs a letter and the highlight's middle; without either, or
    // without room, no letter fits.
    const int cellNeed = ImageHeight(skin, HighlightMiddle) + h;
    const int fit = cellNeed > 0 && room > 0 ? room / cellNeed : 0;
    const int count = std::min(int(entries_.size()), fit);
    // Every cell takes its share of a full bar, so that a few letters keep
    // the height they have among many rather than stretching over the strip.
    const float gap = fit > 0 ? float(room - fit * h) / float(fit) : 0.0f;

    std::vector<size_t> order(entries_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        // The first letter leads whatever the owner's weights, so that every
        // position has a shown letter at or before it.
        if ((a == 0) != (b == 0))
            return a == 0;
        const IndexEntry& left = entries_[a];
        const IndexEntry& right = entries_[b];
        if (left.weight != right.weight)
            return left.weight > right.weight;
        return left.letter < right.letter;
    });
    for (IndexEntry& entry : entries_) {
        entry.shown = false;
        entry.cell = {};
    }
    for (int i = 0; i < count; ++i)
        entries_[order[size_t(i)]].shown = true;

    float y = float(top);
    IndexEntry* last = nullptr;
    for (IndexEntry& entry : entries_) {
        if (!entry.shown)
            continue;
        entry.cell = {0, int(y), width(), int(y + float(h) + gap)};
        y += float(h) + gap;
        last = &entry;
    }
    // A full bar's last cell takes up what the rounding left.
    if (last && count == fit)
        last->cell.bottom = height() - ImageHeight(skin, Bottom);
    RedrawAll();
}

void IndexBar::OnResize(int, int)
{
    Layout();
    const char16_t letter = currentLetter_;
    highlighted_ = 0;
    SelectLetter(letter);
    surface_.Release();
    RedrawAll();
}

bool IndexBar::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        Layout();
        const char16_t letter = currentLetter_;
        highlighted_ = 0;
        SelectLetter(letter);
    }
    return SkinElement::Notify(code);
}

void IndexBar::OnShow(bool shown)
{
    if (!shown)
        surface_.Release();
    RedrawAll();
    SkinElement::OnShow(shown);
}

void IndexBar::EndPress()
{
    pressTime_ = 0;
    holding_ = false;
    pressed_ = false;
    RedrawCell(highlighted_);
    if (listener_)
        listener_->OnPressChanged(false, GetTickTotal());
}

void IndexBar::Process()
{
    const InputQueue& input = InputQueue::Instance();
    const Gesture gesture = input.gesture();
    const uint32_t now = GetTickTotal();
    if (gesture == Gesture::None && !input.IsPointerDown()) {
        if (pressed_)
            EndPress();
        return;
    }
    const RECT screen = ScreenRect();
    const POINT point = input.currentPoint();
    if (gesture == Gesture::Press) {
        if (point.x < screen.left || point.x >= screen.right || point.y < screen.top ||
            point.y >= screen.bottom)
            return;
        pressed_ = true;
        holding_ = false;
        pressTime_ = now;
        RedrawCell(highlighted_);
        if (listener_)
            listener_->OnPressChanged(true, now);
    }
    if (!pressed_)
        return;
    if (!holding_ && now - pressTime_ > kTapWindowMs) {
        holding_ = true;
        if (listener_)
            listener_->OnHold();
    }
    Track(int(point.y - screen.top));
}

void IndexBar::Track(int y)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [y](const IndexEntry& entry) {
        return entry.shown && entry.cell.top <= y && y < entry.cell.bottom;
    });
    if (found == entries_.end())
        return;
    const size_t index = size_t(found - entries_.begin());
    if (found->letter != highlighted_) {
        RedrawCell(highlighted_);
        highlighted_ = found->letter;
        RedrawCell(highlighted_);
        if (!holding_) {
            Report(*found);
            return;
        }
    }
    if (!holding_)
        return;
    // The hidden letters up to the next shown one share the cell, each a
    // stretch of it.
    size_t hidden = 0;
    while (index + 1 + hidden < entries_.size() && !entries_[index + 1 + hidden].shown)
        ++hidden;
    const RECT cell = entries_[index].cell;
    const int span = int(cell.bottom - cell.top) - 1;
    const size_t step = span > 0 ? size_t(((y - cell.top) * int(hidden) * 100 / span + 50) / 100) : 0;
    const IndexEntry& chosen = entries_[std::min(index + step, entries_.size() - 1)];
    if (chosen.letter != lastReported_)
        Report(chosen);
}

void IndexBar::Report(const IndexEntry& entry)
{
    const char16_t previous = lastReported_;
    lastReported_ = entry.letter;
    const int target = entry.target;
    if (listener_)
        listener_->OnJump(target, previous);
}

void IndexBar::PaintEntry(const IndexEntry& entry)
{
    Skin* skin = SkinElement::skin();
    const bool highlighted = entry.letter == highlighted_;
    if (highlighted)
        DrawThreePart(surface_, entry.cell, StripImage(skin, HighlightTop), StripImage(skin, HighlightMiddle),
                      StripImage(skin, HighlightBottom), highlightFill_);
    if (!skin)
        return;
    const HFONT font =
        fonts_.GetFont(size_t(highlighted ? FontSlot::IndexLetter + 1 : FontSlot::IndexLetter));
    const ColorSet& colours =
        *skin->GetColorSet(uint32_t(highlighted ? ColorSetId::IndexLetters + 1 : ColorSetId::IndexLetters));
    // Centred by hand: the text functions centre a line vertically only in
    // a single-line format.
    const int top = entry.cell.top + (int(entry.cell.bottom - entry.cell.top) - letterHeight_) / 2;
    const RECT rect{entry.cell.left + padding_, top, entry.cell.right - padding_, top + letterHeight_};
    const char16_t letter[] = {entry.letter, 0};
    surface_.DrawTextInColorSet(font, TextFlag::Centre, letter, rect, colours);
}

void IndexBar::PaintStrip()
{
    Skin* skin = SkinElement::skin();
    const RECT whole{0, 0, width(), height()};
    // The strip's images are rounded with see-through edges, and the bar is
    // copied whole onto the screen: the edges show the page's background,
    // not whatever a new surface held.
    surface_.FillRect(0, 0, width(), height(), pageFill_);
    DrawThreePart(surface_, whole, StripImage(skin, Top), StripImage(skin, Middle), StripImage(skin, Bottom),
                  stripFill_);
}

void IndexBar::Draw(Surface& surface, int x, int y)
{
    if (width() <= 0 || height() <= 0)
        return;
    if (surface_.width() != uint32_t(width()) || surface_.height() != uint32_t(height())) {
        surface_.Release();
        if (!surface_.Create(uint32_t(width()), uint32_t(height())))
            return;
        RedrawAll();
    }
    if (fullRedraw_) {
        PaintStrip();
        for (const IndexEntry& entry : entries_)
            if (entry.shown)
                PaintEntry(entry);
    } else {
        Skin* skin = SkinElement::skin();
        const BitmapImage* middle = StripImage(skin, Middle);
        for (const char16_t letter : dirtyLetters_) {
            const int index = IndexOf(letter);
            if (index < 0 || !entries_[size_t(index)].shown)
                continue;
            const IndexEntry& entry = entries_[size_t(index)];
            const RECT& cell = entry.cell;
            if (middle)
                Stretch(surface_, *middle, cell.left, cell.top, int(cell.right - cell.left), cell.bottom);
            else
                surface_.FillRect(cell.left, cell.top, int(cell.right - cell.left),
                                  int(cell.bottom - cell.top), stripFill_);
            PaintEntry(entry);
        }
    }
    fullRedraw_ = false;
    dirtyLetters_.clear();
    Surface::Blit(surface, surface_, x, y, width(), height(), 0, 0);
}
