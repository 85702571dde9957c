// The library's entries, the only names it exports (TolvarToday.map): the
// Today host loads it, and finds the item's entry by its ordinal.
#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "companion/AppPath.h"
#include "platform/loader/loader.h"
#include "platform/shell/today.h"

#include <string>

namespace {

HINSTANCE g_instance = 0;

} // namespace

extern "C" {

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_instance = instance;
    else if (reason == DLL_PROCESS_DETACH)
        g_instance = 0;
    return TRUE;
}

// Reads the program's folders and settings into this library's own copies.
// The item makes no window of its own: the host shows nothing for it and
// frees the library again.
HWND InitializeCustomItem(TODAYLISTITEM*, HWND)
{
    std::u16string appPath;
    if (!ReadAppPath(appPath) || !FileExists(appPath) || !InitAppFolders(g_instance, appPath))
        return 0;
    AppSettings::Instance().Load(kProgramKey, u"Options");
    return 0;
}

extern const OrdinalExport OrdinalExports[] = {
    {kTodayInitializeOrdinal, "InitializeCustomItem"},
    {0, nullptr},
};

} // extern "C"
