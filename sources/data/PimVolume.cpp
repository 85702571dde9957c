/*
 * Mounts the contacts volume in the constructor and unmounts it in the destructor, with the
 * volume's id shared by the walks and opens in between. When the mount failed, walks visit nothing
 * and opens give an invalid handle.
 */
#include "data/PimVolume.h"

#include "platform/files/files.h"
#include "platform/kernel/handles.h"

// guid_ is declared before mounted_ and so is initialised first; the mount then fills it in.
PimVolume::PimVolume() : mounted_(CeMountDBVolEx(&guid_, u"\\pim.vol", nullptr, OPEN_EXISTING)) {}

PimVolume::~PimVolume()
{
    if (mounted_)
        CeUnmountDBVol(&guid_);
}

void PimVolume::ForEachDatabase(const std::function<bool(CEOID database)>& visit)
{
    if (!mounted_)
        return;
    const DatabaseHandle walk(CeFindFirstDatabaseEx(&guid_, 0));
    if (!walk.open())
        return;
    while (const CEOID database = CeFindNextDatabaseEx(walk.get(), &guid_)) {
        if (!visit(database))
            return;
    }
}

bool PimVolume::Holds(CEOID database)
{
    bool found = false;
    ForEachDatabase([&](CEOID walked) {
        // Overwritten at each database, but the walk stops at the first hit, so a true is not
        // lost.
        found = walked == database;
        return !found;
    });
    return found;
}

HANDLE PimVolume::Open(CEOID database, CENOTIFYREQUEST* request)
{
    if (!mounted_)
        return INVALID_HANDLE_VALUE;
    return CeOpenDatabaseInSession(0, &guid_, &database, nullptr, nullptr, 0, request);
}

bool DamagedVolumeKept()
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(u"\\pim.vol.damaged-*", &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

DatabaseHandle::~DatabaseHandle()
{
    if (open())
        CloseHandle(handle_);
}
