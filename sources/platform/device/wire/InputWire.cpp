#include "platform/device/wire/InputWire.h"

#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"

namespace platform::wire {

namespace {

bool ReadShape(WireReader& reader, CursorShape& shape)
{
    uint8_t value = 0;
    if (!reader.U8(value) || value > uint8_t(kLastCursorShape))
        return false;
    shape = CursorShape(value);
    return true;
}

bool ReadFlag(WireReader& reader, bool& value)
{
    return reader.Flag(value);
}

} // namespace

DWORD RequestStylus(RequestChannel& channel, control::StylusAction action, POINT screenPoint, HWND& target)
{
    WireWriter request = ServiceMessage(InputCall::Stylus);
    request.U8(uint8_t(action));
    WritePoint(request, screenPoint);
    return CallForResult(&channel, request, target,
                         [](WireReader& reader, HWND& window) { return reader.U32(window); });
}

DWORD RequestKey(RequestChannel& channel, BYTE virtualKey, control::KeyAction action, BYTE scanCode)
{
    WireWriter request = ServiceMessage(InputCall::Key);
    request.U8(virtualKey).U8(scanCode).Flag(action == control::KeyAction::Up);
    return CallService(&channel, request);
}

DWORD RequestKeyState(RequestChannel& channel, BYTE virtualKey, bool& down)
{
    WireWriter request = ServiceMessage(InputCall::KeyState);
    request.U8(virtualKey);
    return CallForResult(&channel, request, down, ReadFlag);
}

DWORD RequestSetCursor(RequestChannel& channel, CursorShape shape, CursorShape& previous)
{
    WireWriter request = ServiceMessage(InputCall::SetCursor);
    request.U8(uint8_t(shape));
    return CallForResult(&channel, request, previous, ReadShape);
}

DWORD RequestCursor(RequestChannel& channel, CursorShape& shape)
{
    return CallForResult(&channel, ServiceMessage(InputCall::Cursor), shape, ReadShape);
}

DWORD RequestRotate(RequestChannel& channel, ScreenSize& turned)
{
    return CallForResult(&channel, ServiceMessage(InputCall::Rotate), turned,
                         [](WireReader& reader, ScreenSize& size) {
                             uint32_t width = 0;
                             uint32_t height = 0;
                             if (!reader.U32(width) || !reader.U32(height))
                                 return false;
                             size = ScreenSize{int(width), int(height)};
                             return true;
                         });
}

DWORD RequestPowerKey(RequestChannel& channel, bool& on)
{
    return CallForResult(&channel, ServiceMessage(InputCall::PowerKey), on, ReadFlag);
}

DWORD RequestPower(RequestChannel& channel, bool& on)
{
    return CallForResult(&channel, ServiceMessage(InputCall::Power), on, ReadFlag);
}

DWORD RequestSetFullScreen(RequestChannel& channel, HWND window, DWORD flags)
{
    WireWriter request = ServiceMessage(InputCall::SetFullScreen);
    request.U32(window).U32(flags);
    return CallService(&channel, request);
}

DWORD RequestFullScreen(RequestChannel& channel, HWND window, FullScreenState& state)
{
    WireWriter request = ServiceMessage(InputCall::FullScreen);
    request.U32(window);
    return CallForResult(&channel, request, state, [](WireReader& reader, FullScreenState& value) {
        return reader.U32(value.flags) && reader.Flag(value.buttonHidden);
    });
}

DWORD RequestOverlays(RequestChannel& channel, ScreenOverlays& overlays)
{
    return CallForResult(&channel, ServiceMessage(InputCall::Overlays), overlays,
                         [](WireReader& reader, ScreenOverlays& value) {
                             return reader.Flag(value.powerOn) && reader.Flag(value.inputPanelButton);
                         });
}

} // namespace platform::wire
