// windows | post HWND MSG [WPARAM [LPARAM]] | send HWND MSG [WPARAM [LPARAM [TIMEOUT]]]
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/device/remote/WindowControl.h"

#include <cstdio>

namespace {

// The argument at index, or fallback when the command leaves it out.
template <typename T>
std::optional<T> Argument(const Arguments& arguments, size_t index, T fallback,
                          NumberForm form = NumberForm::Decimal)
{
    // An argument left out gives the fallback, but one that is present and malformed gives
    // nothing, so a typing error is never replaced by the default.
    return index < arguments.size() ? NumberArgument<T>(arguments[index], form) : fallback;
}

// Gives 1 in every case, so a caller can report and return in one statement.
int Failed(DWORD status)
{
    if (status == ERROR_INVALID_WINDOW_HANDLE)
        std::fprintf(stderr, "devicectl: no such window\n");
    else if (status == ERROR_TIMEOUT)
        std::fprintf(stderr, "devicectl: the window did not answer in time\n");
    else
        std::fprintf(stderr, "devicectl: the device did not take the message (%u)\n", status);
    return 1;
}

} // namespace

// Also serves the today and topmost commands. The reason for a failure is written here, so a
// caller only returns 1.
std::optional<std::vector<platform::WindowInfo>> ListDeviceWindows(DeviceTool& tool)
{
    std::vector<platform::WindowInfo> windows;
    const DWORD status = platform::RequestWindowList(*tool.channel, windows);
    if (status == ERROR_SUCCESS)
        return windows;
    if (status == ERROR_NOT_ENOUGH_MEMORY)
        std::fprintf(stderr, "devicectl: the list of windows is too long for the device to send\n");
    else if (status == RPC_S_SERVER_UNAVAILABLE)
        std::fprintf(stderr, "devicectl: the device service did not answer\n");
    else
        std::fprintf(stderr, "devicectl: the device did not list its windows (%u)\n", status);
    return std::nullopt;
}

int WindowListCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    const auto windows = ListDeviceWindows(tool);
    if (!windows)
        return 1;
    // Written with fputs because the text is data and a percent sign in it must stay as it is.
    std::fputs(platform::DescribeWindows(*windows).c_str(), stdout);
    return 0;
}

int MessageCommand(DeviceTool& tool, bool send, const Arguments& arguments)
{
    // Only send takes a timeout, so it allows five arguments and post four.
    if (arguments.size() < 2 || arguments.size() > (send ? 5u : 4u))
        return 2;
    // The window is read in the handle form, as the listing prints it; the other arguments use the
    // decimal form.
    const auto window = Argument<HWND>(arguments, 0, 0, NumberForm::Handle);
    const auto message = Argument<UINT>(arguments, 1, 0);
    const auto wParam = Argument<WPARAM>(arguments, 2, 0);
    const auto lParam = Argument<LPARAM>(arguments, 3, 0);
    // For post this index is never filled, so the fallback stands and goes unused.
    const auto timeout = Argument<DWORD>(arguments, 4, 5000);
    // These test for presence, not for zero: a message, parameter or timeout of 0 is accepted.
    if (!window || !message || !wParam || !lParam || !timeout)
        return 2;
    if (!send) {
        const DWORD status = platform::RequestPost(*tool.channel, *window, *message, *wParam, *lParam);
        return status == ERROR_SUCCESS ? 0 : Failed(status);
    }
    LRESULT result = 0;
    const DWORD status =
        platform::RequestSend(*tool.channel, *window, *message, *wParam, *lParam, *timeout, result);
    if (status != ERROR_SUCCESS)
        return Failed(status);
    // The window's answer goes to standard output and does not affect the exit code, so an answer
    // of 0 or 1 is not mistaken for success or failure.
    std::printf("%lld\n", static_cast<long long>(result));
    return 0;
}
