// The phone window made by the test itself, on a 240 x 320 screen with the
// test skin and the texts of its tabs; the program's call list and the
// number patterns start empty, and the line the window dials on is shut
// down with the test.
#pragma once

#include "screens/TestInCallPage.h"
#include "support/ScreenTest.h"

#include "app/AppSettings.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/TapiLine.h"
#include "platform/windows.h"
#include "screens/phone/incoming/IncomingCallWindow.h"

class PhoneWindowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(240, 320);
        UseSkin({.width = 240, .height = 320});
        UseTexts(u"||154|Unknown number||\n||700|Fav||\n||701|Call log of the phone||\n"
                 u"||702|Contacts||\n||703|Dial pad page||\n");
        CallList::Instance() = CallList();
        PhoneNumber::SetPatterns({});
        IncomingCallWindow::State() = IncomingCallState::Idle;
    }

    void TearDown() override
    {
        CloseScreen();
        TapiLine::Shutdown();
        CallList::Instance() = CallList();
        ScreenTest::TearDown();
    }

    TestInCallPage calls_;
};
