// A text that one thread fills while others read copies of it.
#pragma once

#include <mutex>
#include <string>
#include <utility>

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

    // The text, leaving it empty.
    std::u16string Take()
    {
        std::lock_guard guard(mutex_);
        return std::exchange(text_, {});
    }

private:
    mutable std::mutex mutex_;
    std::u16string text_;
};
