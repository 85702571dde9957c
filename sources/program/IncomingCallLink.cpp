/*
 * Passes the incoming-call popup's requests to the frame, looked up afresh on each call, so that
 * before the frame exists or after it has gone they do nothing.
 */
#include "program/IncomingCallLink.h"

#include "program/Application.h"
#include "program/FrameWindow.h"

void IncomingCallLink::OnPopupActivated()
{
    if (FrameWindow* frame = FrameWindow::Current())
        frame->OnPopupActivated();
}

void IncomingCallLink::RedrawAfterInput()
{
    if (FrameWindow* frame = FrameWindow::Current())
        frame->RedrawAfterInput();
}

void IncomingCallLink::KeepRedrawing()
{
    if (FrameWindow* frame = FrameWindow::Current())
        frame->KeepRedrawing();
}

void IncomingCallLink::ApplyDisplayMode()
{
    if (FrameWindow* frame = FrameWindow::Current())
        frame->ApplyDisplayMode();
}

void IncomingCallLink::StopTurnOffTimer()
{
    if (FrameWindow* frame = FrameWindow::Current())
        frame->SetTurnOffTimer(false);
}

void IncomingCallLink::ExitAfterFailure()
{
    // Without a frame neither the flag nor the exit happens.
    if (FrameWindow::Current() == nullptr)
        return;
    // Set first, so the flag already stands while the exit runs.
    SetFailureFlag();
    ExitApplication();
}

PhoneDialog* IncomingCallLink::callPage() const
{
    const FrameWindow* frame = FrameWindow::Current();
    // Null also while a frame exists but its Init has not made the page.
    return frame != nullptr ? frame->callPage() : nullptr;
}
