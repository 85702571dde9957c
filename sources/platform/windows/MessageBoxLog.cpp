#include "platform/windows/MessageBoxLog.h"

#include "platform/windows/messagebox.h"

#include <algorithm>

namespace platform {

int MessageBoxLog::Show(HWND owner, std::u16string caption, std::u16string text, UINT type)
{
    const std::vector<int> buttons = Buttons(type);
    std::lock_guard held(mutex_);
    int answer = buttons.front();
    if (!answers_.empty()) {
        if (std::ranges::find(buttons, answers_.front()) != buttons.end())
            answer = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({.owner = owner,
                      .caption = std::move(caption),
                      .text = std::move(text),
                      .type = type,
                      .answer = answer});
    return answer;
}

std::vector<MessageBoxRecord> MessageBoxLog::shown() const
{
    std::lock_guard held(mutex_);
    return shown_;
}

bool MessageBoxLog::QueueAnswer(int answer)
{
    if (answer < IDOK || answer > IDNO)
        return false;
    std::lock_guard held(mutex_);
    answers_.push_back(answer);
    return true;
}

std::vector<int> MessageBoxLog::Buttons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {};
    }
}

} // namespace platform
