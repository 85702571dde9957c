/*
 * Hands over the texts before the thread starts, drops the thread's handle without ending it, then
 * blocks the caller.
 */
#include "screens/common/NewAppointment.h"

#include "data/Poom.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

void OpenNewAppointment(std::u16string_view subject, std::u16string_view body)
{
    Poom::SetAppointmentTexts(subject, body);
    if (const HANDLE thread = CreateThread(nullptr, 0, Poom::CreateAppointment, nullptr, 0, nullptr))
        CloseHandle(thread);
    Sleep(kAppointmentWaitMs);
}
