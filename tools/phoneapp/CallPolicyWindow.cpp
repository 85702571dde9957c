/*
 * Turns a WM_COPYDATA message into a stored code: Procedure checks the message and its tag,
 * ReadCode takes the text out of the buffer, and RecordCallPolicyCode gets it with the device's
 * state folder. The sender is answered TRUE only when that last step succeeds. The class has to be
 * registered before Create can make the window.
 */
#include "CallPolicyWindow.h"

#include "WindowClasses.h"
#include "platform/device/Device.h"
#include "platform/phone/CallPolicyCodes.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cstring>
#include <string>

namespace {

constexpr ULONG_PTR kServiceCode = 1150;
constexpr DWORD kHeaderSize = 8;

// The code in the buffer; empty when its offset or terminator lies outside.
std::u16string ReadCode(const COPYDATASTRUCT& copy)
{
    if (!copy.lpData || copy.cbData < kHeaderSize)
        return {};
    const auto* bytes = static_cast<const BYTE*>(copy.lpData);
    DWORD offset = 0;
    std::memcpy(&offset, bytes + 4, sizeof offset);
    if (offset < kHeaderSize || offset >= copy.cbData)
        return {};
    std::u16string code;
    // With 16 bytes and offset 8, units are read at 8, 10, 12 and 14, so there is room for three
    // characters and the terminator. Running out before a terminator gives an empty code, not a
    // cut one.
    for (DWORD at = offset; at + sizeof(char16_t) <= copy.cbData; at += sizeof(char16_t)) {
        char16_t unit = 0;
        std::memcpy(&unit, bytes + at, sizeof unit);
        if (unit == u'\0')
            return code;
        code += unit;
    }
    return {};
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_COPYDATA)
        return PlainWindowProcedure(window, message, wParam, lParam);
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!copy || copy->dwData != kServiceCode)
        return FALSE;
    const std::u16string code = ReadCode(*copy);
    if (code.empty())
        return FALSE;
    return platform::RecordCallPolicyCode(platform::Device::Current().stateFolder(), code) ? TRUE : FALSE;
}

} // namespace

namespace CallPolicyWindow {

HWND Create()
{
    if (!RegisterWindowClass(kClassName, Procedure))
        return 0;
    return CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

} // namespace CallPolicyWindow
