// tap X Y | drag X1 Y1 X2 Y2 [MS] | key NAME [HOLD_MS] | keyboard | power |
// type TEXT | sip [up|down]: the stylus, the phone's keys and its power key,
// as the device's hardware reports them, whether its keyboard reaches the
// programs, whether the device is on, and the input panel and the text typed
// on it. Time between the
// steps passes on the device's clock: a virtual clock is advanced, a real one
// waited for.
#include "DeviceTool.h"
#include "NumberArgument.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/HardwareKeys.h"
#include "platform/device/wire/ClockWire.h"
#include "platform/device/wire/InputWire.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using platform::control::KeyAction;
using platform::control::StylusAction;

// How far apart the moves of a drag are, in device milliseconds.
constexpr uint64_t kDragStep = 20;
// Used when drag is given no MS: 200 at kDragStep 20 makes 10 moves.
constexpr uint64_t kDefaultDrag = 200;

// On text that is no number the value keeps what it held, and callers answer false with exit code
// 2. T follows the target, so a coordinate is read as the LONG of a POINT and a time as uint64_t.
template <typename T> bool Parse(const std::string& text, T& value)
{
    const auto number = NumberArgument<T>(text, NumberForm::Decimal);
    if (number)
        value = *number;
    return number.has_value();
}

// Lets device time pass between two input steps. It returns false only when the device service
// cannot be reached; any other refusal to advance means a real clock, which is waited for here.
bool Pause(DeviceTool& tool, uint64_t milliseconds)
{
    // A key without HOLD_MS comes here with 0 and costs no request.
    if (milliseconds == 0)
        return true;
    const DWORD status =
        platform::wire::Invoke<platform::wire::clock_calls::Advance>(tool.channel.get(), milliseconds);
    // Tested before the general failure below, which would otherwise sleep and then report success
    // for a device that is gone.
    if (status == RPC_S_SERVER_UNAVAILABLE)
        return false;
    // A real clock cannot be advanced: it is waited for.
    if (status != ERROR_SUCCESS)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return true;
}

// Says itself on standard error when the call fails, so Tap and Drag only turn false into exit
// code 1.
bool Stylus(DeviceTool& tool, StylusAction action, POINT point)
{
    if (platform::wire::TryInvoke<platform::wire::input_calls::Stylus>(tool.channel.get(), action, point))
        return true;
    std::fprintf(stderr, "devicectl: the device did not take the stylus\n");
    return false;
}

int Tap(DeviceTool& tool, const Arguments& arguments)
{
    POINT point{};
    if (arguments.size() != 2 || !Parse(arguments[0], point.x) || !Parse(arguments[1], point.y))
        return 2;
    // The && keeps the order and sends no Up when the Down was not taken.
    return Stylus(tool, StylusAction::Down, point) && Stylus(tool, StylusAction::Up, point) ? 0 : 1;
}

int Drag(DeviceTool& tool, const Arguments& arguments)
{
    POINT from{};
    POINT to{};
    uint64_t duration = kDefaultDrag;
    if ((arguments.size() != 4 && arguments.size() != 5) || !Parse(arguments[0], from.x) ||
        !Parse(arguments[1], from.y) || !Parse(arguments[2], to.x) || !Parse(arguments[3], to.y) ||
        (arguments.size() == 5 && !Parse(arguments[4], duration)))
        return 2;
    if (!Stylus(tool, StylusAction::Down, from))
        return 1;
    // One move for each full kDragStep: 200 ms gives 10, 50 ms gives 2. The minimum of 1 covers
    // times under 20 ms, 0 included, and keeps the divisions by steps below from dividing by zero.
    const uint64_t steps = std::max<uint64_t>(1, duration / kDragStep);
    uint64_t elapsed = 0;
    for (uint64_t step = 1; step <= steps; ++step) {
        // Each due time is worked out from the whole duration, so rounding does not add up. With
        // 70 ms and 3 steps the due times are 23, 46 and 70, and the pauses 23, 23 and 24.
        const uint64_t due = duration * step / steps;
        if (!Pause(tool, due - elapsed))
            return 1;
        elapsed = due;
        // The product is taken in 64 bits before the division. From x 10 to x 45 in 10 steps, step
        // 3 gives 10 + 35 * 3 / 10 = 20. In the last step the factor is steps / steps, so the
        // stylus lands exactly on the end point.
        const POINT at{LONG(from.x + (to.x - from.x) * int64_t(step) / int64_t(steps)),
                       LONG(from.y + (to.y - from.y) * int64_t(step) / int64_t(steps))};
        if (!Stylus(tool, StylusAction::Move, at))
            return 1;
    }
    // The last move has already reached this point, so lifting adds no further movement.
    return Stylus(tool, StylusAction::Up, to) ? 0 : 1;
}

int Key(DeviceTool& tool, const Arguments& arguments)
{
    // Stays 0 without HOLD_MS, so Down and Up then follow each other at once. A bad HOLD_MS is
    // wrong use whatever the key is.
    uint64_t hold = 0;
    if (arguments.empty() || arguments.size() > 2 || (arguments.size() == 2 && !Parse(arguments[1], hold)))
        return 2;
    // The power key has a call of its own without a Down or Up action, so here the hold is time
    // that passes after the single call.
    if (arguments[0] == "power") {
        if (!platform::wire::TryInvoke<platform::wire::input_calls::PowerKey>(tool.channel.get()) ||
            !Pause(tool, hold)) {
            std::fprintf(stderr, "devicectl: the device did not take the key\n");
            return 1;
        }
        return 0;
    }
    const auto key = platform::HardwareKeyNamed(arguments[0]);
    if (!key) {
        // Put in by hand, because the branch above takes power before any name is looked up.
        std::string names = " power";
        for (const auto& known : platform::HardwareKeys())
            names += " " + std::string(known.name);
        std::fprintf(stderr, "devicectl: no key %s; the keys are:%s\n", arguments[0].c_str(), names.c_str());
        return 2;
    }
    const auto press = [&](KeyAction action) {
        return platform::wire::Invoke<platform::wire::input_calls::HardwareKey>(tool.channel.get(), *key,
                                                                                action) == ERROR_SUCCESS;
    };
    // Down, hold, Up, ending at the first that fails. A failed Pause means that the service cannot
    // be reached.
    if (!press(KeyAction::Down) || !Pause(tool, hold) || !press(KeyAction::Up)) {
        std::fprintf(stderr, "devicectl: the device did not take the key\n");
        return 1;
    }
    return 0;
}

int Keyboard(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    const auto enabled =
        platform::wire::TryInvoke<platform::wire::input_calls::HardwareKeyboard>(tool.channel.get());
    // This tests whether an answer came at all; the answer itself is read below. A disabled
    // keyboard is therefore printed and exits with 0.
    if (!enabled)
        return 1;
    std::puts(*enabled ? "enabled" : "disabled");
    return 0;
}

// Only asks whether the device is on; pressing the power key is "key power".
int Power(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    const auto on = platform::wire::TryInvoke<platform::wire::input_calls::Power>(tool.channel.get());
    if (!on)
        return 1;
    std::puts(*on ? "on" : "off");
    return 0;
}

// Each UTF-16 unit of the text as the input panel types it.
int Type(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 1)
        return 2;
    // A character outside the Basic Multilingual Plane goes as two calls, one for each surrogate.
    // An empty text makes no call and returns 0.
    for (const char16_t unit : platform::ToUtf16(arguments[0])) {
        const auto target =
            platform::wire::TryInvoke<platform::wire::input_calls::Type>(tool.channel.get(), unit);
        // An answer of 0 counts as no window, like a failed call. Typing stops there, and the
        // units before it have already been sent.
        if (!target || *target == 0) {
            std::fprintf(stderr, "devicectl: no window took the text\n");
            return 1;
        }
    }
    return 0;
}

int InputPanel(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.empty()) {
        const auto up =
            platform::wire::TryInvoke<platform::wire::input_calls::InputPanel>(tool.channel.get());
        if (!up)
            return 1;
        std::puts(*up ? "up" : "down");
        return 0;
    }
    if (arguments.size() != 1 || (arguments[0] != "up" && arguments[0] != "down"))
        return 2;
    // The check above leaves only "up" and "down", so the comparison is true for up and false for
    // down.
    return platform::wire::Invoke<platform::wire::input_calls::SetInputPanel>(
               tool.channel.get(), arguments[0] == "up") == ERROR_SUCCESS
               ? 0
               : 1;
}

} // namespace

// The arguments start after the command's name, so arguments[0] is already the first operand, such
// as X for tap.
int InputCommand(DeviceTool& tool, const std::string& command, const Arguments& arguments)
{
    if (command == "power")
        return Power(tool, arguments);
    if (command == "tap")
        return Tap(tool, arguments);
    if (command == "drag")
        return Drag(tool, arguments);
    if (command == "key")
        return Key(tool, arguments);
    if (command == "keyboard")
        return Keyboard(tool, arguments);
    if (command == "type")
        return Type(tool, arguments);
    if (command == "sip")
        return InputPanel(tool, arguments);
    return 2;
}
