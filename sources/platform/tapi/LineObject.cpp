/*
 * Translates network events into application messages and records which calls a line holds. An
 * event enters through the sink, which locks the weak line and passes it to Take; Take updates
 * calls_ and posts to the line's LineApp. A separate process-wide map from handle to line lets
 * Holding find the line for a bare call handle. Holding takes g_linesLock before a line's mutex_,
 * so code under mutex_ must not take g_linesLock.
 */
#include "platform/tapi/LineObject.h"

namespace platform {

namespace {

std::mutex g_linesLock;
std::map<HLINE, std::weak_ptr<LineObject>> g_lines;

} // namespace

LineEventSink LineObject::SinkFor(const std::shared_ptr<LineObject>& line, HLINE handle)
{
    return [weak = std::weak_ptr(line), handle](const LineEvent& event) {
        if (const auto held = weak.lock())
            held->Take(handle, event);
    };
}

void LineObject::Take(HLINE handle, const LineEvent& event)
{
    std::lock_guard guard(mutex_);
    switch (event.message) {
    case LINE_APPNEWCALL: {
        // A call this line requested is recorded as owned without a LINE_APPNEWCALL message.
        if (event.requested) {
            calls_[event.call] = LINECALLPRIVILEGE_OWNER;
            return;
        }
        // Ownership needs both an incoming call and a line opened with owner privilege; otherwise
        // the line only monitors.
        const DWORD privilege = event.incoming && (privileges_ & LINECALLPRIVILEGE_OWNER)
                                    ? LINECALLPRIVILEGE_OWNER
                                    : LINECALLPRIVILEGE_MONITOR;
        calls_[event.call] = privilege;
        app_->Post(handle, LINE_APPNEWCALL, instance_, 0, event.call, privilege);
        return;
    }
    case LINE_CALLSTATE:
    case LINE_CALLINFO:
        if (calls_.contains(event.call))
            app_->Post(event.call, event.message, instance_, event.param1, event.param2, 0);
        return;
    case LINE_REPLY:
        // Going through LONG sign-extends the status, so where pointers have 64 bits 0x80000001
        // arrives as 0xFFFFFFFF80000001 and still reads as negative.
        app_->Post(0, LINE_REPLY, instance_, event.param1, DWORD_PTR(LONG_PTR(LONG(event.param2))), 0);
        return;
    case LINE_DEVSPECIFIC:
        app_->Post(handle, LINE_DEVSPECIFIC, instance_, event.param1, event.param2, event.param3);
        return;
    }
}

void LineObject::Know(HCALL call)
{
    std::lock_guard guard(mutex_);
    // emplace leaves an existing entry alone; assigning would demote an owned call to monitor.
    calls_.emplace(call, LINECALLPRIVILEGE_MONITOR);
}

std::optional<DWORD> LineObject::Privilege(HCALL call)
{
    std::lock_guard guard(mutex_);
    const auto found = calls_.find(call);
    return found == calls_.end() ? std::nullopt : std::optional(found->second);
}

void LineObject::SetPrivilege(HCALL call, DWORD privilege)
{
    std::lock_guard guard(mutex_);
    calls_[call] = privilege;
}

std::shared_ptr<LineObject> LineObject::Holding(HCALL call, HLINE& handle)
{
    std::lock_guard guard(g_linesLock);
    // Lines are tried in ascending handle order and the first that has the call wins.
    for (const auto& [each, weak] : g_lines) {
        const auto line = weak.lock();
        if (line && line->Privilege(call)) {
            handle = each;
            return line;
        }
    }
    return nullptr;
}

void LineObject::Register(HLINE handle, const std::shared_ptr<LineObject>& line)
{
    std::lock_guard guard(g_linesLock);
    g_lines[handle] = line;
}

void LineObject::Unregister(HLINE handle)
{
    std::lock_guard guard(g_linesLock);
    g_lines.erase(handle);
}

} // namespace platform
