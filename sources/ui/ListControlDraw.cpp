/*
 * Paints the list and gives the derived class helpers for its items. Draw first moves the index of
 * the first visible item after the scroll offset, then hands the page buffers a callback, which
 * walks on from that index and calls DrawItem for whatever a page has not painted yet. The helpers
 * draw labels, backgrounds that tile in step with the content, and group headers, leaving out
 * images the skin does not supply.
 */
#include "ui/ListControl.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

// The remainder takes the sign of the dividend, so content above the list would give a negative
// row: -480 with a divisor of 50 leaves -30, which becomes 20. The divisor must be positive.
int PositiveModulo(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

} // namespace

// Walks on from the previous result instead of searching from the top. An offset above the list
// ends at item 0, one past the content at the last item.
void ListControl::MoveFirstVisible()
{
    const int count = itemCount();
    if (count == 0) {
        firstVisible_ = -1;
        return;
    }
    // The list may have become shorter since the last pass, and the loops index with this value at
    // once.
    firstVisible_ = std::clamp(firstVisible_, 0, count - 1);
    while (firstVisible_ + 1 < count &&
           offset_ >= items_[size_t(firstVisible_)].top + items_[size_t(firstVisible_)].height)
        ++firstVisible_;
    while (firstVisible_ > 0 && offset_ < items_[size_t(firstVisible_)].top)
        --firstVisible_;
}

void ListControl::PaintPage(PageBuffers::Page& buffer, int from, int to)
{
    const int height = this->height();
    const int count = itemCount();
    if (count == 0 || buffer.top < 0) {
        // Nothing but background: painted whole, once.
        const int index = count == 0 ? 0 : -1;
        if (buffer.painted.insert(index).second)
            DrawItem(buffer.surface, 0, index, height);
        return;
    }
    // The search stops at the last item even if that lies above the page: the next loop must pass
    // it to reach count, or the background below it would not be painted.
    int index = std::max(firstVisible_, 0);
    while (index + 1 < count && items_[size_t(index)].top + items_[size_t(index)].height <= from)
        ++index;
    for (; index < count && items_[size_t(index)].top < to; ++index) {
        const ListItem& item = items_[size_t(index)];
        // Each buffer has its own record, so an item across the border is painted once into each.
        // With top 300 in a buffer starting at 320 it begins at -20.
        if (buffer.painted.insert(index).second)
            DrawItem(buffer.surface, item.top - buffer.top, index, item.height);
    }
    // What the page holds below the last item.
    if (index == count && contentHeight_ < to && buffer.painted.insert(count).second)
        DrawItem(buffer.surface, contentHeight_ - buffer.top, count, buffer.top + height - contentHeight_);
}

void ListControl::Draw(Surface& surface, int x, int y)
{
    if (height() <= 0 || width() <= 0)
        return;
    MoveFirstVisible();
    buffers_.Draw(surface, x, y, width(), height(), offset_,
                  [this](PageBuffers::Page& page, int from, int to) { PaintPage(page, from, to); });
}

void ListControl::DrawItemLabel(bool animated, Surface& surface, HFONT font, std::u16string_view text,
                                const RECT& rect, const ColorSet& colours, const ColorSet& animatedColours)
{
    if (animated)
        animator_.DrawLabel(surface, font, TextFlag::Ellipsis, text, rect, animatedColours);
    else
        surface.DrawTextInColorSet(font, TextFlag::Ellipsis, text, rect, colours);
}

void ListControl::DrawThreePartBackground(Surface& surface, int y, const RECT& rect, const BitmapImage* top,
                                          const BitmapImage* middle, const BitmapImage* bottom) const
{
    const int x = rect.left;
    const int width = this->width();
    const int height = int(rect.bottom - rect.top);
    if (height <= 0)
        return;
    // The top image is served first and the bottom one gets what is left: 20 rows with two images
    // of 12 give 12 and 8 and no middle. The bottom image is then cut at its top, starting from
    // its row 4.
    const int topHeight = top ? std::min(int(top->height()), height) : 0;
    const int bottomHeight = bottom ? std::min(int(bottom->height()), height - topHeight) : 0;
    if (top && topHeight > 0)
        top->DrawAcross(surface, x, y, 0, width, topHeight, 0);
    const int middleHeight = height - topHeight - bottomHeight;
    if (middle && middle->height() > 0 && middleHeight > 0) {
        // Stretched by the nearest row.
        for (int row = 0; row < middleHeight; ++row) {
            // Multiplied in 64 bits before the division, so large heights do not overflow; row 5
            // of 10 takes row 2 of an image 4 high.
            const int sourceRow = int(int64_t(row) * middle->height() / middleHeight);
            middle->DrawAcross(surface, x, y + topHeight + row, sourceRow, width, 1, 1);
        }
    }
    if (bottom && bottomHeight > 0)
        bottom->DrawAcross(surface, x, y + height - bottomHeight, int(bottom->height()) - bottomHeight, width,
                           bottomHeight, 0);
}

void ListControl::DrawListBackground(Surface& surface, int y, int index, int contentAtY,
                                     const BitmapImage* texture, const BitmapImage* edge,
                                     const BitmapImage* mark) const
{
    const int width = this->width();
    const int count = itemCount();
    const ListItem* item = GetItem(index);
    int contentTop = contentAtY;
    if (item)
        contentTop = item->top;
    else if (index >= count)
        contentTop = contentHeight_;
    const int bottom = item ? y + item->height : height();
    if (texture && texture->height() > 0 && bottom > y) {
        // The first texture row follows from the content offset, not from y, so items painted
        // separately join without a seam: offset 70 with a texture of 32 rows starts at row 6.
        const int phase = PositiveModulo(contentTop, int(texture->height()));
        texture->Draw(surface, 0, y, 0, phase, width, bottom - y);
    }
    if (edge && edge->height() > 0) {
        const int upper = int(edge->height()) / 2;
        if (!item && index >= count && upper > 0) {
            edge->Draw(surface, 0, y, 0, 0, width, upper);
        } else if (index < 0) {
            // Where content offset 0 lies on the surface: y 0 standing for -480 puts the first
            // item at 480.
            const int firstItem = y - contentAtY;
            const int lower = int(edge->height()) - upper;
            edge->Draw(surface, 0, firstItem - lower, 0, upper, width, lower);
            if (mark && mark->width() > 0)
                mark->Draw(surface, width - int(mark->width()), firstItem - int(mark->height()));
        }
    }
}

void ListControl::DrawListBackground(Surface& surface, int y, int index)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawListBackground(surface, y, index, -height(), skin->GetImage(SkinImageId::ListTexture, this),
                       skin->GetImage(SkinImageId::ListEdge, this),
                       skin->GetImage(SkinImageId::ListEdgeMark, this));
}

void ListControl::DrawGroupHeader(Surface& surface, const RECT& band, const RECT& text,
                                  std::u16string_view title)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (const BitmapImage* background = skin->GetImage(SkinImageId::GroupHeader, this))
        DrawThreePartBackground(surface, band.top, band, nullptr, background, nullptr);
    const ColorSet* colours = skin->GetColorSet(ColorSetId::GroupHeaderText);
    if (!colours)
        return;
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::SectionHeader);
    surface.DrawTextInColorSet(font, TextFlag::Shadow, title,
                               CentreLineVertically(MeasuringDC(), font, title, text), *colours);
}
