// The program's session with the platform's contacts object model: made and
// logged on to once at start-up, logged off and released at shut-down. The
// contacts code that writes to the platform's store reaches the application
// object through it. Start-up, shut-down and the writes run on the UI thread;
// the appointment thread makes an application object of its own.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/pim/pim.h"

#include <string>
#include <string_view>

namespace Poom {

// Makes the application object and logs on with no owner window. False when
// either fails; a made object stays until Logoff, which releases it.
bool Logon();
// When the object exists: its Logoff, then its release.
void Logoff();
// The application object; null before Logon and after Logoff.
IPOutlookApp* Application();
// Logon again, as a write does before it reaches the store, so that it works
// on a session that is whole; false, logged as "> POOM initialize - failed!",
// when it cannot.
bool Renew();
// The item of that id through the application object; null when there is no
// object or no such item.
platform::ComPtr<IItem> ItemOf(LONG id);

// The subject and body the next appointment is made with. A screen sets them
// just before it starts CreateAppointment, which copies them first.
void SetAppointmentTexts(std::u16string_view subject, std::u16string_view body);
// Thread procedure: creates an appointment with the texts set, from the next
// full hour of local time for 15 minutes, and opens the platform's editor on
// it; an appointment the editor does not accept is deleted again. It works
// through an application object of its own, so that it never touches the UI
// thread's. Always 0.
DWORD CreateAppointment(LPVOID);

} // namespace Poom
