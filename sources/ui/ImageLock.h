// The image lock: one lock for every packed-image read and write, every
// conversion to 16-bit pixels and the GDI objects the bitmaps share, so that
// all of them can use one scratch buffer that grows and never shrinks
// instead of allocating a buffer per picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class ImageLock {
public:
    ImageLock();
    ImageLock(const ImageLock&) = delete;
    ImageLock& operator=(const ImageLock&) = delete;

    // The scratch buffer, at least size bytes long and aligned for any pixel
    // type; null when it cannot grow that far. Valid while the lock is held
    // and until the next call.
    uint8_t* Scratch(size_t size);

private:
    std::unique_lock<std::mutex> lock_;
};
