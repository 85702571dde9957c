// The launcher, installed as \Windows\TolvarLaunch.exe: the host process
// enters the device program's entry with its module and the command line the
// device started it with.
#include "launchers/Launcher.h"
#include "platform/kernel/process.h"
#include "platform/windows/window.h"

int main()
{
    return LauncherMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW);
}
