#include "data/CategoriesDbNotifier.h"

namespace {

CategoriesDbNotifier notifier;

} // namespace

CategoriesDbNotifier& CategoriesDbNotifier::Global()
{
    return notifier;
}

void CategoriesDbNotifier::Start(HWND window)
{
    window_ = window;
}

void CategoriesDbNotifier::Close()
{
    window_ = 0;
}

void CategoriesDbNotifier::OnNotification(const CENOTIFICATION&) {}

void CategoriesDbNotifier::Dispatch(const DbChange&) {}
