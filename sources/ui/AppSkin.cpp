#include "ui/AppSkin.h"

#include "app/Resources.h"

#include <array>

namespace {

using namespace SkinImageId;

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

// Each parent colour set that an old skin fills: a run of the old skin's
// colours from its first place on; places left over take the default colour.
struct DerivedSet {
    uint32_t target;
    uint32_t firstColor;
    uint32_t colorCount;
};

constexpr DerivedSet kDerivedSets[] = {
    {0, 1, 1},   {1, 2, 1},    {39, 4, 3},   {8, 7, 1},    {9, 8, 2},   {12, 10, 1}, {13, 11, 2}, {16, 13, 1},
    {17, 14, 1}, {14, 15, 1},  {15, 16, 1},  {18, 17, 2},  {19, 19, 2}, {20, 21, 2}, {21, 23, 2}, {22, 25, 2},
    {25, 34, 1}, {26, 35, 2},  {27, 37, 4},  {28, 41, 4},  {29, 45, 4}, {30, 49, 4}, {31, 53, 4}, {32, 57, 4},
    {33, 61, 4}, {34, 65, 4},  {40, 70, 2},  {41, 70, 1},  {42, 73, 4}, {43, 77, 4}, {44, 81, 4}, {36, 92, 4},
    {35, 96, 4}, {37, 100, 4}, {38, 104, 4}, {45, 108, 3},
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
    Skin* parent = parentSkin();
    if (!parent || (version() != kSkinVersion1200 && version() != kSkinVersion1210))
        return;
    for (const DerivedSet& row : kDerivedSets) {
        ColorSet set{kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor};
        for (uint32_t place = 0; place < row.colorCount; ++place)
            set[place] = *GetColor(row.firstColor + place);
        parent->SetColorSet(row.target, set);
    }
}
