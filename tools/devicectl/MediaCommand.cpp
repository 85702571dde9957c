// card insert NAME: the folder \NAME (made when missing) becomes an inserted
// storage card; card remove NAME takes the card out and leaves its folder;
// cards lists the inserted cards, one a line.
// camera next FILE: the host picture the next captures copy; camera cancel:
// the next capture fails; camera: the captures asked for, "OWNER PATH" a line
// (no path for one that failed).
#include "DeviceTool.h"

#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/device/StorageCardList.h"
#include "platform/shell/camera.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace {

bool WriteCards(const std::filesystem::path& stateFolder, const std::vector<std::u16string>& cards)
{
    if (platform::WriteStorageCards(stateFolder, cards))
        return true;
    std::fprintf(stderr, "devicectl: cannot write the cards in %s\n", stateFolder.c_str());
    return false;
}

} // namespace

int CardCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.size() != 2 || arguments[1].empty() ||
        arguments[1].find_first_of("\\/") != std::string::npos)
        return 2;
    const std::u16string name = platform::ToUtf16(arguments[1]);
    std::vector<std::u16string> cards = platform::ReadStorageCards(stateFolder);
    const auto found = std::ranges::find(cards, name);
    if (arguments[0] == "insert") {
        std::error_code error;
        std::filesystem::create_directories(tool.root / arguments[1], error);
        if (error) {
            std::fprintf(stderr, "devicectl: cannot make the card's folder: %s\n", error.message().c_str());
            return 1;
        }
        if (found == cards.end())
            cards.push_back(name);
        return WriteCards(stateFolder, cards) ? 0 : 1;
    }
    if (arguments[0] == "remove") {
        if (found == cards.end()) {
            std::fprintf(stderr, "devicectl: no card %s is inserted\n", arguments[1].c_str());
            return 1;
        }
        cards.erase(found);
        return WriteCards(stateFolder, cards) ? 0 : 1;
    }
    return 2;
}

int CardListCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    for (const std::u16string& name :
         platform::ReadStorageCards(tool.root / platform::Device::kStateFolderName))
        std::printf("%s\n", platform::ToUtf8(name).c_str());
    return 0;
}

int CameraCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.empty()) {
        for (const platform::CameraRequest& request : platform::ReadCameraRequests(stateFolder))
            std::printf("%u %s\n", unsigned(request.owner), platform::ToUtf8(request.picture).c_str());
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "cancel")
        return platform::CancelNextCapture(stateFolder) ? 0 : 1;
    if (arguments.size() == 2 && arguments[0] == "next") {
        std::error_code error;
        const std::filesystem::path picture = std::filesystem::absolute(arguments[1], error);
        if (error || !std::filesystem::is_regular_file(picture, error)) {
            std::fprintf(stderr, "devicectl: no picture %s\n", arguments[1].c_str());
            return 1;
        }
        return platform::SetCameraPicture(stateFolder, picture) ? 0 : 1;
    }
    return 2;
}
