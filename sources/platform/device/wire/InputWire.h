// The calls of the device service's input service, which processes and tools
// (devicectl) make alike, and what it pushes to every process.
#pragma once

#include "platform/device/InputService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WindowWire.h"

#include <cstdint>

namespace platform::wire {

// The input service's calls: each the InputService function of its name, a
// StatusCall where the function's result is the answer's status. The process's
// RemoteInput makes it, the service's LocalInput answers it.
#define TOLVAR_INPUT_CALLS(X)                                                                                \
    X(Stylus, Stylus, Call)                                                                                  \
    X(Key, Key, StatusCall)                                                                                  \
    X(KeyState, IsKeyDown, Call)                                                                             \
    X(SetCursor, SetCursor, StatusCall)                                                                      \
    X(Cursor, Cursor, Call)                                                                                  \
    X(Rotate, Rotate, StatusCall)                                                                            \
    X(PowerKey, PressPowerKey, Call)                                                                         \
    X(Power, PowerOn, Call)                                                                                  \
    X(SetFullScreen, SetFullScreen, StatusCall)                                                              \
    X(FullScreen, FullScreen, Call)                                                                          \
    X(Overlays, Overlays, Call)                                                                              \
    X(SetInputPanel, SetInputPanel, StatusCall)                                                              \
    X(InputPanel, InputPanelUp, Call)                                                                        \
    X(Type, Type, Call)                                                                                      \
    X(HardwareKey, HardwareKey, StatusCall)                                                                  \
    X(SetHardwareKeyboard, SetHardwareKeyboard, StatusCall)                                                  \
    X(HardwareKeyboard, HardwareKeyboardEnabled, Call)

#define TOLVAR_INPUT_CALL_NUMBER(Name, method, Kind) Name,

enum class InputCall : uint8_t { None, TOLVAR_INPUT_CALLS(TOLVAR_INPUT_CALL_NUMBER) };

#undef TOLVAR_INPUT_CALL_NUMBER

// What the input service pushes to every process: InputPush, then its data.
enum class InputPush : uint8_t {
    // u8 on: the device was switched on or off.
    Power = 1,
};

// Each as a u8; a value that names none is not read.
void WriteStylusAction(WireWriter& writer, control::StylusAction action);
bool ReadStylusAction(WireReader& reader, control::StylusAction& action);
void WriteKeyAction(WireWriter& writer, control::KeyAction action);
bool ReadKeyAction(WireReader& reader, control::KeyAction& action);
void WriteCursorShape(WireWriter& writer, CursorShape shape);
bool ReadCursorShape(WireReader& reader, CursorShape& shape);
// u32 width, u32 height.
void WriteScreenSize(WireWriter& writer, const ScreenSize& size);
bool ReadScreenSize(WireReader& reader, ScreenSize& size);
// u32 flags, u8 input-panel button hidden.
void WriteFullScreenState(WireWriter& writer, const FullScreenState& state);
bool ReadFullScreenState(WireReader& reader, FullScreenState& state);
// u8 on, u8 input-panel button shown, u8 input panel up.
void WriteScreenOverlays(WireWriter& writer, const ScreenOverlays& overlays);
bool ReadScreenOverlays(WireReader& reader, ScreenOverlays& overlays);

// One type per input call, for Invoke and CallTable.
namespace input_calls {
#define TOLVAR_INPUT_CALL_TYPE(Name, method, Kind)                                                           \
    using Name = Kind<InputCall::Name, decltype(&InputService::method)>;
TOLVAR_INPUT_CALLS(TOLVAR_INPUT_CALL_TYPE)
#undef TOLVAR_INPUT_CALL_TYPE
} // namespace input_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::control::StylusAction, WriteStylusAction, ReadStylusAction)
TOLVAR_WIRE_VALUE(platform::control::KeyAction, WriteKeyAction, ReadKeyAction)
TOLVAR_WIRE_VALUE(platform::CursorShape, WriteCursorShape, ReadCursorShape)
TOLVAR_WIRE_VALUE(platform::ScreenSize, WriteScreenSize, ReadScreenSize)
TOLVAR_WIRE_VALUE(platform::FullScreenState, WriteFullScreenState, ReadFullScreenState)
TOLVAR_WIRE_VALUE(platform::ScreenOverlays, WriteScreenOverlays, ReadScreenOverlays)
