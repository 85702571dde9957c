/*
 * Paints the file list row by row. DrawItem picks the way: an index without an item gets bare list
 * background, a row of the picture grid goes to DrawPictureRow and the rest go to DrawRow. Both
 * work in layers, ground first, then icon or picture, then text or frame, so a later layer covers
 * an earlier one. They read the selection, selectedColumn_, pendingOpen_ and playing_ but change
 * none of them; the code that changes these invalidates the row. Thumbnails are drawn here from
 * what is already loaded, and a cell without one falls back to the file's name.
 */
#include "screens/settings/FileListControl.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "platform/imaging/imaging.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

// Each set of flags serves both for measuring and for drawing, so that the height measured is that
// of the text as drawn. Change them together.
constexpr uint32_t kFileLineFlags = TextFlag::Ellipsis;
constexpr uint32_t kCellTextFlags = TextFlag::WordWrap | TextFlag::Centre;

int FileListMargin()
{
    return IsHighResolution() ? 6 : 4;
}

int ShortcutIcon(ShortcutClass shortcut)
{
    switch (shortcut) {
    case ShortcutClass::Storage:
        return SkinImageId::FileChooserCardIcon;
    case ShortcutClass::Camera:
        return SkinImageId::FileChooserCameraIcon;
    default:
        return SkinImageId::FileChooserShortcutIcon;
    }
}

int ModeFileIcon(ChooserMode mode)
{
    switch (mode) {
    case ChooserMode::Pictures:
        return SkinImageId::FileChooserPictureIcon;
    case ChooserMode::Audio:
        return SkinImageId::FileChooserAudioIcon;
    default:
        return SkinImageId::FileChooserFileIcon;
    }
}

// Gives the height of one line, or 0 for an empty text or a failed measurement. DrawRow takes a
// detail height of 0 to mean that there is no second line.
int TextHeight(HFONT font, std::u16string_view text)
{
    RECT rect{0, 0, 1000, 0};
    if (text.empty() || !MeasureText(SkinElement::MeasuringDC(), font, text, rect, kFileLineFlags))
        return 0;
    return int(rect.bottom - rect.top);
}

// The height of the text wrapped into the width.
int WrappedHeight(HFONT font, std::u16string_view text, int width)
{
    RECT rect{0, 0, width, 0};
    if (text.empty() || !MeasureText(SkinElement::MeasuringDC(), font, text, rect, kCellTextFlags))
        return 0;
    return int(rect.bottom - rect.top);
}

} // namespace

void FileListControl::DrawItem(Surface& surface, int y, int index, int height)
{
    // The background is still painted where no item stands, as neither row method would do it.
    if (!GetItem(index)) {
        Skin* skin = SkinElement::skin();
        if (skin)
            DrawListBackground(surface, y, index, 0, skin->GetImage(SkinImageId::ListTexture, this),
                               skin->GetImage(SkinImageId::ListEdge, this),
                               skin->GetImage(SkinImageId::ListEdgeMark, this));
        return;
    }
    if (IsPictureRow(index))
        DrawPictureRow(surface, y, index, height);
    else
        DrawRow(surface, y, index, height);
}

// A picture row never gets past the entry test here, since EntryOfRow answers -1 for it.
void FileListControl::DrawRow(Surface& surface, int y, int row, int height)
{
    Skin* skin = SkinElement::skin();
    const int entryIndex = EntryOfRow(row);
    if (!skin || entryIndex < 0)
        return;
    const FileListEntry& entry = entries_[size_t(entryIndex)];
    const bool selected = row == selectedIndex();
    const bool pending = selected && pendingOpen_ != 0;
    // The row images lie in threes from TallRowFirst: 0 to 2 for a plain row, 3 to 5 for the
    // selected one, 6 to 8 for a selected one about to open. Pending is tested first because a
    // pending row is selected too.
    int first = SkinImageId::TallRowFirst;
    if (pending)
        first = SkinImageId::TallRowFirst + 6;
    else if (selected)
        first = SkinImageId::TallRowFirst + 3;
    // The one-piece image is used just when its height equals the row's. At other heights the
    // three-part images are fitted to the row instead.
    const int single = pending ? SkinImageId::ListRowTapped : SkinImageId::ListRowSelected;
    if (selected && height == SkinImageHeight(single)) {
        if (const BitmapImage* image = skin->GetImage(uint32_t(single), this))
            image->Draw(surface, 0, y, 0, 0, width(), height, int(image->width()), int(image->height()));
    } else {
        DrawThreePartBackground(
            surface, y, {0, y, width(), y + height}, skin->GetImage(uint32_t(first), this),
            skin->GetImage(uint32_t(first + 1), this), skin->GetImage(uint32_t(first + 2), this));
    }

    // The icon, centred in a square as wide as the row less 2 pixels.
    const BitmapImage* icon = nullptr;
    // Classing a shortcut means resolving it, so it is done once per draw and for shortcuts alone.
    // The result serves both the icon and the detail text.
    const ShortcutClass shortcut =
        entry.kind == FileListEntry::Kind::Shortcut ? ClassOfShortcut(entry) : ShortcutClass::Other;
    // Folders and files show the list's own icon while unselected, if it has one. The selected row
    // goes back to the skin's icon.
    switch (entry.kind) {
    case FileListEntry::Kind::Folder:
        icon = selected || !folderIcon_ ? skin->GetImage(SkinImageId::FileChooserFolderIcon, this)
                                        : folderIcon_.get();
        break;
    case FileListEntry::Kind::Shortcut:
        icon = skin->GetImage(uint32_t(ShortcutIcon(shortcut)), this);
        break;
    case FileListEntry::Kind::File:
        icon = selected || !fileIcon_ ? skin->GetImage(uint32_t(ModeFileIcon(mode_)), this) : fileIcon_.get();
        break;
    }
    // A row 40 high gives a square of 38, set in by 1 pixel from the left and the top.
    const int square = height - 2;
    if (icon)
        DrawPictureInSquare(surface, *icon, 1, y + 1, square);

    // The preview mark belongs to the selected sound file and goes away once the row is pending.
    // OnItemTap takes a tap on the right end of such a row as a press on the mark.
    const bool audioRow =
        mode_ == ChooserMode::Audio && selected && !pending && entry.kind == FileListEntry::Kind::File;
    if (audioRow) {
        const int mark = playing_ ? SkinImageId::RingTonePreviewFirst + 1 : SkinImageId::RingTonePreviewFirst;
        if (const BitmapImage* image = skin->GetImage(uint32_t(mark), this))
            image->Draw(surface, width() - int(image->width()), y + (height - int(image->height())) / 2);
    }

    const int margin = FileListMargin();
    // The text starts past the icon's square and ends at the margin, or a row's height from the
    // right edge when the mark is shown. With a width of 240, a height of 40 and a margin of 6 it
    // runs from 46 to 234, or to 200 beside the mark.
    const int left = margin + height;
    const int right = width() - (audioRow ? height : margin);
    const ColorSet* colours = skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)));
    if (!colours)
        return;
    const HFONT nameFont = AppSettings::Instance().GetFont(FontSlot::ContactLine);
    const HFONT detailFont = AppSettings::Instance().GetFont(FontSlot::CallStrip);
    // The camera shortcut takes its second line from the language table; other entries carry their
    // own.
    const std::u16string detail =
        entry.kind == FileListEntry::Kind::Shortcut && shortcut == ShortcutClass::Camera
            ? GetLanguageString(StringId::CameraEntryDetail)
            : entry.detail;
    const int nameHeight = TextHeight(nameFont, entry.name);
    const int detailHeight = TextHeight(detailFont, detail);
    const int free = height - nameHeight - detailHeight;
    // A name without a detail line is centred alone.
    if (detailHeight == 0) {
        const int top = y + free / 2;
        surface.DrawTextInColorSet(nameFont, kFileLineFlags, entry.name, {left, top, right, top + nameHeight},
                                   *colours);
        return;
    }
    // Two fifths of the free height go above the name and two fifths below the detail, which
    // leaves about one fifth between them. A row of 50 with lines of 16 and 14 has 20 free: the
    // name runs from 8 to 24, the detail from 28 to 42.
    const int top = y + 2 * free / 5;
    surface.DrawTextInColorSet(nameFont, kFileLineFlags, entry.name, {left, top, right, top + nameHeight},
                               *colours);
    const int bottom = y + height - 2 * free / 5;
    surface.DrawTextInColorSet(detailFont, kFileLineFlags, detail,
                               {left, bottom - detailHeight, right, bottom}, *colours);
}

void FileListControl::DrawPictureRow(Surface& surface, int y, int row, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // Edge images are passed for the list's first and last rows only, so that the picture rows
    // between them join into one ground. With folders above, the first picture row is not row 0
    // and gets no top edge.
    DrawThreePartBackground(surface, y, {0, y, width(), y + height},
                            row == 0 ? skin->GetImage(SkinImageId::TallRowFirst, this) : nullptr,
                            skin->GetImage(SkinImageId::TallRowFirst + 1, this),
                            row == itemCount() - 1 ? skin->GetImage(SkinImageId::TallRowFirst + 2, this)
                                                   : nullptr);
    const bool selectedRow = row == selectedIndex();
    const bool pending = selectedRow && pendingOpen_ != 0;
    // The first picture row keeps a whole gap above its cells, later ones half of it: with a gap
    // of 8, that is 8 and then 4 pixels.
    const int top = y + (row == folderRowCount_ ? gap_ : gap_ / 2);
    const int border = IsHighResolution() ? 5 : 3;
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ListSmall);
    for (int column = 0; column < columns_; ++column) {
        // The entry number counts the folders as well, while thumbnails are numbered from the
        // first picture, hence the subtraction of folderRowCount_ below. Cells fill from the left,
        // so the first one without an entry ends the row.
        const int entry = PictureEntry(row, column);
        if (entry < 0)
            break;
        // With a gap of 4 and cells of 70, the columns start at 4, 78 and 152.
        const int left = gap_ + column * (cell_ + gap_);
        const bool selected = selectedRow && column == selectedColumn_;
        // The middle image of the selected or pending three reaches past the cell by the border on
        // each side. It has to come before the cell, which covers its centre.
        if (selected) {
            const int back = pending ? SkinImageId::TallRowFirst + 6 + 1 : SkinImageId::TallRowFirst + 3 + 1;
            if (const BitmapImage* image = skin->GetImage(uint32_t(back), this))
                image->Draw(surface, left - border, top - border, 0, 0, cell_ + 2 * border,
                            cell_ + 2 * border, int(image->width()), int(image->height()));
        }
        // Filling the whole cell and then its inside, 1 pixel smaller all round, leaves the
        // outline standing.
        surface.FillRect(left, top, cell_, cell_, *skin->GetColor(SkinColorId::TileOutline));
        surface.FillRect(left + 1, top + 1, cell_ - 2, cell_ - 2, *skin->GetColor(SkinColorId::TileFill));
        // Without a thumbnail the cell shows its file's name, its wrapped
        // lines centred in the cell.
        if (IImage* made = thumbnail(entry - folderRowCount_)) {
            DrawThumbnail(surface, *made, left + 1, top + 1);
        } else if (const ColorSet* colours =
                       skin->GetColorSet(uint32_t(ColorSetId::RowText + (selected ? 1 : 0)))) {
            const std::u16string& name = entries_[size_t(entry)].name;
            const int inside = cell_ - 4;
            const int lines = std::min(WrappedHeight(font, name, inside), inside);
            const int textTop = top + 2 + (inside - lines) / 2;
            surface.DrawTextInColorSet(font, kCellTextFlags, name,
                                       {left + 2, textTop, left + 2 + inside, textTop + lines}, *colours);
        }
        // The frame lies within the cell's own edge, so it is drawn last; otherwise the picture
        // would cover part of it.
        if (selected) {
            const SkinColor frame = *skin->GetColor(pending ? SkinColorId::PictureCellFramePending
                                                            : SkinColorId::PictureCellFrame);
            surface.FillRect(left, top, cell_, 2, frame);
            surface.FillRect(left, top + cell_ - 2, cell_, 2, frame);
            surface.FillRect(left, top, 2, cell_, frame);
            surface.FillRect(left + cell_ - 2, top, 2, cell_, frame);
        }
    }
}

// Draws the thumbnail at its own size, centred in a square of thumbnailSide_. In a square of 68,
// one of 68 by 51 starts 8 pixels down. If its size cannot be read, the cell keeps its plain fill.
void FileListControl::DrawThumbnail(Surface& surface, IImage& thumbnail, int left, int top)
{
    ImageInfo info{};
    if (FAILED(thumbnail.GetImageInfo(&info)))
        return;
    const Surface::Context context = surface.GetContext();
    if (!context)
        return;
    const int x = left + (thumbnailSide_ - int(info.Width)) / 2;
    const int y = top + (thumbnailSide_ - int(info.Height)) / 2;
    const RECT at{x, y, x + int(info.Width), y + int(info.Height)};
    thumbnail.Draw(context.dc(), &at, nullptr);
}
