// The device's process table as a test reads it: a list the device fails to
// give fails the test and reads as empty.
#pragma once

#include "platform/device/ProcessService.h"

#include <vector>

std::vector<platform::ProcessRecord> ListedProcesses(platform::ProcessService& service);
// The current device's.
std::vector<platform::ProcessRecord> ListedProcesses();
