// screenshot FILE.png | rotate: the device's screen as its user sees it, with
// what the device draws over it (black while off, the input-panel button, the
// wait cursor), and turning the device.
#include "DeviceTool.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/ScreenOverlays.h"
#include "platform/device/ScreenPicture.h"
#include "platform/device/wire/InputWire.h"

#include <cstdio>

namespace {

int Screenshot(DeviceTool& tool, const std::string& file)
{
    const auto cursor = platform::wire::TryInvoke<platform::wire::input_calls::Cursor>(tool.channel.get());
    if (!cursor)
        return 1;
    const auto overlays =
        platform::wire::TryInvoke<platform::wire::input_calls::Overlays>(tool.channel.get());
    if (!overlays)
        return 1;
    auto screen = platform::DeviceScreen::Read(tool.root / platform::Device::kStateFolderName /
                                               platform::DeviceScreen::kFileName);
    // Until a process draws, the screen is dark.
    if (!screen) {
        const platform::ScreenSize size;
        screen = platform::ScreenImage{.width = size.width, .height = size.height, .frame = 0, .pixels = {}};
        screen->pixels.assign(size_t(size.width) * size_t(size.height), 0);
    }
    platform::DrawScreenOverlays(*screen, *overlays, *cursor);
    if (!platform::SaveScreenPicture(*screen, file)) {
        std::fprintf(stderr, "devicectl: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int Rotate(DeviceTool& tool)
{
    platform::ScreenSize turned;
    if (platform::wire::Invoke<platform::wire::input_calls::Rotate>(tool.channel.get(), turned) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the device cannot turn its screen\n");
        return 1;
    }
    std::printf("%dx%d\n", turned.width, turned.height);
    return 0;
}

} // namespace

int ScreenCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments)
{
    if (command == "screenshot" && arguments.size() == 1)
        return Screenshot(tool, arguments[0]);
    if (command == "rotate" && arguments.empty())
        return Rotate(tool);
    return 2;
}
