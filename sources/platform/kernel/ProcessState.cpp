#include "platform/kernel/ProcessState.h"

#include <mutex>
#include <vector>

namespace platform {

namespace {

// Holders register while the program's globals are made, before main, in
// whatever order the linker gives; a function's static is there for the first.
struct Resets {
    std::mutex lock;
    std::vector<std::function<void()>> all;
};

Resets& TheResets()
{
    static Resets resets;
    return resets;
}

} // namespace

ProcessState::Holder::Holder(std::function<void()> reset)
{
    Resets& resets = TheResets();
    std::lock_guard guard(resets.lock);
    resets.all.push_back(std::move(reset));
}

void ProcessState::ResetAll()
{
    Resets& resets = TheResets();
    std::lock_guard guard(resets.lock);
    for (const auto& reset : resets.all)
        reset();
}

} // namespace platform
