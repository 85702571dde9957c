#include "program/IncomingCallLink.h"

#include "program/Application.h"
#include "program/FrameWindow.h"

namespace {

FrameWindow* Frame()
{
    return *FrameWindow::Instance();
}

} // namespace

void IncomingCallLink::OnPopupActivated()
{
    if (FrameWindow* frame = Frame())
        frame->OnPopupActivated();
}

void IncomingCallLink::RedrawAfterInput()
{
    if (FrameWindow* frame = Frame())
        frame->RedrawAfterInput();
}

void IncomingCallLink::KeepRedrawing()
{
    if (FrameWindow* frame = Frame())
        frame->KeepRedrawing();
}

void IncomingCallLink::ApplyDisplayMode()
{
    if (FrameWindow* frame = Frame())
        frame->ApplyDisplayMode();
}

void IncomingCallLink::StopTurnOffTimer()
{
    if (FrameWindow* frame = Frame())
        frame->SetTurnOffTimer(false);
}

void IncomingCallLink::ExitAfterFailure()
{
    if (Frame() == nullptr)
        return;
    SetFailureFlag();
    ExitApplication();
}

PhoneDialog* IncomingCallLink::callPage() const
{
    const FrameWindow* frame = Frame();
    return frame != nullptr ? frame->callPage() : nullptr;
}
