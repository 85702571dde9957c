// Reading \pim.vol as a tool: the device's databases by their part, and a
// database's records in order.
#pragma once

#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"

#include <optional>
#include <vector>

// 0, once standard error says why, when the volume lacks it.
CEOID VolumeDatabase(platform::PimService& volume, platform::PimVolumeDatabase which);
// Nothing, once standard error says why, when they cannot be read.
std::optional<std::vector<platform::PimRecord>> DatabaseRecords(platform::PimService& volume, CEOID database);
// The item id of a contact's or an appointment's record; 0 for none.
DWORD ItemIdOf(const platform::PimRecord& record);
