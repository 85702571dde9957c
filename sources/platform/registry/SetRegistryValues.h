// The simulation's own registry calls, which the platform lacks: several
// values of one open key set in one step, so that a program that writes many
// values at once (its settings) makes one request of the device service, and
// one write of its store, instead of one a value. Each value is set as
// RegSetValueExW sets it, in turn; either all of them are set or, with the
// failure's code, none. A failing call also sets the last error to its code.
#pragma once

#include "platform/base/types.h"
#include "platform/device/RegistryService.h"

#include <vector>

namespace platform {

LONG SetRegistryValues(HKEY key, const std::vector<NamedRegistryValue>& values);
// The named values deleted (a missing one is passed over), then the values
// set, all in the same one step.
LONG ChangeRegistryValues(HKEY key, const std::vector<NamedRegistryValue>& values,
                          const std::vector<std::u16string>& deletedNames);

} // namespace platform
