#include "ui/WaitCursor.h"

#include "platform/kernel/ProcessState.h"
#include "platform/kernel/thread.h"
#include "platform/windows/cursor.h"

namespace {

HCURSOR g_saved = 0;
int g_depth = 0;
platform::ProcessState::Holder g_cursorReset([] {
    g_saved = 0;
    g_depth = 0;
});

} // namespace

void WaitCursor::Begin()
{
    if (g_depth == 0) {
        g_saved = SetCursor(LoadCursorW(0, IDC_WAIT));
        Sleep(100);
    }
    ++g_depth;
}

void WaitCursor::End()
{
    if (--g_depth >= 1)
        return;
    SetCursor(g_saved);
    g_saved = 0;
    g_depth = 0;
}

int WaitCursor::depth()
{
    return g_depth;
}
