// post_probe WINDOW WPARAM: posts window_probe's kPosted(WPARAM, 0) to the
// window (a hex handle) and ends at once, as a second start of a program does
// that only brings the running one forward.
#include "ProbeMessages.h"
#include "platform/windows/message.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const HWND window = HWND(std::strtoul(argv[1], nullptr, 16));
    const WPARAM wParam = WPARAM(std::strtoul(argv[2], nullptr, 10));
    return PostMessageW(window, kPosted, wParam, 0) ? 0 : 1;
}
