// The device's screen: 16-bit 5-6-5 pixels in a file of the device's state
// folder, mapped into every process of the device, so that all of them draw
// to the same screen and the device service can show it and take
// screenshots. The file starts with a 32-byte header (magic "TSCR", version,
// width, height, pitch in bytes, the frame counter, the replaced mark) and
// the rows follow from the top.
//
// A change of the screen's size (a rotation) makes a new file, which takes
// the old one's name; the old file is marked replaced, so every process that
// still maps it moves to the new one at its next drawing. The screen size is
// a setting each process holds, so a process remakes the screen only when
// its own setting changed, and otherwise follows the file as another process
// last made it: two processes that disagree about the size never undo each
// other's screen.
#pragma once

#include "platform/device/DeviceSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The screen's pixels as mapped when they were asked for; hold keeps them
// mapped, even when the screen is remade meanwhile.
struct ScreenPixels {
    uint16_t* bits = nullptr;
    int width = 0;
    int height = 0;
    // Bytes from one row to the next.
    ptrdiff_t pitch = 0;
    std::shared_ptr<const void> hold;
};

// A copy of the screen: rows from the top without padding.
struct ScreenImage {
    int width = 0;
    int height = 0;
    uint32_t frame = 0;
    std::vector<uint16_t> pixels;

    uint16_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class DeviceScreen {
public:
    static constexpr const char* kFileName = "screen";
    static constexpr uint32_t kMagic = 0x52435354;
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kHeaderSize = 32;

    // Nothing is made or mapped before the screen is first used.
    explicit DeviceScreen(std::filesystem::path file);
    ~DeviceScreen();
    DeviceScreen(const DeviceScreen&) = delete;
    DeviceScreen& operator=(const DeviceScreen&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // The pixels to draw into, for a screen of size as this process's
    // setting has it; no bits when the file cannot be made.
    ScreenPixels Pixels(ScreenSize size);
    // Drawing into the screen has finished: counts a frame, which tells the
    // device service to show it.
    void Present();
    // The screen as it is now, without making it: empty when no process has
    // made it yet.
    ScreenImage Capture();
    // The size of the screen as it is now, without making it: nothing when no
    // process has made it yet.
    std::optional<ScreenSize> Size();
    // A number that moves whenever the screen may look different: at each
    // frame counted and at each new screen file; 0 before there is a screen.
    // Cheap enough to poll.
    uint64_t Changes();
    // The screen a file holds, for a process that does not draw (the device
    // service, tools); nothing when there is no valid screen file.
    static std::optional<ScreenImage> Read(const std::filesystem::path& file);

private:
    class Mapping;

    // Moves to the file at the name when the one mapped was replaced.
    void FollowLocked();

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::shared_ptr<Mapping> mapping_;
    // How many screen files this process has mapped.
    uint32_t mapped_ = 0;
    // The size this process last asked for.
    ScreenSize asked_{0, 0};
};

} // namespace platform
