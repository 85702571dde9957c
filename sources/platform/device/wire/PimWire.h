// The \pim.vol service's calls and pushes: one call per PimService function.
// A watch's changes are pushed to the process that watches, named by the
// process's own watch number, which it chose before watching so that a
// change pushed before the answer finds its window.
#pragma once

#include "platform/device/PimService.h"
#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

// Numbers the calls on PIM databases, records and items, and gives each a typed signature in
// pim_calls. The signatures are taken from PimService by decltype and follow it, except for Watch,
// which spells out its own, a watch number and a database, and must be kept in step by hand.
// Structs cross the wire through the Write and Read pairs, bound to their types at the end. Pushes
// are numbered apart from the calls, in PimPush.
enum class PimCall : uint8_t {
    Mount = 1,
    Databases,
    OpenDatabase,
    Seek,
    ReadRecord,
    CreateDatabase,
    WriteRecord,
    DeleteRecord,
    Watch,
    Unwatch,
    FindItem,
    SaveItem,
    DeleteItem,
    ItemCount,
    Writes,
    SetFault,
    SetTextLimit,
    SetEditorAnswer,
    EditorAnswer,
    AddCategory,
    RecordCount,
    ReadRecords,
    ItemSummary,
    // Counting from Mount = 1 makes this 24. Add new calls below it: one put after Seek, say,
    // would move ReadRecord from 5 to 6 and shift the rest as well.
    ReadPictures,
};

// Numbered independently of PimCall, so 1 is Mount in a request but Change in a push. A number
// means something only once the kind of message is known.
enum class PimPush : uint8_t {
    // u32 watch, the change.
    Change = 1,
};

void WritePimProperty(WireWriter& writer, const PimProperty& property);
// The readers here store each field as it arrives, so after false the target may mix new fields
// with old ones.
bool ReadPimProperty(WireReader& reader, PimProperty& property);
void WritePimDatabase(WireWriter& writer, const PimDatabase& database);
bool ReadPimDatabase(WireReader& reader, PimDatabase& database);
// This pair is also used inside the PimRecordRead pair, so a field added to a record changes that
// layout too.
void WritePimRecord(WireWriter& writer, const PimRecord& record);
bool ReadPimRecord(WireReader& reader, PimRecord& record);
void WritePimItemSummary(WireWriter& writer, const PimItemSummary& summary);
bool ReadPimItemSummary(WireReader& reader, PimItemSummary& summary);
// Carries a record and a summary in full, each read by its own reader, so it fails if either of
// them fails.
void WritePimRecordRead(WireWriter& writer, const PimRecordRead& read);
bool ReadPimRecordRead(WireReader& reader, PimRecordRead& read);
// Each picture has its own status beside its bytes, so the outcome can be told per item.
void WritePimPicture(WireWriter& writer, const PimPicture& picture);
bool ReadPimPicture(WireReader& reader, PimPicture& picture);
void WritePimChange(WireWriter& writer, const PimChange& change);
bool ReadPimChange(WireReader& reader, PimChange& change);
void WritePimWrite(WireWriter& writer, const PimWrite& write);
bool ReadPimWrite(WireReader& reader, PimWrite& write);
// A whole Change push, the service's byte first.
std::vector<uint8_t> PimChangePush(DWORD watch, const PimChange& change);

// One type per call, for Invoke and CallTable. Only a process watches: a tool
// has no window to be told.
namespace pim_calls {
using Mount = StatusCall<PimCall::Mount, decltype(&PimService::Mount)>;
using Databases = StatusCall<PimCall::Databases, decltype(&PimService::Databases)>;
using OpenDatabase = StatusCall<PimCall::OpenDatabase, decltype(&PimService::OpenDatabase)>;
using Seek = StatusCall<PimCall::Seek, decltype(&PimService::Seek)>;
using ReadRecord = StatusCall<PimCall::ReadRecord, decltype(&PimService::ReadRecord)>;
using CreateDatabase = StatusCall<PimCall::CreateDatabase, decltype(&PimService::CreateDatabase)>;
using WriteRecord = StatusCall<PimCall::WriteRecord, decltype(&PimService::WriteRecord)>;
using DeleteRecord = StatusCall<PimCall::DeleteRecord, decltype(&PimService::DeleteRecord)>;
using Watch = StatusCall<PimCall::Watch, Status(DWORD watch, CEOID database)>;
using Unwatch = StatusCall<PimCall::Unwatch, decltype(&PimService::Unwatch)>;
using FindItem = StatusCall<PimCall::FindItem, decltype(&PimService::FindItem)>;
using SaveItem = StatusCall<PimCall::SaveItem, decltype(&PimService::SaveItem)>;
using DeleteItem = StatusCall<PimCall::DeleteItem, decltype(&PimService::DeleteItem)>;
using ItemCount = StatusCall<PimCall::ItemCount, decltype(&PimService::ItemCount)>;
using Writes = StatusCall<PimCall::Writes, decltype(&PimService::Writes)>;
using SetFault = StatusCall<PimCall::SetFault, decltype(&PimService::SetFault)>;
using SetTextLimit = StatusCall<PimCall::SetTextLimit, decltype(&PimService::SetTextLimit)>;
using SetEditorAnswer = StatusCall<PimCall::SetEditorAnswer, decltype(&PimService::SetEditorAnswer)>;
using EditorAnswer = StatusCall<PimCall::EditorAnswer, decltype(&PimService::EditorAnswer)>;
using AddCategory = StatusCall<PimCall::AddCategory, decltype(&PimService::AddCategory)>;
using RecordCount = StatusCall<PimCall::RecordCount, decltype(&PimService::RecordCount)>;
using ReadRecords = StatusCall<PimCall::ReadRecords, decltype(&PimService::ReadRecords)>;
using ItemSummary = StatusCall<PimCall::ItemSummary, decltype(&PimService::ItemSummary)>;
using ReadPictures = StatusCall<PimCall::ReadPictures, decltype(&PimService::ReadPictures)>;
} // namespace pim_calls

} // namespace platform::wire

// A struct's codec is found through its binding here, so a new struct in a call's signature needs
// a line as well as a pair.
TOLVAR_WIRE_VALUE(platform::PimProperty, WritePimProperty, ReadPimProperty)
TOLVAR_WIRE_VALUE(platform::PimDatabase, WritePimDatabase, ReadPimDatabase)
TOLVAR_WIRE_VALUE(platform::PimRecord, WritePimRecord, ReadPimRecord)
TOLVAR_WIRE_VALUE(platform::PimItemSummary, WritePimItemSummary, ReadPimItemSummary)
TOLVAR_WIRE_VALUE(platform::PimRecordRead, WritePimRecordRead, ReadPimRecordRead)
TOLVAR_WIRE_VALUE(platform::PimPicture, WritePimPicture, ReadPimPicture)
TOLVAR_WIRE_VALUE(platform::PimChange, WritePimChange, ReadPimChange)
TOLVAR_WIRE_VALUE(platform::PimWrite, WritePimWrite, ReadPimWrite)
