// The window classes every process has without registering them: the edit
// control ("CAPEDIT") and the shell's input-panel preference ("SIPPREF"), a
// hidden window that only marks its parent (see shell.h).
#pragma once

#include "platform/windows/WindowClassTable.h"

namespace platform {

void RegisterSystemClasses(WindowClassTable& classes);

} // namespace platform
