/*
 * Adds the two built-in classes to a class table from ProcessWindows' constructor: the edit
 * control with its own procedure, the preference class with plain DefWindowProcW.
 */
#include "platform/windows/SystemClasses.h"

#include "platform/shell/shell.h"
#include "platform/windows/EditControl.h"
#include "platform/windows/edit.h"

namespace platform {

void RegisterSystemClasses(WindowClassTable& classes)
{
    DWORD error = 0;
    classes.Register(WNDCLASSW{.lpfnWndProc = &EditControl::Procedure, .lpszClassName = kEditControlClass},
                     error);
    classes.Register(WNDCLASSW{.lpfnWndProc = &DefWindowProcW, .lpszClassName = kSipPreferenceClass}, error);
}

} // namespace platform
