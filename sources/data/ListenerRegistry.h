// The registered listeners of one kind of data, told in the order they
// registered. Any thread may register, unregister and notify. A notice copies
// the registrations under the lock and calls each listener outside it, so a
// slot may register, unregister and notify in turn; before each call it looks
// again, so a listener that left while the notice ran (its own slot or
// another's removed or destroyed it) is not called, wherever it stood in the
// copy. Each registration has a number of its own: a listener made at the
// address of one that left is not taken for it.
//
// A listener that leaves while another thread calls it waits until that call
// has returned, so that once Remove returns nothing calls it any more. A
// listener that other threads call must leave before its own members go: the
// base's destructor comes too late for them.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

template <typename Listener> class ListenerRegistry {
public:
    ListenerRegistry() = default;
    ListenerRegistry(const ListenerRegistry&) = delete;
    ListenerRegistry& operator=(const ListenerRegistry&) = delete;

    void Add(Listener& listener)
    {
        const std::lock_guard guard(lock_);
        listeners_.emplace(nextNumber_++, &listener);
    }

    void Remove(Listener& listener)
    {
        std::unique_lock guard(lock_);
        const auto found =
            std::ranges::find(listeners_, &listener, [](const auto& entry) { return entry.second; });
        if (found == listeners_.end())
            return;
        const uint64_t number = found->first;
        listeners_.erase(found);
        // A call on this thread is further up its own stack and cannot be
        // waited for.
        const auto calledElsewhere = [&] {
            return std::ranges::any_of(calls_, [&](const Call& call) {
                return call.number == number && call.thread != std::this_thread::get_id();
            });
        };
        callEnded_.wait(guard, [&] { return !calledElsewhere(); });
    }

    bool contains(const Listener* listener) const
    {
        const std::lock_guard guard(lock_);
        return std::ranges::find(listeners_, listener, [](const auto& entry) { return entry.second; }) !=
               listeners_.end();
    }

    size_t size() const
    {
        const std::lock_guard guard(lock_);
        return listeners_.size();
    }

    // Calls slot(listener) for every listener registered when the notice
    // starts and still registered when its turn comes.
    template <typename Slot> void Notify(const Slot& slot)
    {
        std::vector<uint64_t> numbers;
        {
            const std::lock_guard guard(lock_);
            numbers.reserve(listeners_.size());
            for (const auto& entry : listeners_)
                numbers.push_back(entry.first);
        }
        for (const uint64_t number : numbers) {
            Listener* listener = Begin(number);
            if (!listener)
                continue;
            const CallEnd end(*this, number);
            slot(*listener);
        }
    }

private:
    struct Call {
        uint64_t number;
        std::thread::id thread;
    };

    // Ends the call however the slot leaves.
    class CallEnd {
    public:
        CallEnd(ListenerRegistry& registry, uint64_t number) : registry_(registry), number_(number) {}
        ~CallEnd() { registry_.End(number_); }
        CallEnd(const CallEnd&) = delete;
        CallEnd& operator=(const CallEnd&) = delete;

    private:
        ListenerRegistry& registry_;
        uint64_t number_;
    };

    // The listener still registered under the number, its call marked as
    // running; null once it has left.
    Listener* Begin(uint64_t number)
    {
        const std::lock_guard guard(lock_);
        const auto found = listeners_.find(number);
        if (found == listeners_.end())
            return nullptr;
        calls_.push_back({number, std::this_thread::get_id()});
        return found->second;
    }

    void End(uint64_t number)
    {
        {
            const std::lock_guard guard(lock_);
            const auto call = std::ranges::find_if(calls_, [&](const Call& running) {
                return running.number == number && running.thread == std::this_thread::get_id();
            });
            if (call != calls_.end())
                calls_.erase(call);
        }
        callEnded_.notify_all();
    }

    mutable std::mutex lock_;
    std::condition_variable callEnded_;
    // By registration number, which is the order they are told in.
    std::map<uint64_t, Listener*> listeners_;
    uint64_t nextNumber_ = 0;
    // The calls running now, on whichever thread.
    std::vector<Call> calls_;
};
