// The program itself, run in this process on a device of its own with the
// shipped 480 x 800 skin and English texts and a real clock: for each tab of
// the phone window, the time from asking for the tab to its first frame on
// the screen, the first time and again, and a full repaint of the tab once it
// shows. A tap must show its first frame within one display refresh (16 ms)
// and a full repaint fit in 8 ms.
#include "companion/MainWindowIdentity.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"
#include "platform/windows.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "program/StartUp.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/DirtyRegion.h"
#include "ui/SkinElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT_PTR kScriptTimer = 1;
constexpr UINT kScriptPeriodMs = 10;
constexpr int kRepaints = 50;

std::function<bool()> g_step;

// Tries the step from inside the program's loop on a timer of its own until
// it is done; a timer, unlike posted messages, leaves the program's timers
// their turn.
LRESULT ScriptProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The step delivers the program's messages itself: it must not come
    // back into itself through its own timer.
    if (message == WM_TIMER && wParam == kScriptTimer && g_step) {
        KillTimer(window, kScriptTimer);
        if (!g_step())
            SetTimer(window, kScriptTimer, kScriptPeriodMs, nullptr);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Delivers the program's messages and timers until a frame is presented.
Clock::duration UntilFrame(uint64_t framesBefore, Clock::time_point start)
{
    const auto giveUp = start + std::chrono::seconds(5);
    MSG message{};
    while (DirtyRegion::PaintCount() == framesBefore && Clock::now() < giveUp) {
        if (PeekMessageW(&message, 0, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return Clock::now() - start;
}

struct TabTimes {
    double firstFrame = 0;
    double secondFrame = 0;
    double repaint = 0;
};

// Shows the tab from another one and waits for its first frame.
double ShowTab(HWND main, int tab)
{
    const int other = tab == MainPagesWindow::Contacts ? MainPagesWindow::DialPad : MainPagesWindow::Contacts;
    SendMessageW(main, kMainWindowOpenPage + UINT(other), 0, 0);
    UntilFrame(DirtyRegion::PaintCount(), Clock::now());
    // The other tab's frame is out: the next frame is the tab's.
    std::this_thread::sleep_for(std::chrono::milliseconds(FrameWindow::kFramePeriodMs));
    const uint64_t before = DirtyRegion::PaintCount();
    const auto start = Clock::now();
    SendMessageW(main, kMainWindowOpenPage + UINT(tab), 0, 0);
    return Milliseconds(UntilFrame(before, start));
}

double FullRepaint(FrameWindow& frame)
{
    const auto start = Clock::now();
    for (int repaint = 0; repaint < kRepaints; ++repaint) {
        ApplicationLockGuard guard;
        frame.Invalidate();
        SkinElement::RequestFullRedraw();
        frame.Paint(false);
    }
    return Milliseconds(Clock::now() - start) / kRepaints;
}

TabTimes MeasureTab(int tab)
{
    TabTimes times;
    const HWND script = CreateWindowW(u"TabRepaintScript", u"", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    g_step = [&] {
        FrameWindow* frame = FrameWindow::Current();
        // Until the start-up and the contacts' load are over: the prompt word
        // then waits for the SIM check (4) or is done (0).
        const uint32_t prompt = PhoneWindow::PromptState();
        if (frame == nullptr || frame->startingUp() || (prompt != 0 && prompt != 4))
            return false;
        const HWND main = FindWindowW(u"QLTolvar", u"Tolvar");
        times.firstFrame = ShowTab(main, tab);
        times.secondFrame = ShowTab(main, tab);
        times.repaint = FullRepaint(*frame);
        PostMessageW(main, kMessageExit, 0, 0);
        return true;
    };
    SetTimer(script, kScriptTimer, kScriptPeriodMs, nullptr);
    WinMain(GetModuleHandleW(nullptr), 0, GetCommandLineW(), SW_SHOW);
    g_step = nullptr;
    DestroyWindow(script);
    return times;
}

void TabRepaint(benchmark::State& state)
{
    const int tab = int(state.range(0));
    const char* names[] = {"favourites", "call log", "contacts", "dial pad"};
    state.SetLabel(names[tab]);
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-bench-tabs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            state.SkipWithError("no device folder");
            return;
        }
        const std::filesystem::path root = pattern;
        std::filesystem::copy(TOLVAR_DEVICE_FILES, root, std::filesystem::copy_options::recursive);
        platform::Device::Start({.root = root});
        for (const auto& [name, procedure] :
             {std::pair{u"MSCprog", &DefWindowProcW}, std::pair{u"TabRepaintScript", &ScriptProcedure}}) {
            const WNDCLASSW windowClass{.lpfnWndProc = procedure, .lpszClassName = name};
            RegisterClassW(&windowClass);
        }
        // The platform's phone application, which the program takes over.
        CreateWindowW(u"MSCprog", u"Phone", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
        const TabTimes times = MeasureTab(tab);
        platform::Device::Stop();
        std::filesystem::remove_all(root);
        state.SetIterationTime(times.repaint / 1000);
        state.counters["first_frame_ms"] = times.firstFrame;
        state.counters["again_frame_ms"] = times.secondFrame;
        state.counters["repaint_ms"] = times.repaint;
    }
}
BENCHMARK(TabRepaint)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
