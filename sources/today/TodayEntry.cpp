// The library's entries, the only names it exports (TolvarToday.map): the
// Today host loads it, and finds the item's entry by its ordinal.
#include "platform/loader/loader.h"
#include "platform/shell/today.h"
#include "today/TodayItemWindow.h"
#include "today/TodayStartUp.h"

extern "C" {

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        SetTodayInstance(instance);
        // A class left behind by an earlier load of the library names a
        // procedure that is gone.
        UnregisterTodayItemClass(instance);
        RegisterTodayItemClass(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        UnregisterTodayItemClass(instance);
        SetTodayInstance(0);
    }
    return TRUE;
}

HWND InitializeCustomItem(TODAYLISTITEM*, HWND host)
{
    return StartTodayItem(host);
}

extern const OrdinalExport OrdinalExports[] = {
    {kTodayInitializeOrdinal, "InitializeCustomItem"},
    {0, nullptr},
};

} // extern "C"
