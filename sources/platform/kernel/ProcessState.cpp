#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Holders register while the program's globals are made, before main, in
// whatever order the linker gives; a function's static is there for the first.
struct Resets {
    std::mutex lock;
    std::vector<std::pair<const ProcessState::Holder*, std::function<void()>>> all;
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
    resets.all.emplace_back(this, std::move(reset));
}

ProcessState::Holder::~Holder()
{
    Resets& resets = TheResets();
    std::lock_guard guard(resets.lock);
    std::erase_if(resets.all, [this](const auto& each) { return each.first == this; });
}

void ProcessState::ResetAll()
{
    Resets& resets = TheResets();
    std::lock_guard guard(resets.lock);
    for (const auto& [holder, reset] : resets.all)
        reset();
}

} // namespace platform
