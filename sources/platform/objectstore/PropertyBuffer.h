// A record's properties as a read gives them: the CEPROPVALs, then the texts
// and blobs they point to, in one buffer. A stream property has its id and
// type and no value.
#pragma once

#include "platform/device/PimService.h"
#include "platform/objectstore/objectstore.h"

#include <cstddef>

namespace platform {

// The bytes the properties take; SIZE_MAX when no buffer can hold them.
size_t PackedPropertiesSize(const PimProperties& properties);
// Writes them into buffer, which holds PackedPropertiesSize bytes.
void PackProperties(const PimProperties& properties, BYTE* buffer);

} // namespace platform
