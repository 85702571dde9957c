// Storage-card enumeration of the notes library. A storage card is a
// top-level folder of the device root that the device lists as an inserted
// card (Device::SetStorageCards); cards whose folder is missing are skipped.
// The search handle is closed with FindClose.
#pragma once

#include "platform/files/files.h"

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data);
BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW data);
