#include "ui/ImageLock.h"

#include "platform/kernel/ProcessState.h"

#include <exception>
#include <vector>

namespace {

std::mutex g_mutex;
// 64-bit units keep 16- and 32-bit pixel views of the bytes aligned.
std::vector<uint64_t> g_scratch;
platform::ProcessState::Holder g_scratchReset([] {
    std::lock_guard guard(g_mutex);
    g_scratch.clear();
});

} // namespace

ImageLock::ImageLock() : lock_(g_mutex) {}

uint8_t* ImageLock::Scratch(size_t size)
{
    const size_t units = size / sizeof(uint64_t) + 1;
    if (units > g_scratch.size()) {
        // The old contents are never needed again: let them go before the
        // larger buffer is taken.
        g_scratch = {};
        try {
            g_scratch.resize(units);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return reinterpret_cast<uint8_t*>(g_scratch.data());
}
