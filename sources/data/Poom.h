// The program's session with the platform's contacts object model: made and
// logged on to once at start-up, logged off and released at shut-down. The
// contacts code that writes to the platform's store reaches the application
// object through it. Start-up and shut-down run on the UI thread.
#pragma once

#include "platform/pim/pim.h"

namespace Poom {

// Makes the application object and logs on with no owner window. False when
// either fails; a made object stays until Logoff, which releases it.
bool Logon();
// When the object exists: its Logoff, then its release.
void Logoff();
// The application object; null before Logon and after Logoff.
IPOutlookApp* Application();

} // namespace Poom
