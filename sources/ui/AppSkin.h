// The program's skin: it reads skin files of the current version 1300 and
// the older 1200 and 1210, which borrow from a 1300 parent, keeps the images
// that every screen draws pinned, and fills the parent's colour sets from an
// old skin's colours.
#pragma once

#include "ui/Skin.h"

#include <cstdint>
#include <span>

class AppSkin : public Skin {
public:
    // Tables for the current format: 577 images, 119 colours, 46 colour sets.
    AppSkin();

    bool IsSupportedVersion(uint32_t version) const override;
    uint32_t GetVersion() const override { return kSkinVersion1300; }

    // The images that stay decoded while a control holds them, in pinning
    // order.
    static std::span<const uint32_t> PinnedImages();

protected:
    void PinImages() override;
    // An old skin has no colour sets: the parent's sets are built from its
    // colours, so that text styles look the same in either version.
    void DeriveColorSets() override;
};

// The one skin of the program, built at static initialisation.
AppSkin& TheAppSkin();
