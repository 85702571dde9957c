/*
 * Answers requests for the device's shared volume. Most calls are bound straight to the volume,
 * which is not told who asks; watches pass through this class, because a change has to find its
 * way back to the process that asked for it. The watch table translates between the process's own
 * watch id and the number the volume knows, both on Unwatch and when a process leaves.
 */
#include "platform/device/service/PimServer.h"

#include "platform/base/errors.h"
#include "platform/device/wire/PimWire.h"

namespace platform {

PimServer::PimServer(const std::filesystem::path& volume, PushFunction push)
    : volume_(volume), push_(std::move(push))
{
    namespace calls = wire::pim_calls;
    calls_.On<calls::Mount>(&volume_, &LocalPim::Mount);
    calls_.On<calls::Databases>(&volume_, &LocalPim::Databases);
    calls_.On<calls::OpenDatabase>(&volume_, &LocalPim::OpenDatabase);
    calls_.On<calls::Seek>(&volume_, &LocalPim::Seek);
    calls_.On<calls::ReadRecord>(&volume_, &LocalPim::ReadRecord);
    calls_.On<calls::RecordCount>(&volume_, &LocalPim::RecordCount);
    calls_.On<calls::ReadRecords>(&volume_, &LocalPim::ReadRecords);
    calls_.On<calls::CreateDatabase>(&volume_, &LocalPim::CreateDatabase);
    calls_.On<calls::WriteRecord>(&volume_, &LocalPim::WriteRecord);
    calls_.On<calls::DeleteRecord>(&volume_, &LocalPim::DeleteRecord);
    calls_.On<calls::Watch>(this, &PimServer::Watch);
    calls_.On<calls::Unwatch>(this, &PimServer::Unwatch);
    calls_.On<calls::FindItem>(&volume_, &LocalPim::FindItem);
    calls_.On<calls::ItemSummary>(&volume_, &LocalPim::ItemSummary);
    calls_.On<calls::ReadPictures>(&volume_, &LocalPim::ReadPictures);
    calls_.On<calls::SaveItem>(&volume_, &LocalPim::SaveItem);
    calls_.On<calls::DeleteItem>(&volume_, &LocalPim::DeleteItem);
    calls_.On<calls::ItemCount>(&volume_, &LocalPim::ItemCount);
    calls_.On<calls::Writes>(&volume_, &LocalPim::Writes);
    calls_.On<calls::SetFault>(&volume_, &LocalPim::SetFault);
    calls_.On<calls::SetTextLimit>(&volume_, &LocalPim::SetTextLimit);
    calls_.On<calls::SetEditorAnswer>(&volume_, &LocalPim::SetEditorAnswer);
    calls_.On<calls::EditorAnswer>(&volume_, &LocalPim::EditorAnswer);
    calls_.On<calls::AddCategory>(&volume_, &LocalPim::AddCategory);
}

std::vector<uint8_t> PimServer::Answer(DWORD caller, wire::WireReader& request)
{
    return calls_.Answer(caller, request);
}

DWORD PimServer::Watch(DWORD caller, DWORD watch, CEOID database)
{
    // The volume watches under the server's number, but the push carries the process's own id. If
    // process 7 names its watch 3 and the table assigns 12, the volume knows 12 and process 7 is
    // told of a change to 3.
    return watches_.Add(caller, watch, [&](DWORD number) {
        // The callback outlives this call, so it holds copies of the push function and both ids,
        // not references.
        return volume_.Watch(number, database, [push = push_, caller, watch](const PimChange& change) {
            push(caller, wire::PimChangePush(watch, change));
        });
    });
}

DWORD PimServer::Unwatch(DWORD caller, DWORD watch)
{
    const auto number = watches_.Remove(caller, watch);
    // An id the caller does not hold stops here, so a process cannot end another's watch.
    return number ? volume_.Unwatch(*number) : ERROR_FILE_NOT_FOUND;
}

void PimServer::ProcessLeft(DWORD processId)
{
    for (const DWORD number : watches_.RemoveProcess(processId))
        volume_.Unwatch(number);
}

} // namespace platform
