/*
 * Carries card changes from the device to the callback of the SIM they belong to, on one worker
 * thread. The function given to the device's watch puts a Delivery on the queue and signals; Run
 * takes deliveries from the front, finds the callback by handle and calls it with the mutex
 * released. Watch, Unwatch and Run share one State under its mutex, and its condition variable
 * announces new work, finished calls and the stop alike.
 */
#include "platform/sim/SimNotifier.h"

#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/device/Device.h"
#include "platform/kernel/ProcessState.h"

namespace platform {

namespace {

std::unique_ptr<SimNotifier> g_notifier;
std::mutex g_notifierMutex;
ProcessState::Holder g_notifierReset([] { SimNotifier::Stop(); });

} // namespace

SimNotifier& SimNotifier::Instance()
{
    std::lock_guard guard(g_notifierMutex);
    if (!g_notifier)
        g_notifier = std::make_unique<SimNotifier>();
    return *g_notifier;
}

void SimNotifier::Stop()
{
    // Destroyed only after the lock below is released. The destructor joins the worker, and a
    // callback still running there may call Instance, which needs the same mutex.
    std::unique_ptr<SimNotifier> ended;
    {
        std::lock_guard guard(g_notifierMutex);
        ended = std::move(g_notifier);
    }
}

SimNotifier::~SimNotifier()
{
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        state_->callbacks.clear();
    }
    state_->changed.notify_all();
    if (thread_.joinable())
        thread_.join();
}

HRESULT SimNotifier::Watch(HSIM sim, SIMCALLBACK callback, DWORD param)
{
    {
        std::lock_guard guard(state_->mutex);
        // Registered before the device starts to watch, because a change may arrive at once and
        // Run drops a delivery whose handle has no callback.
        state_->callbacks[sim] = {.function = callback, .param = param};
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    // The function holds the State itself and not the notifier, so a change that comes late still
    // finds a living mutex and queue.
    const DWORD status = Device::Current().sim().Watch(sim, [state = state_, sim](const SimChange& change) {
        {
            std::lock_guard guard(state->mutex);
            state->queue.push_back({.sim = sim, .change = change});
        }
        state->changed.notify_all();
    });
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(state_->mutex);
        state_->callbacks.erase(sim);
        return E_FAIL;
    }
    return S_OK;
}

void SimNotifier::Unwatch(HSIM sim)
{
    // No more changes come once the device has let go of the watch.
    Device::Current().sim().Unwatch(sim);
    std::unique_lock lock(state_->mutex);
    state_->callbacks.erase(sim);
    std::erase_if(state_->queue, [&](const Delivery& delivery) { return delivery.sim == sim; });
    // On the worker's own thread the call in progress is the one that led here; waiting for it to
    // end would never finish.
    if (std::this_thread::get_id() != thread_.get_id())
        state_->changed.wait(lock, [&] { return state_->delivering != sim; });
}

void SimNotifier::Run()
{
    std::unique_lock lock(state_->mutex);
    for (;;) {
        state_->changed.wait(lock, [&] { return state_->stopping || !state_->queue.empty(); });
        // Tested before the queue is looked at, so deliveries still waiting at the stop are
        // dropped.
        if (state_->stopping)
            return;
        const Delivery delivery = state_->queue.front();
        state_->queue.pop_front();
        const auto found = state_->callbacks.find(delivery.sim);
        if (found == state_->callbacks.end())
            continue;
        // Copied, since Unwatch may erase the map's entry while the lock is released for the call.
        const Callback callback = found->second;
        state_->delivering = delivery.sim;
        lock.unlock();
        const SIMPBECHANGE data{.dwEntry = delivery.change.index, .dwStorage = SIM_PBSTORAGE_SIM};
        callback.function(delivery.change.code, &data, kSimPbeChangeSize, callback.param);
        lock.lock();
        state_->delivering = 0;
        // Wakes an Unwatch that waits for this call to end.
        state_->changed.notify_all();
    }
}

} // namespace platform
