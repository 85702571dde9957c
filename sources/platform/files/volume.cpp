#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/DevicePath.h"
#include "platform/files/DiskSpaceSetting.h"
#include "platform/files/files.h"
#include "platform/files/hostfs.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

struct VolumeSpace {
    uint64_t free = 0;
    uint64_t total = 0;
};

DWORD QueryVolume(LPCWSTR folder, VolumeSpace& space)
{
    const DevicePath entry(folder ? folder : u"\\");
    // The argument names a folder, so a missing last name is a missing path.
    if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
        return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error;
    if (!entry.isDirectory())
        return ERROR_DIRECTORY;
    std::error_code error;
    const auto host = std::filesystem::space(entry.host(), error);
    if (error)
        return ErrorFromErrno(error.value());
    space = {host.available, host.capacity};
    const DiskSpaceSetting setting = ReadDiskSpaceSetting(Device::Current().stateFolder());
    if (setting.kind == DiskSpaceSetting::Kind::Failing)
        return ERROR_NOT_READY;
    if (setting.kind == DiskSpaceSetting::Kind::Fixed || setting.kind == DiskSpaceSetting::Kind::Full) {
        space.free = setting.freeBytes;
        space.total = std::max(space.total, space.free);
    }
    return NO_ERROR;
}

void Store(PULARGE_INTEGER out, uint64_t value)
{
    if (out)
        out->QuadPart = value;
}

} // namespace

} // namespace platform

BOOL GetDiskFreeSpaceExW(LPCWSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFree)
{
    platform::VolumeSpace space;
    const DWORD error = platform::QueryVolume(folder, space);
    if (error == NO_ERROR) {
        platform::Store(freeToCaller, space.free);
        platform::Store(totalBytes, space.total);
        platform::Store(totalFree, space.free);
    }
    return platform::Finish(error);
}
