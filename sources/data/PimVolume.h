// \pim.vol mounted for as long as the object lives, with the walks over its
// databases that the contacts code makes.
#pragma once

#include "platform/objectstore/objectstore.h"

#include <functional>

class PimVolume {
public:
    PimVolume();
    ~PimVolume();
    PimVolume(const PimVolume&) = delete;
    PimVolume& operator=(const PimVolume&) = delete;

    bool mounted() const { return mounted_; }

    // Calls visit with each database of the volume, in walk order, until it
    // returns false.
    void ForEachDatabase(const std::function<bool(CEOID database)>& visit);
    // Whether the volume holds the database.
    bool Holds(CEOID database);
    // The database opened without a sort order, its changes reported as the
    // request asks (null for none); INVALID_HANDLE_VALUE when it cannot be.
    HANDLE Open(CEOID database, CENOTIFYREQUEST* request = nullptr);

private:
    CEGUID guid_{};
    bool mounted_ = false;
};

// Whether the device keeps a damaged copy of the volume beside it
// (pim.vol.damaged-N). The volume in use then holds what could be read of the
// copy and may lack contacts that the copy still has, so the program keeps
// its own data of those until the copy is gone.
bool DamagedVolumeKept();

// A database handle, closed when it goes.
class DatabaseHandle {
public:
    explicit DatabaseHandle(HANDLE handle) : handle_(handle) {}
    ~DatabaseHandle();
    DatabaseHandle(const DatabaseHandle&) = delete;
    DatabaseHandle& operator=(const DatabaseHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};
