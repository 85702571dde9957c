/*
 * Shares one log with the process's window state and reads it under the log's own mutex.
 */
#include "platform/windows/WindowSpy.h"

#include "platform/device/Device.h"
#include "platform/windows/ProcessWindows.h"

#include <utility>

namespace platform {

WindowSpy::WindowSpy(HWND window) : log_(std::make_shared<SpyLog>(window))
{
    Device::Current().processWindows().Watch(log_);
}

std::vector<SpiedMessage> WindowSpy::Messages() const
{
    std::lock_guard held(log_->mutex);
    return log_->messages;
}

std::vector<SpiedMessage> WindowSpy::Take()
{
    std::lock_guard held(log_->mutex);
    // Reading and emptying under one lock loses no message in between.
    return std::exchange(log_->messages, {});
}

} // namespace platform
