#include "today/TodayStartUp.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileHelpers.h"
#include "app/ScreenMetrics.h"
#include "companion/AppPath.h"
#include "data/Poom.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/thread.h"
#include "today/TodayItemController.h"

#include <string>

namespace {

// The program may be on a storage card that is not mounted yet.
constexpr DWORD kFolderWait = 5000;
constexpr char16_t kSkinExtension[] = u"qlt";

HINSTANCE g_instance = 0;
platform::ProcessState::Holder g_instanceReset([] { g_instance = 0; });

// What this start-up set up, undone when a later step fails: the host frees
// the library after a null answer, and a line left open would call back
// into code that is gone.
struct StartUpUndo {
    bool loggedOn = false;
    bool lineOpened = false;

    void Keep() { loggedOn = lineOpened = false; }
    ~StartUpUndo()
    {
        if (lineOpened)
            TapiLine::Shutdown();
        if (loggedOn)
            Poom::Logoff();
    }
};

bool LoadSkin()
{
    UpdateScreenMetrics();
    if (GetScreenMetrics().orientation == ScreenOrientation::Unknown)
        return false;
    const std::u16string folder = GetAppFolder(kProgramFolder) + u"\\skins";
    return TodayItemController::Instance().skin().Load(folder, kSkinExtension,
                                                       AppSettings::Instance().GetTheme());
}

} // namespace

void SetTodayInstance(HINSTANCE instance)
{
    g_instance = instance;
}

HINSTANCE GetTodayInstance()
{
    return g_instance;
}

HWND StartTodayItem(HWND host)
{
    std::u16string folder;
    if (!ReadAppPath(folder))
        return 0;
    if (!FileExists(folder)) {
        Sleep(kFolderWait);
        if (!FileExists(folder)) {
            SetTodayItemEnabled(false);
            return 0;
        }
    }
    // The platform names no library's module file, and the stored folder is
    // all the table needs: the host's own module stands in.
    if (!InitAppFolders(0, folder))
        return 0;
    StartUpUndo undo;
    // A log-on that fails may still have made the application object.
    undo.loggedOn = true;
    if (!Poom::Logon())
        return 0;
    TodayItemController& item = TodayItemController::Instance();
    item.ReloadOptions();
    if (!LoadSkin())
        return 0;
    if (!TapiLine::IsInitialised()) {
        if (!TapiLine::Initialize(g_instance, {}))
            return 0;
        undo.lineOpened = true;
    }
    const HWND window = item.CreateItemWindow(host);
    if (window)
        undo.Keep();
    return window;
}
