/*
 * Reads the device's process table through its process service for tests to inspect.
 */
#include "support/ProcessList.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceProcesses.h"

#include <gtest/gtest.h>

std::vector<platform::ProcessRecord> ListedProcesses(platform::ProcessService& service)
{
    std::vector<platform::ProcessRecord> processes;
    const DWORD status = service.List(processes);
    EXPECT_EQ(status, ERROR_SUCCESS) << "the device lists its processes";
    // EXPECT_EQ lets the test run on after a failure, so whatever List left behind is dropped
    // here.
    if (status != ERROR_SUCCESS)
        processes.clear();
    return processes;
}

std::vector<platform::ProcessRecord> ListedProcesses()
{
    return ListedProcesses(platform::Device::Current().processes().service());
}
