/*
 * Keeps the single selection record and registers a callback that clears it.
 */
#include "today/TodaySelection.h"

#include "platform/kernel/ProcessState.h"

namespace {

TodaySelection g_selection;
platform::ProcessState::Holder g_selectionReset([] { g_selection.Clear(); });

} // namespace

TodaySelection& GetTodaySelection()
{
    return g_selection;
}
