#include "ui/OldSkinColorSets.h"

#include "ui/Skin.h"

#include <cstdint>

namespace {

// Each parent colour set that an old skin fills: a run of the old skin's
// colours from its first place on.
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

} // namespace

void DeriveOldSkinColorSets(const Skin& oldSkin, Skin* parent)
{
    if (!parent || (oldSkin.version() != kSkinVersion1200 && oldSkin.version() != kSkinVersion1210))
        return;
    for (const DerivedSet& row : kDerivedSets) {
        ColorSet set{kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor, kDefaultSkinColor};
        for (uint32_t place = 0; place < row.colorCount; ++place)
            set[place] = *oldSkin.GetColor(row.firstColor + place);
        parent->SetColorSet(row.target, set);
    }
}
