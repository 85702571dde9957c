#include "platform/windows/VacatedScreen.h"

#include "platform/windows/window.h"

#include <algorithm>

namespace platform {

std::vector<WindowThread> InvalidateVacatedScreen(WindowTable& table,
                                                  const std::vector<WindowRecord>& removed)
{
    std::vector<WindowThread> threads;
    for (const WindowRecord& window : removed) {
        if (!(window.style & WS_VISIBLE))
            continue;
        RECT place = window.rect;
        if (window.parent != table.root()) {
            // A child of a removed window went with the place of its parent.
            const auto origin = table.ClientOrigin(window.parent);
            if (!origin)
                continue;
            place = RECT{place.left + origin->x, place.top + origin->y, place.right + origin->x,
                         place.bottom + origin->y};
        }
        // The removed window is no longer in the table: nothing is skipped.
        for (const WindowThread& thread : table.InvalidateScreen(place, window.handle))
            threads.push_back(thread);
    }
    std::ranges::sort(threads);
    threads.erase(std::ranges::unique(threads).begin(), threads.end());
    return threads;
}

} // namespace platform
