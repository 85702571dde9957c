#include "platform/device/service/ServedProcess.h"

#include <sys/socket.h>

namespace platform {

ServedProcess::~ServedProcess()
{
    Leave();
}

bool ServedProcess::AttachPushes(int descriptor)
{
    std::lock_guard guard(mutex_);
    if (left_ || connection_.valid())
        return false;
    connection_ = wire::FrameSocket(descriptor);
    writer_ = std::thread([this] { WritePushes(); });
    return true;
}

uint64_t ServedProcess::Push(std::vector<uint8_t> push)
{
    uint64_t place = 0;
    {
        std::lock_guard guard(mutex_);
        if (left_)
            return 0;
        pushes_.push_back(std::move(push));
        place = ++lastPlace_;
    }
    queued_.notify_one();
    return place;
}

void ServedProcess::Leave()
{
    {
        std::lock_guard guard(mutex_);
        left_ = true;
        pushes_.clear();
        // A writer blocked on a full socket wakes with an error.
        if (connection_.valid())
            ::shutdown(connection_.descriptor(), SHUT_RDWR);
    }
    queued_.notify_one();
    if (writer_.joinable() && writer_.get_id() != std::this_thread::get_id())
        writer_.join();
}

void ServedProcess::WritePushes()
{
    std::unique_lock held(mutex_);
    for (;;) {
        queued_.wait(held, [&] { return left_ || !pushes_.empty(); });
        if (left_)
            return;
        std::vector<uint8_t> push = std::move(pushes_.front());
        pushes_.pop_front();
        held.unlock();
        const bool sent = connection_.Send(push);
        held.lock();
        if (!sent)
            return;
    }
}

} // namespace platform
