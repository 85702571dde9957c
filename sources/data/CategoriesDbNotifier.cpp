#include "data/CategoriesDbNotifier.h"

namespace {

CategoriesDbNotifier g_notifier;

} // namespace

CategoriesDbNotifier& CategoriesDbNotifier::Global()
{
    return g_notifier;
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
