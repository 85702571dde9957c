// The program's copy of the phone's call history, one module for the whole
// program. The platform's call log is not read yet: the history stays empty,
// and loading it only marks it loaded.
#pragma once

#include "data/ProgressTracker.h"

#include <string_view>

namespace CallLogDatabase {

// (Re)loads the history; runs on the contacts loading thread, or on the UI
// thread after the last call has ended. With a tracker, the reading of the
// platform's log is one step of it. True when the history is loaded.
bool Init(ProgressTracker* progress);
// Whether the history has been loaded; listeners are told nothing before.
bool IsLoaded();
// Whether an Init is under way on some thread.
bool IsLoading();

// Writes the recent calls for the Today item to folder + "\qltcaldb.qdb",
// replacing the file whole. False when the file could not be written.
bool WriteTodayFile(std::u16string_view folder);

} // namespace CallLogDatabase
