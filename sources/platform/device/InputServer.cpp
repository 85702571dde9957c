#include "platform/device/InputServer.h"

#include "platform/base/errors.h"
#include "platform/device/WindowServer.h"
#include "platform/device/wire/DeviceServiceId.h"
#include "platform/device/wire/InputWire.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/windows/InputRouting.h"
#include "platform/windows/keyboard.h"

namespace platform {

InputServer::InputServer(WindowServer& windows, std::shared_ptr<Clock> clock,
                         const std::filesystem::path& screenFile, PushAll pushAll)
    : windows_(windows), clock_(std::move(clock)), screen_(screenFile), pushAll_(std::move(pushAll))
{
}

HWND InputServer::Stylus(control::StylusAction action, POINT screenPoint)
{
    if (action != control::StylusAction::Move)
        keys_.SetKey(VK_LBUTTON, action == control::StylusAction::Down);
    auto message =
        RouteStylus(windows_.table(), control::StylusMessage(action), keys_.IsDown(VK_LBUTTON), screenPoint);
    if (!message)
        return 0;
    message->time = DWORD(clock_->Ticks());
    return windows_.Post(*message) ? message->hwnd : 0;
}

void InputServer::Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode)
{
    if (virtualKey == VK_OFF) {
        if (action == control::KeyAction::Down)
            SwitchPower(false);
        return;
    }
    auto message = RouteKey(keys_, windows_.hotKeys(), windows_.table(), virtualKey, scanCode,
                            action == control::KeyAction::Up);
    if (!message)
        return;
    message->time = DWORD(clock_->Ticks());
    windows_.Post(*message);
}

std::optional<ScreenSize> InputServer::Rotate()
{
    std::lock_guard turning(rotating_);
    const ScreenImage now = screen_.Capture();
    const ScreenSize before = now.width > 0 ? ScreenSize{now.width, now.height} : ScreenSize{};
    const ScreenSize turned{before.height, before.width};
    const ScreenPixels pixels = screen_.Pixels(turned);
    if (!pixels.bits || pixels.width != turned.width || pixels.height != turned.height)
        return std::nullopt;
    screen_.Present();
    WindowManager& table = windows_.table();
    for (const HWND window : table.Children(table.root())) {
        windows_.Post(MSG{.hwnd = window,
                          .message = WM_SETTINGCHANGE,
                          .wParam = SETTINGCHANGE_RESET,
                          .lParam = 0,
                          .time = DWORD(clock_->Ticks()),
                          .pt = {}});
    }
    return turned;
}

bool InputServer::PressPowerKey()
{
    // Reading the power and switching it are one step, so that two presses
    // at once switch twice.
    std::lock_guard held(switching_);
    const bool on = !display_.powerOn();
    SwitchHeld(on);
    return on;
}

void InputServer::SwitchPower(bool on)
{
    std::lock_guard held(switching_);
    SwitchHeld(on);
}

void InputServer::SwitchHeld(bool on)
{
    if (!display_.SetPower(on) || !pushAll_)
        return;
    wire::WireWriter push;
    push.U8(uint8_t(wire::DeviceServiceId::Input)).U8(uint8_t(wire::InputPush::Power)).Flag(on);
    pushAll_(push.data());
}

wire::ScreenOverlays InputServer::Overlays() const
{
    const HWND foreground = windows_.table().active();
    return {.powerOn = display_.powerOn(),
            .inputPanelButton = foreground != 0 && !display_.InputPanelButtonHidden(foreground)};
}

std::vector<uint8_t> InputServer::Answer(DWORD, wire::WireReader& request)
{
    uint8_t call = 0;
    if (!request.U8(call))
        return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
    switch (wire::InputCall(call)) {
    case wire::InputCall::Stylus: {
        uint8_t action = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        const bool read = request.U8(action) && action <= uint8_t(control::StylusAction::Up) &&
                          request.U32(x) && request.U32(y);
        HWND target = 0;
        return wire::AnswerCall(
            request, read,
            [&] {
                target = Stylus(control::StylusAction(action), POINT{LONG(int32_t(x)), LONG(int32_t(y))});
                return ERROR_SUCCESS;
            },
            [&](wire::WireWriter& writer) { writer.U32(target); });
    }
    case wire::InputCall::Key: {
        uint8_t key = 0;
        uint8_t scanCode = 0;
        bool up = false;
        const bool read = request.U8(key) && request.U8(scanCode) && request.Flag(up);
        return wire::AnswerCall(
            request, read,
            [&] {
                Key(key, up ? control::KeyAction::Up : control::KeyAction::Down, scanCode);
                return ERROR_SUCCESS;
            },
            wire::kNoResults);
    }
    case wire::InputCall::KeyState: {
        uint8_t key = 0;
        const bool read = request.U8(key);
        return wire::AnswerCall(
            request, read, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) { writer.Flag(keys_.IsDown(key)); });
    }
    case wire::InputCall::SetCursor: {
        uint8_t shape = 0;
        const bool read = request.U8(shape) && shape <= uint8_t(kLastCursorShape);
        CursorShape previous = CursorShape::None;
        return wire::AnswerCall(
            request, read,
            [&] {
                previous = cursor_.Set(CursorShape(shape));
                return ERROR_SUCCESS;
            },
            [&](wire::WireWriter& writer) { writer.U8(uint8_t(previous)); });
    }
    case wire::InputCall::Cursor:
        return wire::AnswerCall(
            request, true, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) { writer.U8(uint8_t(cursor_.shape())); });
    case wire::InputCall::Rotate: {
        std::optional<ScreenSize> turned;
        return wire::AnswerCall(
            request, true,
            [&] {
                turned = Rotate();
                return turned ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
            },
            [&](wire::WireWriter& writer) {
                writer.U32(uint32_t(turned->width)).U32(uint32_t(turned->height));
            });
    }
    case wire::InputCall::PowerKey: {
        bool on = false;
        return wire::AnswerCall(
            request, true,
            [&] {
                on = PressPowerKey();
                return ERROR_SUCCESS;
            },
            [&](wire::WireWriter& writer) { writer.Flag(on); });
    }
    case wire::InputCall::Power:
        return wire::AnswerCall(
            request, true, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) { writer.Flag(display_.powerOn()); });
    case wire::InputCall::SetFullScreen: {
        uint32_t window = 0;
        uint32_t flags = 0;
        const bool read = request.U32(window) && request.U32(flags);
        return wire::AnswerCall(
            request, read,
            [&] {
                if (!windows_.table().Exists(window))
                    return DWORD(ERROR_INVALID_WINDOW_HANDLE);
                display_.RecordFullScreen(window, flags);
                return DWORD(ERROR_SUCCESS);
            },
            wire::kNoResults);
    }
    case wire::InputCall::FullScreen: {
        uint32_t window = 0;
        const bool read = request.U32(window);
        return wire::AnswerCall(
            request, read, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) {
                writer.U32(display_.FullScreenFlags(window)).Flag(display_.InputPanelButtonHidden(window));
            });
    }
    case wire::InputCall::Overlays: {
        const wire::ScreenOverlays overlays = Overlays();
        return wire::AnswerCall(
            request, true, [] { return ERROR_SUCCESS; },
            [&](wire::WireWriter& writer) { writer.Flag(overlays.powerOn).Flag(overlays.inputPanelButton); });
    }
    }
    return wire::StatusAnswer(ERROR_INVALID_PARAMETER);
}

} // namespace platform
