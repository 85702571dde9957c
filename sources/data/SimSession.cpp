/*
 * Opens and closes SIM Manager connections and passes phone book calls on to them. Each call looks
 * its function up in the cellular library by ordinal and fails if the connection, the function or
 * the call itself fails. A session keeps the library loaded for its lifetime, while the static
 * watch functions load it only for the length of their call.
 */
#include "data/SimSession.h"

#include "app/LibraryOrdinal.h"
#include "platform/base/errors.h"

namespace {

constexpr WCHAR kCellularLibrary[] = u"cellcore.dll";

using InitializeFunction = HRESULT (*)(DWORD, SIMCALLBACK, DWORD, LPHSIM);
using DeinitializeFunction = HRESULT (*)(HSIM);
using StatusFunction = HRESULT (*)(HSIM, DWORD, LPDWORD, LPDWORD);
using EntryFunction = HRESULT (*)(HSIM, DWORD, DWORD, LPSIMPHONEBOOKENTRY);
using DeleteFunction = HRESULT (*)(HSIM, DWORD, DWORD);

HSIM Open(HMODULE library, DWORD flags, SIMCALLBACK callback)
{
    const auto initialize = LibraryOrdinal<InitializeFunction>(library, kSimInitializeOrdinal);
    HSIM sim = 0;
    // Only a successful start hands out a handle, so 0 stands for every kind of failure.
    if (!initialize || FAILED(initialize(flags, callback, 0, &sim)))
        return 0;
    return sim;
}

void Close(HMODULE library, HSIM sim)
{
    if (const auto deinitialize = LibraryOrdinal<DeinitializeFunction>(library, kSimDeinitializeOrdinal);
        sim && deinitialize)
        deinitialize(sim);
}

} // namespace

// The members are initialised in the order of their declaration, so the library is loaded before
// Open looks in it.
SimSession::SimSession()
    : library_(LoadLibraryW(kCellularLibrary)), sim_(Open(library_, SIM_INIT_NONE, nullptr))
{
}

// The connection has to end first, because the function that ends it lives in the library.
SimSession::~SimSession()
{
    ::Close(library_, sim_);
    if (library_)
        FreeLibrary(library_);
}

bool SimSession::Status(DWORD& used, DWORD& total)
{
    const auto status = LibraryOrdinal<StatusFunction>(library_, kSimGetPhonebookStatusOrdinal);
    return sim_ && status && SUCCEEDED(status(sim_, SIM_PBSTORAGE_SIM, &used, &total));
}

SIMPHONEBOOKENTRY SimSession::EmptyEntry()
{
    return SIMPHONEBOOKENTRY{.cbSize = kSimPhonebookEntrySize};
}

bool SimSession::Read(DWORD index, SIMPHONEBOOKENTRY& entry)
{
    const auto read = LibraryOrdinal<EntryFunction>(library_, kSimReadPhonebookEntryOrdinal);
    return sim_ && read && SUCCEEDED(read(sim_, SIM_PBSTORAGE_SIM, index, &entry));
}

bool SimSession::Write(DWORD index, SIMPHONEBOOKENTRY& entry)
{
    const auto write = LibraryOrdinal<EntryFunction>(library_, kSimWritePhonebookEntryOrdinal);
    return sim_ && write && SUCCEEDED(write(sim_, SIM_PBSTORAGE_SIM, index, &entry));
}

bool SimSession::Delete(DWORD index)
{
    const auto erase = LibraryOrdinal<DeleteFunction>(library_, kSimDeletePhonebookEntryOrdinal);
    return sim_ && erase && SUCCEEDED(erase(sim_, SIM_PBSTORAGE_SIM, index));
}

HSIM SimSession::OpenWatch(SIMCALLBACK callback)
{
    const HMODULE library = LoadLibraryW(kCellularLibrary);
    const HSIM sim = Open(library, SIM_INIT_SIMCARD_NOTIFICATIONS, callback);
    if (library)
        FreeLibrary(library);
    return sim;
}

void SimSession::Close(HSIM sim)
{
    if (!sim)
        return;
    // OpenWatch hands back nothing but the handle, so the library is loaded again to find the
    // closing function.
    const HMODULE library = LoadLibraryW(kCellularLibrary);
    ::Close(library, sim);
    if (library)
        FreeLibrary(library);
}
