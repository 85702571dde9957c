// Storage-card enumeration of the notes library. A storage card is a
// top-level folder of the device root that the device lists as an inserted
// card (Device::SetStorageCards); cards whose folder is missing are skipped.
// Each card's find data carry its object id, which stays the same for a
// card's name while it is inserted and again when it comes back. The search
// handle is closed with FindClose.
//
// FlashCardCall (the library's ordinal 21) runs an operation on an inserted
// card: it calls the callback once with the context, on the calling thread,
// and returns what the callback answers. It fails (0, the callback not
// called) for a null callback (ERROR_INVALID_PARAMETER) and an object id of
// no inserted card (ERROR_DEVICE_NOT_CONNECTED). The operation code is the
// caller's and is passed through untouched.
#pragma once

#include "platform/files/files.h"

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data);
BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW data);

using FlashCardCallback = DWORD (*)(LPVOID context);
DWORD FlashCardCall(FlashCardCallback callback, DWORD cardObjectId, DWORD operation, LPVOID context);
