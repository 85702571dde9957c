/*
 * Paints the bar and its open popup, in either orientation, through two cached surfaces. A paint
 * builds an absent surface with its tiled background, places the items into cells, draws the items
 * if a redraw is pending, and then copies both surfaces to the target. The order matters: item
 * drawing skips a part that has no surface, and it reads the cells that the layout wrote. Cells
 * count from the corner of their own surface, and only the final copy adds the control's position.
 * Length runs along the bar and thickness across it, so the same arithmetic serves portrait and
 * landscape.
 */
#include "ui/MenuBar.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <vector>

namespace {

// The item labels: centred both ways, with every effect the colour set gives.
constexpr uint32_t kLabelFlags =
    TextFlag::VerticalCentre | TextFlag::Centre | TextFlag::Shadow | TextFlag::LightEdge | TextFlag::Outline;

// A label keeps this part of its box clear at either end, so that the labels
// of neighbouring cells never run into each other.
constexpr int kLabelMarginDivisor = 16;
// Takes over when the room is under 32 pixels: 20 / 16 gives 1, so 2 is used.
constexpr int kSmallestLabelMargin = 2;
// Only the width is fitted: a label is centred on its box's middle row and
// may stand taller than the box.
constexpr LONG kAnyHeight = 1 << 20;

// The background an item is drawn on, chosen from its state.
enum class Look { Own, None, Normal, A, B };

// Zero by zero while there is no skin, which makes LayOut return before placing anything. The id
// goes to the skin unchecked, whereas Holds filters out kNoMenuId first.
SIZE ImageSize(int32_t id)
{
    const Skin* skin = SkinElement::skin();
    if (!skin)
        return {};
    return {int(skin->GetImageWidth(uint32_t(id))), int(skin->GetImageHeight(uint32_t(id)))};
}

bool Holds(const Skin& skin, int32_t id)
{
    return id != kNoMenuId && skin.HasImage(uint32_t(id));
}

// Repeats the image over the band from the band's corner, drawing only what
// falls inside area.
void DrawTiled(Surface& surface, const BitmapImage* image, const RECT& band, const RECT& area)
{
    if (!image || image->width() == 0 || image->height() == 0)
        return;
    const RECT part{std::max(band.left, area.left), std::max(band.top, area.top),
                    std::min(band.right, area.right), std::min(band.bottom, area.bottom)};
    if (part.left >= part.right || part.top >= part.bottom)
        return;
    const int tileWidth = int(image->width());
    const int tileHeight = int(image->height());
    // The grid starts at the band's corner and not at the area's, so repainting a single cell
    // continues the pattern around it without a seam. With 32-pixel tiles from 0 and an area
    // starting at 70, firstX is 70 / 32 * 32 = 64, and the first copy skips 6 columns of the
    // image.
    const int firstY = band.top + (part.top - band.top) / tileHeight * tileHeight;
    const int firstX = band.left + (part.left - band.left) / tileWidth * tileWidth;
    for (int tileY = firstY; tileY < part.bottom; tileY += tileHeight) {
        for (int tileX = firstX; tileX < part.right; tileX += tileWidth) {
            const int x0 = std::max(tileX, int(part.left));
            const int y0 = std::max(tileY, int(part.top));
            const int x1 = std::min(tileX + tileWidth, int(part.right));
            const int y1 = std::min(tileY + tileHeight, int(part.bottom));
            image->Draw(surface, x0, y0, x0 - tileX, y0 - tileY, x1 - x0, y1 - y0);
        }
    }
}

// Draws the image at the cell's corner, cut to the cell.
void DrawInCell(Surface& surface, const BitmapImage* image, const MenuItem::Cell& cell)
{
    if (!image || cell.width <= 0 || cell.height <= 0)
        return;
    image->Draw(surface, cell.x, cell.y, 0, 0, std::min(int(image->width()), cell.width),
                std::min(int(image->height()), cell.height));
}

// Earlier tests win: a held pressed background comes first, even for an item without text, which
// otherwise gets no background. A and B swap roles for radio items: a checked radio shows A and a
// pressed unchecked one B, while other items show B when checked and A when pressed.
Look ChooseLook(const MenuItem& item, const Skin& skin)
{
    const uint32_t state = item.state();
    const bool pressedLook =
        (state & MenuState::Pressed) && !(state & (MenuState::Disabled | MenuState::Covered));
    const bool radio = item.kind() & MenuKind::Radio;
    const bool checked = state & (MenuState::Checked | MenuState::Highlighted);
    if (pressedLook && Holds(skin, item.pressedBackground()))
        return Look::Own;
    if (item.textId() == kNoMenuId)
        return Look::None;
    if (pressedLook)
        return radio && !checked ? Look::B : Look::A;
    // An item with a checked image of its own shows the state through that picture, so its
    // background falls through to the open or normal look.
    if (checked && item.checkedImage() == kNoMenuId)
        return radio ? Look::A : Look::B;
    if (state & MenuState::Open)
        return Look::A;
    return Look::Normal;
}

// Own and None take the normal slot. That matters for masks and label colours, which are looked up
// for those two looks as well; their background is settled before this is called.
MenuStyleSlot SlotOf(Look look, MenuStyleSlot normal, MenuStyleSlot a, MenuStyleSlot b)
{
    switch (look) {
    case Look::A:
        return a;
    case Look::B:
        return b;
    default:
        return normal;
    }
}

} // namespace

void MenuBar::Draw(Surface& surface, int x, int y)
{
    try {
        // A surface built here holds only its background. Whatever drops a surface must therefore
        // also set needsRedraw_, or the items stay missing from the new one.
        BuildSurface(Part::Bar);
        BuildSurface(Part::Popup);
        LayOut(items_, Part::Bar);
        MenuItem* open = popupExtent_ > 0 ? LastOpenItem() : nullptr;
        if (open)
            LayOut(open->subItems_, Part::Popup);
        if (needsRedraw_) {
            DrawItems(items_, Part::Bar);
            if (open)
                DrawItems(open->subItems_, Part::Popup);
            // Reached only when both parts were drawn. After a throw the flag stays set, so the
            // next paint draws the items again.
            needsRedraw_ = false;
        }
        // Copied on every paint: whatever painted under the bar since is
        // covered again.
        CopySurfaces(surface, x, y);
    } catch (...) {
        // A failure inside one item is logged three times on its way out, by DrawItem, by
        // DrawItems and here, because each level catches the 0 thrown below it and throws its own.
        WriteLogWarning(u"MBA: D");
        throw 0;
    }
}

void MenuBar::BuildSurface(Part part)
{
    Surface& target = part == Part::Bar ? barSurface_ : popupSurface_;
    const int length = part == Part::Bar ? barLength_ : popupLength_;
    const int thickness = part == Part::Bar ? barThickness_ : popupExtent_;
    // An existing surface is kept whatever the sizes now say; a new size takes effect only once
    // the old surface has been dropped.
    if (target.ddSurface() || length <= 0 || thickness <= 0)
        return;
    const bool side = IsLandscapeSide();
    if (!target.Create(uint32_t(side ? thickness : length), uint32_t(side ? length : thickness)))
        return;
    PaintBackground(part, {0, 0, int(target.width()), int(target.height())});
}

void MenuBar::PaintBackground(Part part, const RECT& area)
{
    Skin* skin = SkinElement::skin();
    Surface& target = part == Part::Bar ? barSurface_ : popupSurface_;
    if (!skin || !target.ddSurface())
        return;
    const MenuStyle& style = StyleOf(part);
    const bool side = IsLandscapeSide();
    const int32_t start = style[side ? MenuStyleSlot::LandscapeStart : MenuStyleSlot::PortraitStart];
    const int32_t end = style[side ? MenuStyleSlot::LandscapeEnd : MenuStyleSlot::PortraitEnd];
    int32_t middle = style[side ? MenuStyleSlot::LandscapeMiddle : MenuStyleSlot::PortraitMiddle];
    if (part == Part::Bar && Holds(*skin, background_))
        middle = background_;
    const int length = side ? int(target.height()) : int(target.width());
    const int thickness = side ? int(target.width()) : int(target.height());
    const int startAcross =
        side ? int(skin->GetImageWidth(uint32_t(start))) : int(skin->GetImageHeight(uint32_t(start)));
    const int endAcross =
        side ? int(skin->GetImageWidth(uint32_t(end))) : int(skin->GetImageHeight(uint32_t(end)));
    // The bands across the thickness, each running the bar's length.
    const auto band = [&](int from, int to) {
        return side ? RECT{from, 0, to, length} : RECT{0, from, length, to};
    };
    // With a thickness of 60, a start image 4 across and an end image 6 across, the middle band
    // runs from 4 to 54, the start band from 0 to 4 and the end band from 54 to 60.
    DrawTiled(target, skin->GetImage(uint32_t(middle)), band(startAcross, thickness - endAcross), area);
    DrawTiled(target, skin->GetImage(uint32_t(start)), band(0, startAcross), area);
    DrawTiled(target, skin->GetImage(uint32_t(end)), band(thickness - endAcross, thickness), area);
}

// Works in two passes, because a cell's position across depends on the final number of rows and
// the margin on the finished first row: the first pass records row, offset and length, the second
// turns them into cells.
void MenuBar::LayOut(MenuItems& items, Part part)
{
    const MenuStyle& style = StyleOf(part);
    const bool side = IsLandscapeSide();
    const int cellWidth = ImageSize(style[MenuStyleSlot::Cell]).cx;
    const int cellHeight = ImageSize(style[MenuStyleSlot::Cell]).cy;
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    const int length = part == Part::Bar ? barLength_ : popupLength_;
    const int cellAcross = side ? cellWidth : cellHeight;
    const int32_t start = style[side ? MenuStyleSlot::LandscapeStart : MenuStyleSlot::PortraitStart];
    const int startAcross = side ? ImageSize(start).cx : ImageSize(start).cy;

    struct Place {
        int row = 0;
        int at = 0;
        int along = 0;
    };
    std::vector<Place> places(items.size());
    int rows = 0;
    int at = 0;
    int firstRowLength = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = *items[i];
        int along = side ? cellHeight : cellWidth;
        // Items with images of different lengths get cells of different lengths. An item without
        // an image still takes up one style cell, which DrawItem leaves empty.
        if (item.image() != kNoMenuId)
            along = side ? ImageSize(item.image()).cy : ImageSize(item.image()).cx;
        // The fifth item starts the second row even if it would fit; after that only the length
        // breaks rows. With a length of 240 and items 60 long, six items make rows of 4 and 2.
        // Testing at > 0 keeps an item longer than the bar from leaving an empty row before it.
        if (i == 0) {
            rows = 1;
        } else if (i == size_t(kFirstRowItems) || (at > 0 && at + along > length)) {
            ++rows;
            at = 0;
        }
        places[i] = {.row = rows - 1, .at = at, .along = along};
        at += along;
        if (rows == 1)
            firstRowLength = at;
    }
    // The first row's margin serves every row; the first row lies nearest
    // the far edge, the others one cell further in each.
    const int margin = (length - firstRowLength) / 2;
    for (size_t i = 0; i < items.size(); ++i) {
        const Place& place = places[i];
        // With two rows, a start image 4 across and cells 50 across, row 0 lies at 54 and row 1 at
        // 4. In a portrait popup this puts the first row next to the bar.
        const int across = startAcross + (rows - 1 - place.row) * cellAcross;
        MenuItem::Cell& cell = items[i]->cell_;
        if (side)
            cell = {.x = across, .y = margin + place.at, .width = cellWidth, .height = place.along};
        else
            cell = {.x = margin + place.at, .y = across, .width = place.along, .height = cellHeight};
    }
}

void MenuBar::DrawItems(MenuItems& items, Part part)
{
    try {
        // A redraw paints every item afresh.
        for (auto& item : items)
            item->dirty_ = true;
        for (auto& item : items)
            if (item->dirty_)
                DrawItem(*item, part);
    } catch (...) {
        WriteLogWarning(u"MBA_I: DMI");
        throw 0;
    }
}

void MenuBar::DrawItem(MenuItem& item, Part part)
{
    try {
        // Cleared before the early return, so that an item without an image does not stay dirty: a
        // dirty item no longer asks the bar for a layout when its state changes.
        item.dirty_ = false;
        Skin* skin = SkinElement::skin();
        Surface& target = part == Part::Bar ? barSurface_ : popupSurface_;
        if (item.image() == kNoMenuId || !skin || !target.ddSurface())
            return;
        const MenuItem::Cell& cell = item.cell();
        const MenuStyle& style = StyleOf(part);
        // Wipes the item's previous drawing, such as a longer label, without touching the
        // neighbouring cells.
        PaintBackground(part, {cell.x, cell.y, cell.x + cell.width, cell.y + cell.height});

        const Look look = ChooseLook(item, *skin);
        int32_t background = kNoMenuId;
        if (look == Look::Own) {
            background = item.pressedBackground();
        } else if (look != Look::None) {
            background = style[SlotOf(look, MenuStyleSlot::Background, MenuStyleSlot::BackgroundA,
                                      MenuStyleSlot::BackgroundB)];
            // A style may lack the A or B image, and the normal background then stands in. Look
            // Own needs no such step, since ChooseLook picks it only when the skin holds the
            // image.
            if (!Holds(*skin, background))
                background = style[MenuStyleSlot::Background];
        }
        if (Holds(*skin, background))
            DrawInCell(target, skin->GetImage(uint32_t(background)), cell);

        const bool checked = item.Has(MenuState::Checked | MenuState::Highlighted);
        // For a toggle that is not a radio item, look B already means checked, so no overlay is
        // added. A checked toggle still gets its overlay while pressed, or when it has no text and
        // so no style background.
        if ((item.kind() & MenuKind::Toggle) && item.checkedImage() == kNoMenuId && look != Look::B) {
            const bool first = part == Part::Bar;
            const MenuStyleSlot overlay =
                checked ? (first ? MenuStyleSlot::ToggleOn : MenuStyleSlot::ToggleOnSecond)
                        : (first ? MenuStyleSlot::ToggleOff : MenuStyleSlot::ToggleOffSecond);
            if (Holds(*skin, style[overlay]))
                DrawInCell(target, skin->GetImage(uint32_t(style[overlay])), cell);
        }

        bool disabledLook = false;
        int32_t image = item.image();
        // A disabled or covered item does not switch to its checked image. When the skin holds no
        // disabled image for it, the normal picture stays and disabledLook remains false, so the
        // mask follows the look as usual.
        if (item.Has(MenuState::Disabled | MenuState::Covered)) {
            if (Holds(*skin, item.disabledImage())) {
                image = item.disabledImage();
                disabledLook = true;
            }
        } else if (checked && item.checkedImage() != kNoMenuId) {
            image = item.checkedImage();
        }
        const MenuStyleSlot maskSlot =
            disabledLook ? MenuStyleSlot::MaskDisabled
                         : SlotOf(look, MenuStyleSlot::Mask, MenuStyleSlot::MaskA, MenuStyleSlot::MaskB);
        if (const BitmapImage* picture = skin->GetImage(uint32_t(image))) {
            const int32_t maskId = style[maskSlot];
            const BitmapImage* mask = item.textId() != kNoMenuId && Holds(*skin, maskId)
                                          ? skin->GetImage(uint32_t(maskId))
                                          : nullptr;
            // Masking needs the pixel copies of both images; without either one the picture is
            // drawn plainly, cut to the cell.
            if (mask && mask->pixelCopy() && picture->pixelCopy())
                mask->DrawMasked(target, cell.x, cell.y, *picture, 0, 0, 0, 0);
            else
                DrawInCell(target, picture, cell);
        }

        int32_t textId = item.textId();
        if (checked && !disabledLook && item.checkedTextId() != kNoMenuId)
            textId = item.checkedTextId();
        if (textId != kNoMenuId) {
            const int32_t fontSlot = style[MenuStyleSlot::Font];
            const HFONT font = fontSlot >= 0 ? AppSettings::Instance().GetFont(size_t(fontSlot)) : HFONT(0);
            const SIZE box = ImageSize(style[MenuStyleSlot::LabelBox]);
            const std::u16string label = GetLanguageString(textId);
            // The label must fit the narrower of box and cell, because the box is centred on the
            // cell and may overhang it. A box of 80 on a cell of 60 starts 10 to the left, but the
            // text is fitted to 60 - 2 * 3 = 54 and so stays inside the cell.
            const int room = std::min(int(box.cx), cell.width);
            const int margin = std::max(room / kLabelMarginDivisor, kSmallestLabelMargin);
            const HFONT fitted =
                (part == Part::Bar ? barLabels_ : popupLabels_)
                    .For(font, label, {std::max(room - 2 * margin, 0), kAnyHeight}, kLabelFlags);
            const int top = cell.y + ImageSize(style[MenuStyleSlot::ImageBand]).cy;
            const int left = cell.x + (cell.width - box.cx) / 2;
            // A soft key whose second image is its pressed background has no
            // disabled image; its label alone shows that it cannot be chosen.
            const bool disabledLabel = disabledLook || item.Has(MenuState::Disabled);
            const MenuStyleSlot coloursSlot =
                disabledLabel
                    ? MenuStyleSlot::ColoursDisabled
                    : SlotOf(look, MenuStyleSlot::Colours, MenuStyleSlot::ColoursA, MenuStyleSlot::ColoursB);
            const ColorSet& colours = *skin->GetColorSet(uint32_t(style[coloursSlot]));
            target.DrawTextInColorSet(fitted, kLabelFlags, label, {left, top, left + box.cx, top + box.cy},
                                      colours);
        }
        // Comes last so that the item's additions lie over picture and label. An item without an
        // image returned earlier and does not get this call.
        item.DrawOverlay(target, cell);
    } catch (...) {
        WriteLogWarning(u"MBA_I: D");
        throw 0;
    }
}

void MenuBar::CopySurfaces(Surface& target, int x, int y)
{
    // While the popup slides out, the part of it that has come out so far
    // shows beside the bar, its far edge first.
    const int shown = slideStart_ ? slideOffset_ : popupExtent_;
    // The popup seems to come out from under the bar, so the part nearest its far edge shows
    // first. With an extent of 120 and 30 shown, landscape copies columns 90 to 119 to the bar's
    // right, while portrait copies rows 0 to 29 to just above the bar.
    if (IsLandscapeSide()) {
        Surface::Blit(target, barSurface_, x, y, barThickness_, barLength_, 0, 0);
        if (shown > 0)
            Surface::Blit(target, popupSurface_, x + barThickness_, y, shown, popupLength_,
                          popupExtent_ - shown, 0);
        return;
    }
    // The control's height includes the popup once it has grown, so the bar is measured up from
    // the bottom edge.
    const int barTop = y + height() - barThickness_;
    Surface::Blit(target, barSurface_, x, barTop, barLength_, barThickness_, 0, 0);
    if (shown > 0)
        Surface::Blit(target, popupSurface_, x, barTop - shown, popupLength_, shown, 0, 0);
}
