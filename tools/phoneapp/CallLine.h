// The phone application's hold on the network: the cellular line opened as
// owner, so that it may answer and drop the calls it is offered. Every change
// of a call's state reaches the thread that opened the line as the thread
// message kStateMessage (wParam the call, lParam its new state), in the order
// the network made them; the calls already there when the line opens come the
// same way.
#pragma once

#include "platform/base/types.h"
#include "platform/tapi/tapi.h"
#include "platform/windows/message.h"

class CallLine {
public:
    static constexpr UINT kStateMessage = WM_APP + 0x710;

    CallLine() = default;
    CallLine(const CallLine&) = delete;
    CallLine& operator=(const CallLine&) = delete;
    ~CallLine() { Close(); }

    // False when the device has no line that carries calls or it cannot open.
    bool Open();
    void Close();
    // Asynchronous on the line, but the network has taken the order once
    // these return true.
    bool Answer(HCALL call);
    bool Drop(HCALL call);
    // The microphone of every call on again; the network takes it in its
    // own time.
    void Unmute();

private:
    static void Callback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                         DWORD_PTR param3);
    bool OpenCellularLine(DWORD deviceCount);
    void ReportExistingCalls();
    // Ownership for a call the line was only told of (one there before it
    // opened).
    bool Own(HCALL call);

    HLINEAPP app_ = 0;
    HLINE line_ = 0;
};
