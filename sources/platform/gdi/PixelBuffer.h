// Pixels held in memory: a bitmap's or an off-screen surface's. Rows are
// stored top-down, or bottom-up for a DIB section that asks for it; either
// way the view runs from the top.
#pragma once

#include "platform/gdi/PixelStore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

enum class RowOrder { TopDown, BottomUp };

class PixelBuffer : public PixelStore, public std::enable_shared_from_this<PixelBuffer> {
public:
    // Far beyond any picture the device shows, and small enough that no size
    // computation overflows.
    static constexpr int kMaxSide = 16384;
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    // Black pixels; null when the size is out of range or cannot be held.
    // Each row starts at a multiple of rowAlignment bytes, as a DIB
    // section's rows start at whole 32-bit words.
    static std::shared_ptr<PixelBuffer> Create(int width, int height, PixelFormat format,
                                               RowOrder order = RowOrder::TopDown, size_t rowAlignment = 1);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int bitsPerPixel() const { return format_ == PixelFormat::Rgb565 ? 16 : 32; }
    // Bytes a row takes in memory.
    size_t stride() const { return stride_; }
    // The rows as they lie in memory: for a bottom-up buffer the bottom row
    // comes first.
    uint8_t* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

    bool View(PixelTarget& target, std::shared_ptr<const void>& hold) override;

    PixelBuffer(int width, int height, PixelFormat format, RowOrder order, size_t rowAlignment);

private:
    const int width_;
    const int height_;
    const PixelFormat format_;
    const RowOrder order_;
    const size_t stride_;
    std::vector<uint8_t> bytes_;
};

} // namespace platform
