// A note about the call in progress, taken with the in-call screen's note
// button: a small text file that names the caller, the company, the number
// and the time, which then opens in the platform's note-taking application
// for the user to go on writing.
//
// The file lies in the program's own folder under the note application's
// folder (its "FileDest" setting, else the documents folder), named after the
// caller and numbered when that name is taken. Every failure is logged and
// ends the note without a file; the user is not told.
#pragma once

class CallListPage;

void CreateCallNote(const CallListPage& callListPage);
