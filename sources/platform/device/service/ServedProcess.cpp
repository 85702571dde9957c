#include "platform/device/service/ServedProcess.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

ServedProcess::~ServedProcess()
{
    Leave();
    if (pushSocket_ >= 0)
        ::close(pushSocket_);
}

bool ServedProcess::AttachPushes(const wire::FrameSocket& connection)
{
    std::lock_guard guard(mutex_);
    if (left_ || pushSocket_ >= 0 || !connection.valid())
        return false;
    wire::FrameSocket writing(::fcntl(connection.descriptor(), F_DUPFD_CLOEXEC, 0));
    const int held = ::fcntl(connection.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (!writing.valid() || held < 0) {
        if (held >= 0)
            ::close(held);
        return false;
    }
    pushSocket_ = held;
    writer_ =
        std::thread([this, writing = std::move(writing)]() mutable { WritePushes(std::move(writing)); });
    return true;
}

uint64_t ServedProcess::Push(std::vector<uint8_t> push)
{
    if (push.size() > wire::kMaxFrameSize)
        return 0;
    uint64_t place = 0;
    {
        std::lock_guard guard(mutex_);
        if (left_)
            return 0;
        if (!pushes_.empty() && queuedBytes_ + push.size() > kMaxQueuedBytes) {
            Drop();
        } else {
            queuedBytes_ += push.size();
            pushes_.push_back(std::move(push));
            place = ++lastPlace_;
        }
    }
    queued_.notify_one();
    if (place == 0 && fellBehind_)
        fellBehind_();
    return place;
}

void ServedProcess::Leave()
{
    {
        std::lock_guard guard(mutex_);
        Drop();
    }
    queued_.notify_one();
    if (writer_.joinable() && writer_.get_id() != std::this_thread::get_id())
        writer_.join();
}

void ServedProcess::Drop()
{
    left_ = true;
    pushes_.clear();
    queuedBytes_ = 0;
    // A writer blocked on a full socket wakes with an error.
    if (pushSocket_ >= 0)
        ::shutdown(pushSocket_, SHUT_RDWR);
}

void ServedProcess::WritePushes(wire::FrameSocket connection)
{
    std::unique_lock held(mutex_);
    for (;;) {
        queued_.wait(held, [&] { return left_ || !pushes_.empty(); });
        if (left_)
            return;
        std::vector<uint8_t> push = std::move(pushes_.front());
        pushes_.pop_front();
        queuedBytes_ -= push.size();
        held.unlock();
        const bool sent = connection.Send(push);
        held.lock();
        if (!sent) {
            // Not a leave: the process no longer takes its pushes.
            const bool fell = !left_;
            Drop();
            held.unlock();
            if (fell && fellBehind_)
                fellBehind_();
            return;
        }
    }
}

} // namespace platform
