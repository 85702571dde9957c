// The device's screen in a window of the host (SDL2), at the device's size,
// made smaller to fit the host's display when it must: it shows the screen as
// the user sees it (ScreenOverlays), and is redrawn when the screen, the
// cursor, the power, the input panel or its button changes, which it looks at every few milliseconds while it
// waits for host events. The mouse is the stylus: press, drag and release
// with the left button. Host keys stand for the phone's keys (HostKeys); F8
// is the device's power key. While the input panel is up the keyboard types
// on it: text, Backspace and Enter reach the focused window as WM_CHAR.
// Closing the window turns the device off. All of it runs on the thread that
// opened it, which must be the process's main thread.
#pragma once

#include "HostKeys.h"

#include "platform/device/DeviceScreen.h"
#include "platform/device/InputService.h"

#include <atomic>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class ScreenWindow {
public:
    // Nothing when the host has no display SDL can open.
    static std::unique_ptr<ScreenWindow> Open(const std::filesystem::path& screenFile,
                                              platform::InputService& input);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // Shows the screen until the window is closed or running turns false.
    void Run(const std::atomic<bool>& running);

private:
    ScreenWindow(const std::filesystem::path& screenFile, platform::InputService& input);

    bool Create();
    // Redraws when the screen or the cursor changed since the last time, or
    // always.
    void Refresh(bool always);
    // Makes the texture and sizes the window for a screen of that size.
    bool Resize(int width, int height);
    void HandleMouse(const union SDL_Event& event);
    // Whether the event typed on the input panel (a key's release too), so
    // that the phone keys do not see it.
    bool Typed(const union SDL_Event& event);

    platform::DeviceScreen screen_;
    platform::InputService& input_;
    HostKeys keys_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    uint64_t shownChanges_ = 0;
    platform::CursorShape shownCursor_ = platform::CursorShape::None;
    platform::ScreenOverlays shownOverlays_;
    bool stylusDown_ = false;
};
