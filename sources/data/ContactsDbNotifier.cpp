/*
 * Brings changes made outside the map into it over two paths. Database reports arrive at
 * OnNotification, are queued, and come back through Dispatch to the store handlers. SIM changes
 * arrive at PostSimNotification on another thread, are posted to a hidden window and reach
 * OnSimNotification through its procedure. Start opens both paths and may be called again; Close
 * shuts both but keeps the SIM session, which the destructor ends.
 */
#include "data/ContactsDbNotifier.h"

#include "app/Log.h"
#include "data/ContactsDatabase.h"
#include "data/PimVolume.h"
#include "data/SimSession.h"
#include "platform/kernel/handles.h"
#include "platform/windows.h"

#include <cstring>

namespace {

ContactsDbNotifier g_notifier;

constexpr WCHAR kSimWindowClass[] = u"QLTolvarSim";
// wParam the notification code, lParam the entry's index.
constexpr UINT kSimChangeMessage = WM_USER + 1;

LRESULT SimWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kSimChangeMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    ContactsDatabase::OnSimNotification(DWORD(wParam), DWORD(lParam));
    return 0;
}

HWND MakeSimWindow()
{
    const WNDCLASSW windowClass{.lpfnWndProc = SimWindowProcedure, .lpszClassName = kSimWindowClass};
    // The class stays registered after Close has destroyed the window, so finding it there is no
    // failure on the next Start.
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    return CreateWindowExW(0, kSimWindowClass, nullptr, 0, -1, -1, 0, 0, 0, 0, 0, nullptr);
}

} // namespace

// The handles of the old device mean nothing to the new one.
platform::ProcessState::Holder ContactsDbNotifier::globalReset_([] {
    g_notifier.database_ = INVALID_HANDLE_VALUE;
    g_notifier.sim_ = 0;
    g_notifier.simWindow_ = 0;
});

ContactsDbNotifier::~ContactsDbNotifier()
{
    Close();
    // At the program's end the loader may be gone already: the session is
    // closed by the function itself.
    if (sim_)
        SimDeinitialize(sim_);
}

ContactsDbNotifier& ContactsDbNotifier::Global()
{
    return g_notifier;
}

void ContactsDbNotifier::Start(HWND window)
{
    // Made before the checks below, so that SIM changes get through even when the contacts
    // database cannot be found or is open already.
    if (!simWindow_)
        simWindow_ = MakeSimWindow();
    if (database_ != INVALID_HANDLE_VALUE || !ContactsDatabase::FindContactsDatabase(false))
        return;
    request_.hwnd = window;
    PimVolume volume;
    const CEOID contacts = ContactsDatabase::ContactsDatabaseId();
    if (volume.Holds(contacts))
        database_ = volume.Open(contacts, &request_);
}

void ContactsDbNotifier::Close()
{
    // The exchange hides the window from PostSimNotification before it is destroyed. DestroyWindow
    // works only on the thread that made the window, so Close belongs there.
    if (const HWND window = simWindow_.exchange(0))
        DestroyWindow(window);
    if (database_ == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(database_);
    database_ = INVALID_HANDLE_VALUE;
}

void ContactsDbNotifier::OnNotification(const CENOTIFICATION& notification)
{
    try {
        if (database_ == INVALID_HANDLE_VALUE || !ContactsDatabase::FindContactsDatabase(false) ||
            notification.oidParent != ContactsDatabase::ContactsDatabaseId())
            return;
        QueueRecordChange(notification);
        FreeAfterPass(request_);
    } catch (...) {
        WriteLogWarning(u"Contacts DB notifier: on");
    }
}

void ContactsDbNotifier::Dispatch(const DbChange& change)
{
    try {
        switch (change.kind) {
        case DbChangeKind::Created:
            ContactsDatabase::OnStoreContactCreated(database_, change.oid);
            break;
        case DbChangeKind::Changed:
            ContactsDatabase::OnStoreContactChanged(database_, change.oid);
            break;
        case DbChangeKind::Deleted:
            // The record is gone, so its id has to do and no handle is passed.
            ContactsDatabase::OnStoreContactDeleted(change.oid);
            break;
        }
    } catch (...) {
        WriteLogWarning(u"Contacts DB notifier: do");
    }
}

void ContactsDbNotifier::AdoptSimSession(HSIM sim)
{
    // Taking over the session already held must not close it, or sim_ would keep a dead handle.
    if (sim_ != sim)
        SimSession::Close(sim_);
    sim_ = sim;
}

void ContactsDbNotifier::PostSimNotification(DWORD code, const void* data, DWORD dataSize, DWORD)
{
    if (!data || dataSize < sizeof(DWORD))
        return;
    DWORD index = 0;
    // Copied out because data need not be aligned and the message is handled apart from this call.
    std::memcpy(&index, data, sizeof index);
    if (const HWND window = g_notifier.simWindow_)
        PostMessageW(window, kSimChangeMessage, code, LPARAM(index));
}
