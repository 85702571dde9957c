// A device with a 240 x 320 screen, a display, a test skin and the frame
// window made as the start-up makes it: its main window of class "QLTolvar"
// runs a small procedure that routes timers, paints, the tab pages' requests,
// the retry request and the pass wakes to the frame, as the main window does.
// The clock is virtual: Run advances it and delivers what became due.
#pragma once

#include "support/DeviceTest.h"
#include "support/TestSkin.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "phone/CallList.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "platform/windows.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "screens/phone/incoming/IncomingCallView.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "ui/AppSkin.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

class FrameTest : public DeviceTest {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static constexpr char16_t kClassName[] = u"QLTolvar";

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the frame and its window; with init, its children too, and the
    // start-up flag is cleared.
    enum class Made { WindowOnly, Ready };
    void MakeFrame(Made made = Made::Ready);
    FrameWindow& frame() { return *FrameWindow::Current(); }
    // Deletes the frame and destroys its window.
    void DropFrame();

    // Advances the virtual clock and delivers every message that is due.
    void Run(uint64_t milliseconds);
    void Pump();

    // The log's text so far, UTF-8.
    std::string LogText() const;
    // A visible top-level window standing for the shell's desktop, at the
    // bottom of the z-order unless placed otherwise.
    HWND MakeDesktop();

    // The phone application's main window, so that its windows can be taken
    // over without waiting for it to start.
    HWND MakePhoneApplication();

    // A pixel of the device's screen (the primary surface); 0xDEAD when it
    // cannot be read.
    uint16_t ScreenPixel(int x, int y);

    // Opens the voice line and lets a call arrive from the network, as
    // "devicectl call in" does; returns the network's call id.
    DWORD PlaceIncomingCall(std::u16string_view number = u"5550100");
    void AnswerCall(DWORD call);
    void EndCall(DWORD call);

    std::unique_ptr<Display> display_;
    AppSkin skin_;
    // Images the test skin leaves out; set before SetUp.
    std::set<uint32_t> missingSkinImages_;
};
