/*
 * Translates between this process's cursor handles and the shapes the device's input service
 * knows. A shape's number is its index in the array Handles gives, and both directions, loading
 * and setting, rest on that.
 */
#include "platform/windows/cursor.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/windows/DeviceCursor.h"

#include <array>
#include <optional>

namespace {

using platform::CursorShape;

// This process's handle for each shape; CursorShape::None has none.
const std::array<HCURSOR, 3>& Handles()
{
    // Made once, at the first call, so handles stay the same. The order must follow the values of
    // CursorShape.
    static const std::array<HCURSOR, 3> handles = {0, platform::HandleTable::NewValue(),
                                                   platform::HandleTable::NewValue()};
    return handles;
}

// A null cursor matches the first entry and gives a shape, so SetCursor(0) is valid; only an
// unknown handle gives nothing.
std::optional<CursorShape> ShapeOf(HCURSOR cursor)
{
    const auto& handles = Handles();
    for (size_t shape = 0; shape < handles.size(); ++shape) {
        if (handles[shape] == cursor)
            return CursorShape(shape);
    }
    return std::nullopt;
}

} // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    if (instance != 0) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    if (name == IDC_ARROW)
        return Handles()[size_t(CursorShape::Arrow)];
    if (name == IDC_WAIT)
        return Handles()[size_t(CursorShape::Wait)];
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const auto shape = ShapeOf(cursor);
    if (!shape) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return 0;
    }
    CursorShape previous = CursorShape::None;
    const DWORD status = platform::Device::Current().input().SetCursor(*shape, previous);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return 0;
    }
    // The shape shown before is turned into this process's own handle for it, whichever process
    // set it.
    return Handles()[size_t(previous)];
}
