/*
 * Supplies the Skin base class with the program's table sizes, accepted file versions and images
 * to pin. PinImages and PinnedImages read the same table, so the images pinned and the list handed
 * out agree in content and order. One static object serves all callers through TheAppSkin.
 */
#include "ui/AppSkin.h"

#include "app/Resources.h"
#include "ui/OldSkinColorSets.h"

#include <array>

namespace {

using namespace SkinImageId;

// The size has to match the entries: with fewer of them the rest of the array is filled with 0,
// and image number 0 would be pinned as well.
constexpr std::array<uint32_t, 36> kPinnedImages = {
    ListRow,
    PictureFrame,
    ListRowSelected,
    ListTexture,
    GroupHeader,
    ListEdge,
    RowDetailsMark,
    CallKindIncoming,
    CallKindOutgoing,
    CallKindMissed,
    IndexStripFirst,
    IndexStripFirst + 1,
    IndexStripFirst + 2,
    IndexStripFirst + 3,
    IndexStripFirst + 4,
    IndexStripFirst + 5,
    PhoneTypeFirst,
    PhoneTypeFirst + 1,
    PhoneTypeFirst + 2,
    PhoneTypeFirst + 3,
    PhoneTypeFirst + 4,
    PhoneTypeFirst + 5,
    PhoneTypeFirst + 6,
    PhoneTypeFirst + 7,
    PhoneTypeSpecial,
    Favourite,
    SpeedDialFree,
    PinnedMark,
    SubmenuArrow,
    ValueBox,
    ClearButton,
    IndexLetterBox,
    DatePickerFrame,
    DatePickerColumn,
    CallerArea,
    CallerPhoto,
};

AppSkin g_appSkin;

} // namespace

AppSkin::AppSkin() : Skin(kSkinImageCount, kSkinColorCount, kSkinColorSetCount) {}

AppSkin& TheAppSkin()
{
    return g_appSkin;
}

bool AppSkin::IsSupportedVersion(uint32_t version) const
{
    return version == kSkinVersion1300 || version == kSkinVersion1210 || version == kSkinVersion1200;
}

std::span<const uint32_t> AppSkin::PinnedImages()
{
    return kPinnedImages;
}

void AppSkin::PinImages()
{
    for (const uint32_t number : kPinnedImages)
        PinImage(number);
}

void AppSkin::DeriveColorSets()
{
    DeriveOldSkinColorSets(*this, parentSkin());
}
