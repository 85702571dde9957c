// The volume id that mounting \pim.vol gives, and that its other functions
// take.
#pragma once

#include "platform/objectstore/dbnotify.h"

namespace platform {

inline constexpr CEGUID kPimVolumeGuid = {0x50494D00, 0x766F6C00, 0, 1};

inline bool IsPimVolume(const CEGUID* guid)
{
    return guid && guid->Data1 == kPimVolumeGuid.Data1 && guid->Data2 == kPimVolumeGuid.Data2 &&
           guid->Data3 == kPimVolumeGuid.Data3 && guid->Data4 == kPimVolumeGuid.Data4;
}

} // namespace platform
