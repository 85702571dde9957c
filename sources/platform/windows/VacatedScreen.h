// Windows that go away with their thread or process are never hidden: what
// they covered is invalidated here, for whoever removed them to tell the
// threads that now have something to paint.
#pragma once

#include "platform/windows/WindowRecord.h"
#include "platform/windows/WindowTable.h"

#include <vector>

namespace platform {

// The removed windows that showed, each topmost one of the removed ones
// taking its descendants' places: every window still there gets what it
// shows of their places in its update region. The threads of the windows
// whose region grew, each once.
std::vector<WindowThread> InvalidateVacatedScreen(WindowTable& table,
                                                  const std::vector<WindowRecord>& removed);

} // namespace platform
