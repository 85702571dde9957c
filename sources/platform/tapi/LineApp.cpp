/*
 * Runs a callback on a thread of its own, fed by a queue that Post fills and Run drains. The queue
 * and the flags stopping_, calling_ and parked_ are guarded by mutex_, and changes that a waiter
 * depends on are announced through changed_, on which both Run and AwaitIdle wait. Applications
 * are also kept weakly in a process-wide list so that AwaitIdle can find them.
 */
#include "platform/tapi/LineApp.h"

#include "platform/device/RunningThreads.h"

#include <algorithm>

namespace platform {

namespace {

std::mutex g_appsLock;
std::vector<std::weak_ptr<LineApp>> g_apps;

} // namespace

std::shared_ptr<LineApp> LineApp::Create(LINECALLBACK callback)
{
    auto app = std::make_shared<LineApp>(callback);
    // Counted before the thread exists, so the new thread is never running uncounted.
    RunningThreads::Started();
    // The thread keeps its application alive until it has stopped.
    app->thread_ = std::thread([app] { app->Run(); });
    std::lock_guard guard(g_appsLock);
    std::erase_if(g_apps, [](const std::weak_ptr<LineApp>& each) { return each.expired(); });
    g_apps.push_back(app);
    return app;
}

LineApp::~LineApp()
{
    Stop();
}

void LineApp::Post(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                   DWORD_PTR param3)
{
    std::lock_guard guard(mutex_);
    if (stopping_)
        return;
    queue_.push_back({device, message, instance, param1, param2, param3});
    Unpark();
    changed_.notify_all();
}

void LineApp::Unpark()
{
    // Clearing the flag makes several posts before the thread wakes count it as woken once.
    if (parked_) {
        parked_ = false;
        RunningThreads::Woken();
    }
}

void LineApp::Stop()
{
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        queue_.clear();
        Unpark();
        changed_.notify_all();
    }
    if (!thread_.joinable())
        return;
    // A thread cannot join itself. This happens when the callback calls Stop, or when the thread
    // drops the last reference and so runs the destructor.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void LineApp::AddLine(HLINE line)
{
    std::lock_guard guard(mutex_);
    lines_.push_back(line);
}

void LineApp::RemoveLine(HLINE line)
{
    std::lock_guard guard(mutex_);
    std::erase(lines_, line);
}

std::vector<HLINE> LineApp::Lines()
{
    std::lock_guard guard(mutex_);
    return lines_;
}

bool LineApp::AwaitIdle(std::chrono::milliseconds limit)
{
    // Strong references are collected first so that g_appsLock is not held during the waits.
    std::vector<std::shared_ptr<LineApp>> apps;
    {
        std::lock_guard guard(g_appsLock);
        for (const auto& each : g_apps) {
            if (auto app = each.lock())
                apps.push_back(std::move(app));
        }
    }
    // One deadline covers all applications: with a limit of 10 s, if the first takes 4 s, the rest
    // share 6 s.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& app : apps) {
        std::unique_lock held(app->mutex_);
        if (!app->changed_.wait_until(held, deadline, [&] { return app->stopping_ || app->Idle(); }))
            return false;
    }
    return true;
}

void LineApp::Run()
{
    RunningThreads::CountCurrent();
    std::unique_lock held(mutex_);
    while (true) {
        if (!stopping_ && queue_.empty()) {
            parked_ = true;
            RunningThreads::Blocked();
            changed_.wait(held, [this] { return stopping_ || !queue_.empty(); });
        }
        if (stopping_) {
            RunningThreads::Ended();
            return;
        }
        const Message next = queue_.front();
        queue_.pop_front();
        calling_ = true;
        // Unlocked so the callback can call Post or Stop; calling_ keeps AwaitIdle waiting
        // although the queue may be empty.
        held.unlock();
        callback_(next.device, next.message, next.instance, next.param1, next.param2, next.param3);
        held.lock();
        calling_ = false;
        changed_.notify_all();
    }
}

} // namespace platform
