/*
 * Fixes the image and colour counts, accepts three skin versions and leaves colour-set derivation
 * to the shared old-skin routine.
 */
#include "today/TodaySkin.h"

#include "app/Resources.h"
#include "ui/OldSkinColorSets.h"

TodaySkin::TodaySkin() : Skin(kSkinImageCount, kSkinColorCount, kSkinColorSetCount) {}

bool TodaySkin::IsSupportedVersion(uint32_t version) const
{
    return version == kSkinVersion1300 || version == kSkinVersion1210 || version == kSkinVersion1200;
}

void TodaySkin::DeriveColorSets()
{
    DeriveOldSkinColorSets(*this, parentSkin());
}
