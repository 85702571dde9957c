// The main program, installed as \Program Files\Tolvar\Tolvar.exe: the host
// process enters the device program's WinMain with its module and the command
// line the device started it with.
#include "program/StartUp.h"
#include "platform/kernel/process.h"
#include "platform/windows/window.h"

int main()
{
    return WinMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW);
}
