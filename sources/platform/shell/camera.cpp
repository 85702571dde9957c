/*
 * Answers a camera capture by copying a host picture into the device's pictures folder. Its state
 * lives in three files of the state folder: SetCameraPicture and CancelNextCapture write the first
 * two, Capture reads the one and removes the other, and ListRequest appends the outcome to the
 * third, which ReadCameraRequests parses. Since files carry the state, it also reaches other
 * processes that use the same folder.
 */
#include "platform/shell/camera.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kPictureFileName = "camera-picture";
constexpr const char* kCancelFileName = "camera-cancel";
constexpr const char* kRequestsFileName = "camera-requests";

std::filesystem::path NextPicture(const std::filesystem::path& stateFolder)
{
    std::ifstream in(stateFolder / kPictureFileName);
    std::string line;
    // A missing file leaves the line empty, and the empty path then means that no picture is set.
    std::getline(in, line);
    return line;
}

// Consumes a cancel that is waiting.
bool TakeCancel(const std::filesystem::path& stateFolder)
{
    std::error_code error;
    return std::filesystem::remove(stateFolder / kCancelFileName, error);
}

void ListRequest(const std::filesystem::path& stateFolder, HWND owner, std::u16string_view picture)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    std::ofstream out(stateFolder / kRequestsFileName, std::ios::app);
    // One line a request: the owner, a blank, the path. A failed capture has nothing after the
    // blank.
    out << owner << ' ' << ToUtf8(picture) << '\n';
}

// The first "Camera_NNN" of the folder with the picture's extension that
// is not taken.
std::u16string NewPictureName(const std::u16string& folder, const std::filesystem::path& picture)
{
    const std::u16string extension = ToUtf16(picture.extension().string());
    for (int number = 1;; ++number) {
        char name[32];
        // Three digits are the minimum, so Camera_999 is followed by Camera_1000.
        std::snprintf(name, sizeof name, "Camera_%03d", number);
        const std::u16string path = folder + u"\\" + ToUtf16(name) + extension;
        if (!std::filesystem::exists(HostPath(path)))
            return path;
    }
}

// The copy's device path; empty with the reason set when it failed.
std::u16string Capture(const std::filesystem::path& stateFolder, DWORD& failure)
{
    // Comes before the look at the picture, so a waiting cancel is used up even when no picture is
    // set.
    if (TakeCancel(stateFolder)) {
        failure = ERROR_CANCELLED;
        return {};
    }
    const std::filesystem::path picture = NextPicture(stateFolder);
    std::error_code error;
    if (picture.empty() || !std::filesystem::is_regular_file(picture, error)) {
        failure = ERROR_CANCELLED;
        return {};
    }
    WCHAR folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(0, folder, CSIDL_MYPICTURES, TRUE)) {
        failure = GetLastError();
        return {};
    }
    const std::u16string path = NewPictureName(folder, picture);
    // The limit counts the terminator, so the longest path that passes has 259 units. Without
    // options copy_file fails rather than overwrite an existing file.
    if (path.size() >= kCameraCapturePathUnits ||
        !std::filesystem::copy_file(picture, HostPath(path), error)) {
        failure = ERROR_WRITE_FAULT;
        return {};
    }
    return path;
}

} // namespace

bool SetCameraPicture(const std::filesystem::path& stateFolder, const std::filesystem::path& picture)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    std::ofstream out(stateFolder / kPictureFileName, std::ios::trunc);
    // An empty path writes an empty line, which Capture takes as no picture. A capture leaves the
    // file in place, so later ones copy the same picture.
    out << picture.string() << '\n';
    return bool(out.flush());
}

bool CancelNextCapture(const std::filesystem::path& stateFolder)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    std::ofstream out(stateFolder / kCancelFileName, std::ios::trunc);
    return bool(out.flush());
}

std::vector<CameraRequest> ReadCameraRequests(const std::filesystem::path& stateFolder)
{
    std::vector<CameraRequest> requests;
    std::ifstream in(stateFolder / kRequestsFileName);
    for (std::string line; std::getline(in, line);) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        // Only the first blank separates, so a path such as \My Documents\x.jpg keeps its own.
        requests.push_back({HWND(std::strtoul(line.c_str(), nullptr, 10)), ToUtf16(line.substr(blank + 1))});
    }
    return requests;
}

} // namespace platform

HRESULT SHCameraCapture(SHCAMERACAPTURE* request)
{
    if (!request || request->cbSize != kCameraCaptureRequestSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_INVALIDARG;
    }
    const std::filesystem::path stateFolder = platform::Device::Current().stateFolder();
    DWORD failure = 0;
    const std::u16string path = platform::Capture(stateFolder, failure);
    // Runs before the outcome is looked at, so a failed capture is listed too, with an empty
    // picture.
    platform::ListRequest(stateFolder, request->hwndOwner, path);
    if (path.empty()) {
        SetLastError(failure);
        return HRESULT_FROM_WIN32(failure);
    }
    // Clearing the whole array supplies the terminator, since Capture's path is shorter than the
    // array.
    std::ranges::fill(request->szFile, u'\0');
    std::ranges::copy(path, request->szFile);
    return S_OK;
}
