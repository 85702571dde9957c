// The Today item's skin: the program's skin files, read by the item's own
// copy of the skin code. It draws none of the program's screens, so it pins
// no images; an old skin fills its parent's colour sets as the program's
// skin does.
#pragma once

#include "ui/Skin.h"

class TodaySkin : public Skin {
public:
    TodaySkin();

    bool IsSupportedVersion(uint32_t version) const override;
    uint32_t GetVersion() const override { return kSkinVersion1300; }

protected:
    void DeriveColorSets() override;
};
