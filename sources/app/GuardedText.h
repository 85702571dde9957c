// A text that one thread fills while others read copies of it.
#pragma once

#include <mutex>
#include <string>

class GuardedText {
public:
    std::u16string Get() const
    {
        std::lock_guard guard(mutex_);
        return text_;
    }
    void Set(std::u16string text)
    {
        std::lock_guard guard(mutex_);
        text_ = std::move(text);
    }

private:
    mutable std::mutex mutex_;
    std::u16string text_;
};
