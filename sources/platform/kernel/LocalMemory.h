// A block of local memory behind an HLOCAL. The clipboard frees the blocks it
// was given through Free, which leaves the caller's last error alone.
#pragma once

#include "platform/kernel/HandleTable.h"

#include <memory>

namespace platform {

enum class LocalFill { Zero, Pattern };

class LocalMemory : public KernelObject {
public:
    // What a block not asked to be zeroed starts filled with.
    static constexpr BYTE kFillPattern = 0xCD;

    // Throws std::bad_alloc when the host has no memory for it.
    LocalMemory(size_t size, LocalFill fill);

    // Null when the handle is no block.
    static std::shared_ptr<LocalMemory> Find(HLOCAL handle);
    // False when the handle is no block.
    static bool Free(HLOCAL handle);

    BYTE* data() { return bytes_.get(); }
    size_t size() const { return size_; }

private:
    // At least one byte, so that even an empty block has an address.
    std::unique_ptr<BYTE[]> bytes_;
    size_t size_;
};

} // namespace platform
