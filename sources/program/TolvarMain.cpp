// The main program, installed as \Program Files\Tolvar\Tolvar.exe: the host
// process enters the device program's WinMain with its module and the command
// line the device started it with.
#include "platform/kernel/process.h"
#include "platform/windows/window.h"
#include "program/StartUp.h"

int main()
{
    return WinMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW);
}
