// The main program's answer to a sender lookup, read out of its process at
// the address its event carries.
#pragma once

#include "companion/SenderLookup.h"

#include <optional>

// The answer's fields; nothing when no "Tolvar.exe" runs, its memory cannot
// be read, or what is there is no whole answer: one that has no terminator
// within kSenderAnswerBytes, or lacks a marker.
std::optional<SenderFields> ReadProgramAnswer(DWORD_PTR address);
