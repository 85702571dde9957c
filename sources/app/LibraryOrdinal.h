// A function a platform library exports by ordinal, as the type it has.
#pragma once

#include "platform/loader/loader.h"

// Null when the library is not loaded or does not export the ordinal.
template <typename Function> Function LibraryOrdinal(HMODULE library, WORD ordinal)
{
    if (!library)
        return nullptr;
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddressW(library, MAKEINTRESOURCEW(ordinal))));
}
