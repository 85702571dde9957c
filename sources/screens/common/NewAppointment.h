// A new appointment of the calendar, opened in the platform's editor from a
// screen's command.
#pragma once

#include "platform/base/types.h"

#include <string_view>

// The editor comes up on a thread of its own; the screen holds still this
// long meanwhile, on the device's clock.
inline constexpr DWORD kAppointmentWaitMs = 2000;

// Hands the texts to the appointment thread, starts it and waits.
void OpenNewAppointment(std::u16string_view subject, std::u16string_view body);
