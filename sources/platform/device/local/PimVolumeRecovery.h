// What can still be read of a \pim.vol kept aside as damaged. The volume is an
// SQLite database: a damaged first header is set back to what every volume
// starts with, and the rows that still read are taken row by row, walking
// each table from both ends so that one damaged stretch costs only itself.
// Rows behind pages that a cut file no longer has are lost with them.
#pragma once

#include <filesystem>

struct sqlite3;

namespace platform {

// Copies what reads of the damaged volume into, which holds the volume's
// tables and nothing else yet, and sets its counters beyond what was read.
// The number of records read.
size_t RecoverPimVolume(const std::filesystem::path& damaged, sqlite3* into);

} // namespace platform
