/*
 * Converts the input service's values to bytes and back, with a writer and a reader for each type
 * that must agree on field order and width. Enumerations share two templates that use a single
 * byte, and the reading one refuses a byte beyond the last enumerator it is given. A reader's
 * false tells the caller that the value did not arrive whole.
 */
#include "platform/device/wire/InputWire.h"

namespace platform::wire {

namespace {

template <typename E> void WriteByte(WireWriter& writer, E value)
{
    writer.U8(uint8_t(value));
}

// Reads an enumeration whose values run from 0 to last.
template <typename E> bool ReadUpTo(WireReader& reader, E& value, E last)
{
    uint8_t read = 0;
    // The bound is checked before the cast, so value keeps its old content on failure; were last
    // 2, a byte of 3 would be refused.
    if (!reader.U8(read) || read > uint8_t(last))
        return false;
    value = E(read);
    return true;
}

} // namespace

void WriteStylusAction(WireWriter& writer, control::StylusAction action)
{
    WriteByte(writer, action);
}

bool ReadStylusAction(WireReader& reader, control::StylusAction& action)
{
    // Up has to stay the highest enumerator: one added after it would be written but refused here.
    return ReadUpTo(reader, action, control::StylusAction::Up);
}

void WriteKeyAction(WireWriter& writer, control::KeyAction action)
{
    WriteByte(writer, action);
}

bool ReadKeyAction(WireReader& reader, control::KeyAction& action)
{
    return ReadUpTo(reader, action, control::KeyAction::Up);
}

void WriteCursorShape(WireWriter& writer, CursorShape shape)
{
    WriteByte(writer, shape);
}

bool ReadCursorShape(WireReader& reader, CursorShape& shape)
{
    return ReadUpTo(reader, shape, kLastCursorShape);
}

void WriteScreenSize(WireWriter& writer, const ScreenSize& size)
{
    writer.U32(uint32_t(size.width)).U32(uint32_t(size.height));
}

bool ReadScreenSize(WireReader& reader, ScreenSize& size)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (!reader.U32(width) || !reader.U32(height))
        return false;
    // Assigned only once both halves are read, so a failed read leaves size as it was.
    size = ScreenSize{int(width), int(height)};
    return true;
}

void WriteFullScreenState(WireWriter& writer, const FullScreenState& state)
{
    writer.U32(state.flags).Flag(state.buttonHidden);
}

bool ReadFullScreenState(WireReader& reader, FullScreenState& state)
{
    // Fills the fields in place, so when the flag fails, flags has already been changed.
    return reader.U32(state.flags) && reader.Flag(state.buttonHidden);
}

void WriteScreenOverlays(WireWriter& writer, const ScreenOverlays& overlays)
{
    writer.Flag(overlays.powerOn).Flag(overlays.inputPanelButton).Flag(overlays.inputPanel);
}

bool ReadScreenOverlays(WireReader& reader, ScreenOverlays& overlays)
{
    return reader.Flag(overlays.powerOn) && reader.Flag(overlays.inputPanelButton) &&
           reader.Flag(overlays.inputPanel);
}

} // namespace platform::wire
