/*
 * Shows the device's screen in an SDL window and feeds the host's mouse and keyboard to the input
 * service. Open starts SDL and builds the window, and Run then alternates between draining host
 * events and calling Refresh. Refresh compares the screen's change count, cursor and overlays with
 * those last shown and redraws only on a difference or when told to. Key events are offered to
 * Typed first and reach the phone keys only if it declines them. Resize keeps texture, logical
 * size and window in step, so mouse positions arrive in screen pixels.
 */
#include "ScreenWindow.h"

#include "platform/base/wstring.h"
#include "platform/device/ScreenOverlays.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// How long the window waits for host events before it looks at the screen
// again: often enough that drawing shows without a noticeable delay.
constexpr int kPollMilliseconds = 15;

} // namespace

std::unique_ptr<ScreenWindow> ScreenWindow::Open(const std::filesystem::path& screenFile,
                                                 platform::InputService& input)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "simdevice: no display for the device's window (%s)\n", SDL_GetError());
        return nullptr;
    }
    // From here on the object owns SDL's shutdown: if Create fails, the destructor releases what
    // was made, after the error text has been printed.
    std::unique_ptr<ScreenWindow> opened(new ScreenWindow(screenFile, input));
    if (!opened->Create()) {
        std::fprintf(stderr, "simdevice: cannot open the device's window (%s)\n", SDL_GetError());
        return nullptr;
    }
    return opened;
}

ScreenWindow::ScreenWindow(const std::filesystem::path& screenFile, platform::InputService& input)
    : screen_(screenFile), input_(input)
{
}

ScreenWindow::~ScreenWindow()
{
    // Create may have stopped halfway, so each handle is tested. The texture belongs to the
    // renderer and the renderer to the window, hence this order, with SDL_Quit last.
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool ScreenWindow::Create()
{
    // The 1 by 1 size is only a placeholder until Resize sets the real one.
    window_ = SDL_CreateWindow("Tolvar device", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1, 1,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_)
        return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_)
        return false;
    // SDL_TEXTINPUT events, which Typed relies on for characters, come only while text input is
    // on.
    SDL_StartTextInput();
    const platform::ScreenImage shown = screen_.Capture();
    // With no picture to capture yet, the default ScreenSize gives the window its first size.
    const platform::ScreenSize size =
        shown.width > 0 ? platform::ScreenSize{shown.width, shown.height} : platform::ScreenSize{};
    if (!Resize(size.width, size.height))
        return false;
    Refresh(true);
    return true;
}

bool ScreenWindow::Resize(int width, int height)
{
    if (texture_)
        SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_)
        return false;
    width_ = width;
    height_ = height;
    // The renderer maps the window to the screen's pixels, mouse events too.
    SDL_RenderSetLogicalSize(renderer_, width, height);
    // The scale never exceeds 1. A 480 by 800 screen on a usable area of 1920 by 600 gets min(1,
    // 4, 0.75) = 0.75, so a window of 360 by 600. If the display's bounds are unknown it stays at
    // full size.
    double scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable) == 0 &&
        usable.w > 0 && usable.h > 0)
        scale = std::min({1.0, double(usable.w) / width, double(usable.h) / height});
    SDL_SetWindowSize(window_, std::max(1, int(width * scale)), std::max(1, int(height * scale)));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

void ScreenWindow::Refresh(bool always)
{
    // The count is read before Capture: a change that falls in between is perhaps drawn already,
    // but it also differs from shownChanges_ next time and is drawn again rather than missed.
    const uint64_t changes = screen_.Changes();
    const platform::CursorShape cursor = input_.Cursor();
    const platform::ScreenOverlays overlays = input_.Overlays();
    if (!always && changes == shownChanges_ && cursor == shownCursor_ &&
        overlays.powerOn == shownOverlays_.powerOn &&
        overlays.inputPanelButton == shownOverlays_.inputPanelButton &&
        overlays.inputPanel == shownOverlays_.inputPanel)
        return;
    shownChanges_ = changes;
    shownCursor_ = cursor;
    shownOverlays_ = overlays;
    platform::ScreenImage image = screen_.Capture();
    // Without a picture a black one of the current size stands in, so the overlays still have
    // something to be drawn on.
    if (image.width <= 0) {
        image = platform::ScreenImage{.width = width_, .height = height_, .frame = 0, .pixels = {}};
        image.pixels.assign(size_t(width_) * size_t(height_), 0);
    }
    if ((image.width != width_ || image.height != height_) && !Resize(image.width, image.height))
        return;
    platform::DrawScreenOverlays(image, overlays, cursor);
    // The last argument is the length of a row in bytes, two for each RGB565 pixel: 480 for a
    // width of 240.
    SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * 2);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// A stroke begins only with a left press inside the screen; stylusDown_ then lets moves and the
// release through. Capturing the mouse keeps them coming when the pointer leaves the window, so
// only the press is checked against the edges.
void ScreenWindow::HandleMouse(const SDL_Event& event)
{
    using platform::control::StylusAction;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        const POINT point{event.button.x, event.button.y};
        // The frame around a screen that does not fill the window is no
        // part of the touch panel.
        if (point.x < 0 || point.y < 0 || point.x >= width_ || point.y >= height_)
            return;
        stylusDown_ = true;
        SDL_CaptureMouse(SDL_TRUE);
        input_.Stylus(StylusAction::Down, point);
    } else if (event.type == SDL_MOUSEMOTION && stylusDown_) {
        input_.Stylus(StylusAction::Move, POINT{event.motion.x, event.motion.y});
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && stylusDown_) {
        stylusDown_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        input_.Stylus(StylusAction::Up, POINT{event.button.x, event.button.y});
    }
}

bool ScreenWindow::Typed(const SDL_Event& event)
{
    // With the panel down nothing counts as typed, so key events go on to the phone keys and text
    // events have no effect.
    if (!input_.InputPanelUp())
        return false;
    if (event.type == SDL_TEXTINPUT) {
        // A character outside the basic plane is typed as its two UTF-16 units, one after the
        // other.
        for (const char16_t unit : platform::ToUtf16(event.text.text))
            input_.Type(unit);
        return true;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    // These keys produce no text event, so their characters are sent here on the way down. The
    // release is claimed as well but types nothing.
    if (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (down)
            input_.Type(key == SDLK_BACKSPACE ? u'\b' : u'\r');
        return true;
    }
    // Printable keys come again as text.
    return key >= SDLK_SPACE && key < SDLK_DELETE;
}

void ScreenWindow::Run(const std::atomic<bool>& running)
{
    using platform::control::KeyAction;
    while (running) {
        SDL_Event event;
        bool exposed = false;
        // Waits for the first event, then takes all that are queued, so a burst of events costs
        // one Refresh.
        if (SDL_WaitEventTimeout(&event, kPollMilliseconds)) {
            do {
                switch (event.type) {
                case SDL_QUIT:
                    return;
                case SDL_WINDOWEVENT:
                    // A newly exposed or resized window has lost its picture although the device's
                    // screen is unchanged, so this forces a redraw.
                    exposed = exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
                    break;
                case SDL_TEXTINPUT:
                    Typed(event);
                    break;
                case SDL_KEYDOWN:
                    if (Typed(event))
                        break;
                    // F8 acts once for each press, without repeats. It never enters keys_, so its
                    // release finds nothing there.
                    if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_F8) {
                        input_.PressPowerKey();
                    } else if (event.key.repeat == 0) {
                        if (const auto key = keys_.Press(event.key.keysym))
                            input_.HardwareKey(*key, KeyAction::Down);
                    }
                    break;
                case SDL_KEYUP:
                    if (Typed(event))
                        break;
                    if (const auto key = keys_.Release(event.key.keysym))
                        input_.HardwareKey(*key, KeyAction::Up);
                    break;
                default:
                    HandleMouse(event);
                    break;
                }
            } while (SDL_PollEvent(&event));
        }
        Refresh(exposed);
    }
}
