/*
 * Takes what the spy recorded and checks it against the expected rows, position by position. Equal
 * sequences pass silently; otherwise a single failure prints both in full, each message put into
 * words by Describe.
 */
#include "support/ExpectMessages.h"

#include "platform/windows/message.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

std::string MessageName(UINT message)
{
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_COPYDATA, "WM_COPYDATA"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
    };
    const auto it = names.find(message);
    if (it != names.end())
        return it->second;
    // The private range, shown as an offset: 0x0405 gives "WM_USER+5".
    if (message >= WM_USER && message < WM_APP)
        return "WM_USER+" + std::to_string(message - WM_USER);
    // In decimal, whatever base the caller's stream uses: 0x8001 gives "message 32769".
    return "message " + std::to_string(message);
}

std::string Describe(HWND window, UINT message, const std::optional<WPARAM>& wParam,
                     const std::optional<LPARAM>& lParam, platform::Delivery delivery)
{
    std::ostringstream out;
    out << std::hex << "0x" << window << ' ' << MessageName(message);
    // "*" marks a parameter that is not compared, while a demanded zero shows as "0x0".
    out << " w=" << (wParam ? "0x" + (std::ostringstream() << std::hex << *wParam).str() : std::string("*"));
    out << " l=" << (lParam ? "0x" + (std::ostringstream() << std::hex << *lParam).str() : std::string("*"));
    out << (delivery == platform::Delivery::Sent ? " sent" : " posted");
    return out.str();
}

bool Matches(const platform::SpiedMessage& got, const ExpectedMessage& expected)
{
    // Window, message and delivery must be equal; an empty optional accepts any value, but one
    // that holds 0 accepts only 0.
    return got.window == expected.window && got.message == expected.message &&
           (!expected.wParam || got.wParam == *expected.wParam) &&
           (!expected.lParam || got.lParam == *expected.lParam) && got.delivery == expected.delivery;
}

} // namespace

void ExpectMessages(platform::WindowSpy& spy, std::span<const ExpectedMessage> expected,
                    std::source_location where)
{
    // Stays in force until the function returns, so the failure added at the end carries the
    // caller's file and line.
    const testing::ScopedTrace trace(where.file_name(), int(where.line()), "message sequence");
    const auto got = spy.Take();
    // Sizes are compared first, which keeps the index valid in both lists and makes a missing or
    // extra message a mismatch even when the rest agrees.
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = Matches(got[i], expected[i]);
    if (same)
        return;
    std::ostringstream report;
    report << "expected:\n";
    for (const auto& e : expected)
        report << "  " << Describe(e.window, e.message, e.wParam, e.lParam, e.delivery) << '\n';
    // Recorded parameters always hold values, so no "*" appears in this half.
    report << "got:\n";
    for (const auto& g : got)
        report << "  " << Describe(g.window, g.message, g.wParam, g.lParam, g.delivery) << '\n';
    // Not fatal: the test goes on after the call.
    ADD_FAILURE() << report.str();
}
