// The frames that open a session with the device service, as a process's
// link sends them.
#pragma once

#include "platform/device/ProcessIntro.h"
#include "platform/device/wire/DeviceServiceId.h"

#include <cstdint>
#include <vector>

std::vector<uint8_t> HelloFrame(const platform::ProcessIntro& intro);
std::vector<uint8_t> AttachFrame(DWORD processId, platform::wire::ConnectionRole role);
