// The one cursor the device shows over its screen, whatever process set it. A
// touch screen has no pointer to follow, so of the shapes only the wait
// cursor is drawn; the arrow is remembered so that setting it back gives what
// was set.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

enum class CursorShape : uint8_t { None = 0, Arrow = 1, Wait = 2 };

inline constexpr CursorShape kLastCursorShape = CursorShape::Wait;

class DeviceCursor {
public:
    // Gives the shape set before.
    CursorShape Set(CursorShape shape) { return shape_.exchange(shape); }
    CursorShape shape() const { return shape_; }

private:
    std::atomic<CursorShape> shape_ = CursorShape::None;
};

} // namespace platform
