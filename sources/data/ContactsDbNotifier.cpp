#include "data/ContactsDbNotifier.h"

namespace {

ContactsDbNotifier g_notifier;

} // namespace

ContactsDbNotifier& ContactsDbNotifier::Global()
{
    return g_notifier;
}

void ContactsDbNotifier::Start(HWND window)
{
    window_ = window;
}

void ContactsDbNotifier::Close()
{
    window_ = 0;
}

void ContactsDbNotifier::OnNotification(const CENOTIFICATION&) {}

void ContactsDbNotifier::Dispatch(const DbChange&) {}
