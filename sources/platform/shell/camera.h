// The shell's camera capture (aygshell ordinal 392). The device has no
// camera: its stand-in takes the host picture that a test or `devicectl
// camera next FILE` set, copies it into the user's pictures folder under a
// new name and answers with that path. `devicectl camera cancel` makes the
// next capture fail as if the user cancelled it; so does a device without a
// picture set, as a device starts. Every request is listed in the device's
// state folder with its outcome, for tests and tools.
#pragma once

#include "platform/base/types.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr WORD kShellCameraCaptureOrdinal = 392;
inline constexpr DWORD kCameraCaptureRequestSize = 564;
inline constexpr DWORD kCameraCapturePathUnits = 260;

// As the device's 32-bit library takes it.
struct SHCAMERACAPTURE {
    DWORD cbSize;
    HWND hwndOwner;
    // The captured picture's path, terminated, on success.
    WCHAR szFile[kCameraCapturePathUnits];
    DWORD reserved[4];
    DWORD captureKinds;
    DWORD limits[4];
};
static_assert(sizeof(SHCAMERACAPTURE) == kCameraCaptureRequestSize);
static_assert(offsetof(SHCAMERACAPTURE, szFile) == 8);
static_assert(offsetof(SHCAMERACAPTURE, captureKinds) == 544);

// S_OK with the path in szFile; E_INVALIDARG for a request of another size,
// HRESULT_FROM_WIN32(ERROR_CANCELLED) for a cancelled capture or none set,
// the copy's failure otherwise.
HRESULT SHCameraCapture(SHCAMERACAPTURE* request);

namespace platform {

struct CameraRequest {
    HWND owner = 0;
    // The captured picture's device path; empty when the capture failed.
    std::u16string picture;
};

// The host picture the next captures copy; an empty path clears it.
bool SetCameraPicture(const std::filesystem::path& stateFolder, const std::filesystem::path& picture);
// The next capture fails, once.
bool CancelNextCapture(const std::filesystem::path& stateFolder);
std::vector<CameraRequest> ReadCameraRequests(const std::filesystem::path& stateFolder);

} // namespace platform
