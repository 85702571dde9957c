/*
 * Delivers pushes to one process in the order they were made, either from the pushing thread or
 * from a writer thread. Push writes directly when nothing is ahead of it and queues what the
 * socket leaves over; WritePushes sends the queue. Both work under mutex_, which the writer gives
 * up while it sends. Once left_ is set, by leaving or by a failure, it stays set and later pushes
 * get 0.
 */
#include "platform/device/service/ServedProcess.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

ServedProcess::~ServedProcess()
{
    Leave();
}

bool ServedProcess::AttachPushes(const wire::FrameSocket& connection)
{
    std::lock_guard guard(mutex_);
    if (left_ || pushSocket_.valid() || !connection.valid())
        return false;
    wire::FrameSocket writing(::fcntl(connection.descriptor(), F_DUPFD_CLOEXEC, 0));
    wire::FrameSocket held(::fcntl(connection.descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!writing.valid() || !held.valid())
        return false;
    pushSocket_ = std::move(held);
    writer_ =
        std::thread([this, writing = std::move(writing)]() mutable { WritePushes(std::move(writing)); });
    return true;
}

uint64_t ServedProcess::Push(std::vector<uint8_t> push)
{
    if (push.size() > wire::kMaxFrameSize)
        return 0;
    uint64_t place = 0;
    bool fell = false;
    {
        std::lock_guard guard(mutex_);
        if (left_)
            return 0;
        // With 10 MiB queued, a push of 7 MiB would pass the 16 MiB limit and drops the process.
        if (!pushes_.empty() && queuedBytes_ + push.size() > kMaxQueuedBytes) {
            Drop();
            fell = true;
        } else {
            place = ++lastPlace_;
            // Not a leave: the process no longer takes its pushes.
            if (!WriteOrQueue(std::move(push))) {
                Drop();
                fell = true;
            }
        }
    }
    // Called after the mutex is released, because the callback may call Leave, which locks it
    // again.
    if (fell && fellBehind_)
        fellBehind_();
    return place;
}

uint64_t ServedProcess::LastPlace()
{
    std::lock_guard guard(mutex_);
    return lastPlace_;
}

bool ServedProcess::WriteOrQueue(std::vector<uint8_t> push)
{
    size_t sent = 0;
    // An empty queue is not enough: the writer may still be sending the push it took out, and
    // writing now would land in the middle of that frame.
    if (pushes_.empty() && !writing_ && pushSocket_.valid()) {
        const auto written = pushSocket_.TrySend(push);
        if (!written)
            return false;
        // A frame is four bytes longer than its payload, so 100 bytes are done at 104. If 40 went
        // out, the push is queued with 40 as sent and the writer goes on from there.
        if (*written == push.size() + sizeof(uint32_t))
            return true;
        sent = *written;
    }
    // Counts the whole payload even when part has gone, to match what the writer subtracts.
    queuedBytes_ += push.size();
    pushes_.push_back(Pending{.payload = std::move(push), .sent = sent});
    queued_.notify_one();
    return true;
}

void ServedProcess::Leave()
{
    {
        std::lock_guard guard(mutex_);
        Drop();
    }
    // The callback may reach this on the writer thread itself, which cannot join itself.
    if (writer_.joinable() && writer_.get_id() != std::this_thread::get_id())
        writer_.join();
}

void ServedProcess::Drop()
{
    left_ = true;
    pushes_.clear();
    queuedBytes_ = 0;
    // A writer blocked on a full socket wakes with an error, and an idle one
    // wakes to end.
    if (pushSocket_.valid())
        ::shutdown(pushSocket_.descriptor(), SHUT_RDWR);
    queued_.notify_one();
}

void ServedProcess::WritePushes(wire::FrameSocket connection)
{
    std::unique_lock held(mutex_);
    for (;;) {
        queued_.wait(held, [&] { return left_ || !pushes_.empty(); });
        if (left_)
            return;
        Pending push = std::move(pushes_.front());
        pushes_.pop_front();
        queuedBytes_ -= push.payload.size();
        writing_ = true;
        // Sending may block, and Push must still be able to queue and Leave to shut the socket
        // down.
        held.unlock();
        const bool sent = connection.SendRest(push.payload, push.sent);
        held.lock();
        writing_ = false;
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
