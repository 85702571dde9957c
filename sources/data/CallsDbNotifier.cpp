#include "data/CallsDbNotifier.h"

namespace {

CallsDbNotifier g_notifier;

} // namespace

CallsDbNotifier& CallsDbNotifier::Global()
{
    return g_notifier;
}

void CallsDbNotifier::Start(HWND window)
{
    window_ = window;
    Open();
}

void CallsDbNotifier::Close()
{
    window_ = 0;
}

void CallsDbNotifier::OnNotification(const CENOTIFICATION&) {}

void CallsDbNotifier::Dispatch(const DbChange&) {}

void CallsDbNotifier::Open() {}
