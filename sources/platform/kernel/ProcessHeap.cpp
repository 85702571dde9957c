#include "platform/kernel/ProcessHeap.h"

#include "platform/base/errors.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/memory.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace platform {

namespace {

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    size_t size = 0;
};

std::mutex g_mutex;
std::map<const void*, Block> g_blocks;
ProcessState::Holder g_reset([] {
    std::lock_guard guard(g_mutex);
    g_blocks.clear();
});

// At least one byte, so that every block has an address of its own.
Block MakeBlock(size_t size)
{
    Block block{std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[std::max<size_t>(size, 1)]()), size};
    return block;
}

} // namespace

void* ProcessHeap::Allocate(size_t size)
{
    Block block = MakeBlock(size);
    if (!block.bytes)
        return nullptr;
    void* address = block.bytes.get();
    std::lock_guard guard(g_mutex);
    g_blocks.emplace(address, std::move(block));
    return address;
}

void* ProcessHeap::Reallocate(void* old, size_t size)
{
    std::lock_guard guard(g_mutex);
    const auto found = g_blocks.find(old);
    if (found == g_blocks.end())
        return nullptr;
    Block block = MakeBlock(size);
    if (!block.bytes)
        return nullptr;
    std::copy_n(found->second.bytes.get(), std::min(size, found->second.size), block.bytes.get());
    g_blocks.erase(found);
    void* address = block.bytes.get();
    g_blocks.emplace(address, std::move(block));
    return address;
}

bool ProcessHeap::Free(void* block)
{
    std::lock_guard guard(g_mutex);
    return g_blocks.erase(block) != 0;
}

size_t ProcessHeap::Size(const void* block)
{
    std::lock_guard guard(g_mutex);
    const auto found = g_blocks.find(block);
    return found == g_blocks.end() ? 0 : found->second.size;
}

void* FreeHeapBlock(void* block)
{
    if (!block || ProcessHeap::Free(block))
        return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
}

} // namespace platform

HANDLE GetProcessHeap()
{
    return platform::ProcessHeap::kHandle;
}
