/*
 * Keeps the clipboard's data by format, together with the thread that has it open. Open makes a
 * thread the owner, and Close, Empty, Set and Get answer any other thread with
 * ERROR_CLIPBOARD_NOT_OPEN; Has and ProcessLeft need no owner. The data stays after Close, so the
 * next thread to open the clipboard can read it.
 */
#include "platform/device/local/LocalClipboard.h"

#include "platform/base/errors.h"

namespace platform {

DWORD LocalClipboard::Open(const WindowThread& thread)
{
    std::lock_guard guard(mutex_);
    // The owner may open again, but opens are not counted: one Close ends them all.
    if (owner_ && *owner_ != thread)
        return ERROR_ACCESS_DENIED;
    owner_ = thread;
    return NO_ERROR;
}

DWORD LocalClipboard::Close(const WindowThread& thread)
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    owner_.reset();
    return NO_ERROR;
}

DWORD LocalClipboard::Empty(const WindowThread& thread)
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    data_.clear();
    return NO_ERROR;
}

DWORD LocalClipboard::Set(const WindowThread& thread, UINT format, const std::vector<uint8_t>& bytes,
                          uint64_t& stamp)
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    // The counter is not reset by Empty, so a format set anew gets a higher stamp than before.
    stamp = ++lastStamp_;
    data_[format] = {.present = true, .stamp = stamp, .bytes = bytes};
    return NO_ERROR;
}

DWORD LocalClipboard::Get(const WindowThread& thread, UINT format, ClipboardData& data)
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    const auto it = data_.find(format);
    // A format that is not there is no error: the caller gets a default ClipboardData.
    data = it == data_.end() ? ClipboardData{} : it->second;
    return NO_ERROR;
}

bool LocalClipboard::Has(UINT format)
{
    std::lock_guard guard(mutex_);
    return data_.contains(format);
}

void LocalClipboard::ProcessLeft(DWORD processId)
{
    std::lock_guard guard(mutex_);
    if (owner_ && owner_->processId == processId)
        owner_.reset();
}

DWORD LocalClipboard::CheckOwner(const WindowThread& thread) const
{
    return owner_ && *owner_ == thread ? NO_ERROR : ERROR_CLIPBOARD_NOT_OPEN;
}

} // namespace platform
