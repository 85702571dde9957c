// The packet data connection through the Connection Manager, RAS and the IP
// helper: whether a path to the Internet exists, bringing the connection up
// and letting it go again. The handles of the connections brought up are one
// list for the process. Every failing platform call is logged and counts as
// "no".
#pragma once

#include "platform/base/types.h"

enum class DataMode { Off = 0, On = 1 };

namespace DataConnection {

// Asks the Connection Manager, without connecting, whether a connection to
// the Internet could be made. Blocks for up to 3.4 s.
bool IsPathAvailable();
// Brings the connection up and keeps its handle; false, the list unchanged,
// when it could not. Blocks for up to 33 s.
bool EstablishSync();
// Lets every kept connection go, cached so that the connection stays up.
void ReleaseAll();
// The dial-up connection of the packet data entry (its number contains
// "~GPRS!" or begins with "*" or "#"); 0 when none is up.
HANDLE FindGprsRasConnection();
void ReleaseIpAddresses();
// Off: lets the kept connections go, waits 100 ms, then hangs the packet
// data connection up, or releases the adapters' addresses when there is none.
// On: EstablishSync.
void Set(DataMode mode);

// The kept handles, for tests.
size_t HandleCount();

} // namespace DataConnection
