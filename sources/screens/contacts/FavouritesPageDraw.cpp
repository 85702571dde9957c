// How the favourites page paints its list rows and its lines of tiles, and
// makes the tiles' pictures.
#include "screens/contacts/FavouritesPage.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TextHelpers.h"
#include "data/ContactRecord.h"
#include "image/Image.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <set>

namespace {

// The selection frame stands this far round a plain tile.
constexpr int kFrameMargin = 3;
// Takes the place of kFrameMargin on high-resolution screens.
constexpr int kLargeFrameMargin = 5;
// Keeps a name off the tile's edges: left and right in a plain tile's caption, on all four sides
// when the name is written over the tile or picture itself.
constexpr int kNameMargin = 4;

// The mask's alpha at a pixel of a four-byte or one-byte picture.
uint32_t AlphaAt(const Image& mask, uint32_t x, uint32_t y)
{
    // A one-byte mask is alpha and nothing else, its rows lying exactly width() bytes apart.
    if (mask.isOneByte())
        return mask.pixels()[size_t(y) * mask.width() + x];
    // In a four-byte picture the alpha is the top byte.
    return mask.Pixel(x, y) >> 24;
}

// The photo centred on the mask's square and cut to its shape; where the
// photo does not reach, the ground colour shows. Done once per picture, so
// that drawing a tile is a plain blended copy.
bool MaskPicture(Image& photo, const Image& mask, SkinColor ground)
{
    // Every return of false leaves the photo as it was, so the caller can still store it unmasked.
    if (photo.isOneByte() || mask.empty() || photo.empty())
        return false;
    // The result takes the mask's size, whatever the photo's size is.
    const uint32_t side = mask.width();
    const uint32_t height = mask.height();
    Image masked;
    if (!masked.SetData(side, height, nullptr, true))
        return false;
    // The casts to int keep the offset signed. A photo 60 wide on a mask 100 wide gets offset 20
    // and fills columns 20 to 79; one 140 wide gets -20, so its columns 20 to 119 are used.
    const int offsetX = (int(side) - int(photo.width())) / 2;
    const int offsetY = (int(height) - int(photo.height())) / 2;
    const uint32_t groundPixel = (uint32_t(ground.red) << 16) | (uint32_t(ground.green) << 8) | ground.blue;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const int sourceX = int(x) - offsetX;
            const int sourceY = int(y) - offsetY;
            uint32_t pixel = groundPixel;
            // Pixels outside the photo keep the ground colour set above, which happens where the
            // photo is narrower or lower than the mask.
            if (sourceX >= 0 && sourceY >= 0 && sourceX < int(photo.width()) && sourceY < int(photo.height()))
                pixel = photo.Pixel(uint32_t(sourceX), uint32_t(sourceY)) & 0xFFFFFFu;
            // The photo's own alpha was cut off above, so the shape comes from the mask alone,
            // under the ground colour too.
            masked.SetPixel(x, y, pixel | (AlphaAt(mask, x, y) << 24));
        }
    }
    // The photo is read until the last pixel, so it can be replaced only here.
    photo = std::move(masked);
    return true;
}

} // namespace

// Makes one contact's picture at the current picture size and stores it in the pool under the
// contact's id, where the drawing methods look it up. Several favourites of one contact therefore
// share one picture.
void FavouritesPage::LoadTilePicture(const ContactRecord& contact)
{
    const PhotoBox fit = settings().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
    std::unique_ptr<Image> image;
    // Without a usable size or a loaded photo, the pool's entry is dropped, so that a picture from
    // an earlier load does not stay on the tile.
    if (pictureSize_ <= 0 || !contact.LoadPhotoImage(uint32_t(pictureSize_), fit, nullptr, &image) ||
        !image) {
        pictures_.DeletePicture(contact.id);
        return;
    }
    // The style is read from picturesStyle_, which MakeTilePictures brings up to date before it
    // calls here. A plain style, -1, skips the masking.
    if (picturesStyle_ >= 0) {
        Skin* skin = SkinElement::skin();
        const BitmapImage* mask = skin ? skin->GetImage(uint32_t(coverImages_[2]), this) : nullptr;
        const SkinColor* ground = skin ? skin->GetColor(SkinColorId::TileFill) : nullptr;
        if (mask && mask->pixelCopy())
            MaskPicture(*image, *mask->pixelCopy(), ground ? *ground : SkinColor{});
    }
    pictures_.SavePicture(contact.id, *image);
}

// With a contact this refreshes that one picture; with null it fills an empty pool for all
// favourites. A caller that wants everything made again has to clear the pool first, as
// ToggleGridView does.
void FavouritesPage::MakeTilePictures(ContactRecord* contact)
{
    if (!IsGridView())
        return;
    // Pictures masked for another cover style are made again.
    const int style = IsCoverStyle() ? int(AppSettings::Instance().GetCoverStyle()) : -1;
    // Clearing the pool also throws out the other contacts' pictures, so a call for one contact
    // turns into a full rebuild here.
    if (style != picturesStyle_) {
        pictures_.Clear();
        picturesStyle_ = style;
        contact = nullptr;
    }
    if (contact) {
        // A contact without a photo path goes through loading even when the pool has a picture for
        // it, because a failed load is what removes that picture.
        if (contact->PhotoPath().empty() || !pictures_.HasPicture(contact->id))
            LoadTilePicture(*contact);
        return;
    }
    // A pool with any picture in it counts as filled.
    if (!pictures_.empty() || favourites_.empty())
        return;
    // A contact with favourites on two numbers has two entries but one picture, so the set keeps
    // it from being loaded twice.
    std::set<const ContactRecord*> made;
    for (const Entry& entry : favourites_) {
        if (made.insert(entry.contact).second && entry.contact->HasPhoto())
            LoadTilePicture(*entry.contact);
    }
}

// The picture for a plain tile with a caption whose contact has none of its own. It is made on
// first use and kept in placeholder_; a failed attempt is not remembered, so the next call tries
// again.
const BitmapImage* FavouritesPage::Placeholder()
{
    if (placeholder_)
        return placeholder_.get();
    Skin* skin = SkinElement::skin();
    const BitmapImage* frame = skin ? skin->GetImage(SkinImageId::PictureFrame, this) : nullptr;
    const SkinColor* ground = skin ? skin->GetColor(SkinColorId::TileFill) : nullptr;
    if (!frame || !ground)
        return nullptr;
    // The flattening changes the picture, so it is done on the page's own bitmap and not on the
    // skin's.
    placeholder_ = std::make_unique<BitmapImage>(*frame);
    placeholder_->FlattenOnColor(*ground, 0, 0);
    return placeholder_.get();
}

// The tint laid over the selected cover tile, cut to the shape of the cover mask so that it
// colours the picture and not the corners round it. The page owns the bitmap and the caller just
// draws it.
const BitmapImage* FavouritesPage::CoverTint(bool dialing)
{
    // A reference to the slot, so that filling it at the end is what caches the tint. Selected and
    // dialing have separate slots because their colours differ.
    std::unique_ptr<BitmapImage>& tint = coverTints_[dialing ? 1 : 0];
    if (tint)
        return tint.get();
    Skin* skin = SkinElement::skin();
    const BitmapImage* mask = skin ? skin->GetImage(uint32_t(coverImages_[2]), this) : nullptr;
    const SkinColor* colour =
        skin ? skin->GetColor(dialing ? SkinColorId::CoverDialingTint : SkinColorId::CoverSelectedTint)
             : nullptr;
    if (!mask || !mask->pixelCopy() || !colour)
        return nullptr;
    const Image& shape = *mask->pixelCopy();
    Image made;
    if (!made.SetData(shape.width(), shape.height(), nullptr, true))
        return nullptr;
    const uint32_t rgb = (uint32_t(colour->red) << 16) | (uint32_t(colour->green) << 8) | colour->blue;
    // The two alphas are multiplied and scaled back to 0 to 255: a mask alpha of 128 with a colour
    // alpha of 128 gives 16384 / 255 = 64, while a full mask pixel keeps the colour's 128.
    for (uint32_t y = 0; y < shape.height(); ++y)
        for (uint32_t x = 0; x < shape.width(); ++x)
            made.SetPixel(x, y, rgb | ((AlphaAt(shape, x, y) * colour->alpha / 255) << 24));
    tint = std::make_unique<BitmapImage>(made);
    return tint.get();
}

void FavouritesPage::DrawItem(Surface& surface, int y, int index, int height)
{
    // An index without an item still needs its ground painted, or that part of the page would be
    // left undrawn.
    if (!GetItem(index)) {
        DrawListBackground(surface, y, index);
        return;
    }
    // The list test comes first, since the cover style matters to the grid alone; here index is a
    // favourite's place in list view but a line of tiles in the grid.
    if (!IsGridView())
        DrawListRow(surface, y, index, height);
    else if (IsCoverStyle())
        DrawCoverLine(surface, y, index, height);
    else
        DrawPlainLine(surface, y, index, height);
}

void FavouritesPage::DrawListRow(Surface& surface, int y, int index, int height)
{
    // The rows and the favourites are separate lists, so the index is checked against the
    // favourites before it is used on them.
    if (size_t(index) >= favourites_.size()) {
        DrawRow(surface, y, index, height, {});
        return;
    }
    const Entry& entry = favourites_[size_t(index)];
    // The texts are kept in members and so stay valid throughout DrawRow, until the next row
    // replaces them.
    rowLines_[0] = entry.contact->DisplayName();
    // A line switched off in the settings becomes empty instead of being left out, so the number
    // stays in the third line.
    rowLines_[1] = settings().GetFlag(SettingsFlag::ShowCompany) ? entry.contact->CompanyLine() : u"";
    rowLines_[2] =
        settings().GetFlag(SettingsFlag::ShowContactNumber) ? entry.contact->GetPhone(entry.field) : u"";
    Row row;
    row.lines[0].text = rowLines_[0];
    row.lines[1].text = rowLines_[1];
    row.lines[2].text = rowLines_[2];
    // The entry's own field and not the contact's default number: two favourites of one contact
    // differ in nothing else.
    row.lines[2].numberType = entry.field;
    row.marker = true;
    DrawRow(surface, y, index, height, row);
}

// Lines after the first need less room above them. With a gap of 8, plain tiles start 8 down in
// the first line and 4 in later ones; cover tiles start 4 down and then 0.
int FavouritesPage::TileTop(int index) const
{
    if (IsCoverStyle())
        return index == 0 ? tileGap_ / 2 : 0;
    return index == 0 ? tileGap_ : tileGap_ / 2;
}

// Draws the nickname if there is one, else the display name. Without wrap it is centred in the
// rectangle and shortened with an ellipsis; with wrap it may take several lines.
void FavouritesPage::DrawTileName(Surface& surface, const ContactRecord& contact, const RECT& rect,
                                  uint32_t colorSet, bool wrap)
{
    Skin* skin = SkinElement::skin();
    const ColorSet* colours = skin ? skin->GetColorSet(colorSet) : nullptr;
    if (!colours)
        return;
    const std::u16string name = contact.nickname.empty() ? contact.DisplayName() : contact.nickname.str();
    const HFONT font = settings().GetFont(FontSlot::ListSmall);
    uint32_t flags = TextFlag::Centre | TextFlag::Ellipsis;
    RECT place = rect;
    if (wrap) {
        // Measuring starts from the available width and no height, and the height is read back
        // from the result.
        RECT measured{0, 0, rect.right - rect.left, 0};
        // The wrapped block is centred by hand: 40 high in a rectangle of 64, it starts 12 down.
        // Text higher than the rectangle is capped to it, so it does not start above the top. If
        // measuring fails, the whole rectangle is used.
        if (surface.MeasureText(font, name, measured, TextFlag::WordWrap | TextFlag::Centre)) {
            const int height = std::min(int(measured.bottom - measured.top), int(rect.bottom - rect.top));
            place.top = rect.top + (rect.bottom - rect.top - height) / 2;
            place.bottom = place.top + height;
        }
        flags = TextFlag::Centre | TextFlag::WordWrap;
    } else {
        flags |= TextFlag::VerticalCentre;
    }
    surface.DrawTextInColorSet(font, flags, name, place, *colours);
}

int FavouritesPage::BadgeSide()
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* badge = skin ? skin->GetImage(SkinImageId::PhoneTypeFirst, this) : nullptr;
    return badge ? int(badge->height()) : 0;
}

void FavouritesPage::DrawBadge(Surface& surface, const Entry& entry, int right, int bottom)
{
    // With a single favourite there is nothing to tell apart, so the tile gets no badge.
    if (entry.contact->FavouriteCount() <= 1)
        return;
    // The SIM kind is asked for only if the skin has its image; otherwise a SIM contact gets the
    // badge of an ordinary one.
    const bool sim = entry.contact->IsSim() && SkinHasImage(SkinImageId::PhoneTypeSpecial);
    const int number = PhoneKindImage(sim, entry.field);
    Skin* skin = SkinElement::skin();
    const BitmapImage* badge = number >= 0 && skin ? skin->GetImage(uint32_t(number), this) : nullptr;
    if (!badge)
        return;
    // The image holds its frames side by side, so one frame's width is the image's width divided
    // by their number.
    const int side = int(badge->width()) / kPhoneKindFrames;
    badge->DrawFrame(surface, right - side / 2 - 1, bottom - int(badge->height()) / 2 - 1, 0,
                     kPhoneKindFrames);
}

void FavouritesPage::DrawLineGround(Surface& surface, Skin& skin, int y, int index, int height)
{
    // The grid's top and bottom pieces close only its first and last lines.
    const bool last = index == itemCount() - 1;
    // A grid of one line is both first and last and gets both closing pieces; a null piece stands
    // for one that this line does not have.
    DrawThreePartBackground(surface, y, {0, y, width(), y + height},
                            index == 0 ? skin.GetImage(SkinImageId::TallRowFirst, this) : nullptr,
                            skin.GetImage(SkinImageId::TallRowFirst + 1, this),
                            last ? skin.GetImage(SkinImageId::TallRowFirst + 2, this) : nullptr);
}

// Paints each tile from the bottom up: square, picture, badge, caption or name, dialing tint,
// selection frame. Changing the order would let a later layer hide an earlier one.
void FavouritesPage::DrawPlainLine(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawLineGround(surface, *skin, y, index, height);
    const int top = y + TileTop(index);
    const int selected = SelectedPlace();
    const bool captions = HasCaptions();
    const SkinColor fill = *skin->GetColor(SkinColorId::TileFill);
    const SkinColor outline = *skin->GetColor(SkinColorId::TileOutline);
    const int tile = tileSize_;
    for (int column = 0; column < gridColumns_; ++column) {
        const int place = index * gridColumns_ + column;
        // The last line may be shorter than the others, and its remaining columns stay empty
        // ground.
        if (place >= int(favourites_.size()))
            break;
        const Entry& entry = favourites_[size_t(place)];
        // There is a gap before each tile: with a gap of 6 and tiles of 72 the columns start at 6,
        // 84 and 162.
        const int x = tileGap_ + column * (tileGap_ + tile);
        // The tile shows as dialing while a tap on its text part, the one that dials, is still
        // pending.
        const bool dialing = place == selected && pendingTap() == TapPart::Text;
        surface.FillRect(x, top, tile, tile, fill);
        surface.FillRect(x, top, tile, 1, outline);
        surface.FillRect(x, top + tile - 1, tile, 1, outline);
        surface.FillRect(x, top, 1, tile, outline);
        surface.FillRect(x + tile - 1, top, 1, tile, outline);
        const BitmapImage* picture = pictures_.LoadPicture(entry.contact->id);
        // Noted before the placeholder can take the pointer's place, because the choice of writing
        // the name on the tile depends on the contact's own picture.
        const bool ownPicture = picture != nullptr;
        if (!picture && captions)
            picture = Placeholder();
        // One pixel in on each side, so that the outline stays visible round the picture.
        if (picture)
            DrawPictureInSquare(surface, *picture, x + 1, top + 1, tile - 2);
        DrawBadge(surface, entry, x + tile - 1, top + tile - 1);
        if (captions) {
            if (const BitmapImage* strip = skin->GetImage(SkinImageId::FavouriteCaption, this))
                strip->Draw(surface, x, top + tile, 0, 0, tile, captionHeight_);
            DrawTileName(surface, *entry.contact,
                         {x + kNameMargin, top + tile, x + tile - kNameMargin, top + tile + captionHeight_},
                         ColorSetId::FavouriteCaptionText, false);
        } else if (!ownPicture) {
            DrawTileName(
                surface, *entry.contact,
                {x + kNameMargin, top + kNameMargin, x + tile - kNameMargin, top + tile - kNameMargin},
                ColorSetId::FavouriteTileText, true);
        }
        // The tint covers the square and leaves the caption below it as it is.
        if (dialing)
            surface.FillRectBlended(x, top, tile, tile,
                                    *skin->GetColor(SkinColorId::FavouriteTileDialingTint));
        // The frame is an outline round the square: drawn last, the caption
        // strip under the tile does not cover its lower edge.
        if (place == selected) {
            // The margin cancels out apart from rounding, so the frame image is centred on the
            // tile whatever its size: for a tile of 72 and a margin of 3, a frame 78 wide starts
            // at x - 3 and one 80 wide at x - 4.
            const int margin = IsHighResolution() ? kLargeFrameMargin : kFrameMargin;
            if (const BitmapImage* frame = skin->GetImage(
                    dialing ? SkinImageId::TallRowFirst + 7 : SkinImageId::TallRowFirst + 4, this))
                frame->Draw(surface, x - margin + (tile + 2 * margin - int(frame->width())) / 2,
                            top - margin + (tile + 2 * margin - int(frame->height())) / 2);
        }
    }
}

void FavouritesPage::DrawCoverLine(Surface& surface, int y, int index, int height)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawLineGround(surface, *skin, y, index, height);
    const int top = y + TileTop(index);
    const int selected = SelectedPlace();
    const bool captions = HasCaptions();
    const int tile = tileSize_;
    // Held at 0 when the tiles are wider than the page, so that the gaps cannot turn negative.
    const int spare = std::max(width() - gridColumns_ * tile, 0);
    // The picture is centred in the frame; the caption lies over its lower
    // part, where the overlay darkens it.
    const int inset = std::max((tile - pictureSize_) / 2, 0);
    for (int column = 0; column < gridColumns_; ++column) {
        const int place = index * gridColumns_ + column;
        if (place >= int(favourites_.size()))
            break;
        const Entry& entry = favourites_[size_t(place)];
        // The spare width is shared among the gaps, both outer ones included. With width 320 and
        // three tiles of 100, the spare 20 makes gaps of 5 and the tiles start at 5, 110 and 215.
        // Dividing last, in floating point, keeps rounding errors from adding up across the line.
        const int x = column * tile + RoundToInt(float((column + 1) * spare / (gridColumns_ + 1.0)));
        const int px = x + inset;
        const int py = top + inset;
        const bool dialing = place == selected && pendingTap() == TapPart::Text;
        const BitmapImage* picture = pictures_.LoadPicture(entry.contact->id);
        const bool ownPicture = picture != nullptr;
        if (!picture)
            picture = skin->GetImage(uint32_t(coverImages_[3]), this);
        if (picture)
            picture->Draw(surface, px, py);
        // Drawn before the frame, so that the tint colours the picture and leaves the frame its
        // own colour.
        if (place == selected) {
            if (const BitmapImage* tint = CoverTint(dialing))
                tint->Draw(surface, px, py);
        }
        if (const BitmapImage* frame = skin->GetImage(uint32_t(coverImages_[0]), this))
            frame->Draw(surface, x, top);
        // The overlay goes over a contact's own picture and not over the skin's empty one.
        if (ownPicture) {
            if (const BitmapImage* overlay = skin->GetImage(uint32_t(coverImages_[1]), this))
                overlay->Draw(surface, px, py);
        }
        // In the picture's upper corner, clear of the caption over its lower
        // part and of the line above.
        DrawBadge(surface, entry, px + pictureSize_, py + BadgeSide() + 1);
        if (captions) {
            // The middle three quarters of the band round three quarters
            // down, which a round or six-sided mask still covers.
            const int band = pictureSize_ / 8;
            // For a picture of 120 the band is 15: the name runs from 15 to 105 across and from 75
            // to 105 down, centred on 90, three quarters of the height.
            DrawTileName(surface, *entry.contact,
                         {px + band, py + 5 * band, px + pictureSize_ - band, py + 7 * band},
                         ColorSetId::CoverCaptionText, false);
        } else if (!ownPicture) {
            // Without a caption, a tile showing the empty picture would not tell whose it is, so
            // the name is wrapped over the picture's area.
            DrawTileName(surface, *entry.contact,
                         {px + kNameMargin, py + kNameMargin, px + pictureSize_ - kNameMargin,
                          py + pictureSize_ - kNameMargin},
                         ColorSetId::CoverTileText, true);
        }
    }
}
