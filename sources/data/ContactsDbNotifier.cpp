#include "data/ContactsDbNotifier.h"

namespace {

ContactsDbNotifier notifier;

} // namespace

ContactsDbNotifier& ContactsDbNotifier::Global()
{
    return notifier;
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
