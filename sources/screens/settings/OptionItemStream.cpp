// The option stream of a tree: the version, the count of stored items, then
// one record per stored item (its end position, id and kind, then its value).
#include "screens/settings/OptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "screens/settings/OptionStreamFields.h"

#include <new>

namespace {

// End position, id and kind: no record is shorter.
constexpr uint64_t kRecordHeaderSize = 12;

} // namespace

bool OptionItem::WriteOptions(FileWriter& writer)
{
    try {
        std::vector<OptionItem*> items;
        CollectStored(items);
        bool written = writer.WriteU32(kOptionStreamVersion) && writer.WriteU32(DWORD(items.size()));
        for (size_t i = 0; written && i < items.size(); ++i) {
            const OptionItem& item = *items[i];
            // The end is known only once the value is written: a placeholder
            // first, filled in by seeking back.
            const DWORD start = writer.Position();
            written = writer.WriteU32(0) && writer.WriteU32(DWORD(item.id_)) &&
                      writer.WriteU32(DWORD(item.kind_)) && item.WriteValue(writer);
            const DWORD end = writer.Position();
            written = written && writer.Seek(start) && writer.WriteU32(end) && writer.Seek(end);
        }
        if (!written)
            WriteLogWarning(u"OI:WO");
        return written;
    } catch (const std::bad_alloc&) {
        WriteLogWarning(u"OI:WO");
        return false;
    }
}

bool OptionItem::ReadOptions(FileReader& reader)
{
    try {
        DWORD version = 0;
        DWORD count = 0;
        if (!ReadOptionU32(reader, version) || version != kOptionStreamVersion) {
            WriteLogWarning(u"OI:RO: version %u", version);
            return false;
        }
        if (!ReadOptionU32(reader, count) || count > reader.BytesLeft() / kRecordHeaderSize) {
            WriteLogWarning(u"OI:RO: count %u", count);
            return false;
        }
        const uint64_t fileEnd = uint64_t(reader.Position()) + reader.BytesLeft();
        for (DWORD i = 0; i < count; ++i) {
            if (!ReadRecord(reader, fileEnd)) {
                WriteLogWarning(u"OI:RO: record %u", i);
                return false;
            }
        }
        return true;
    } catch (...) {
        WriteLogWarning(u"OI:RO");
        return false;
    }
}

bool OptionItem::ReadRecord(FileReader& reader, uint64_t fileEnd)
{
    const uint64_t start = reader.Position();
    DWORD end = 0;
    DWORD id = 0;
    if (!ReadOptionU32(reader, end) || !ReadOptionU32(reader, id))
        return false;
    if (end < start + kRecordHeaderSize || end > fileEnd)
        return false;
    OptionItem* item = FindById(int32_t(id));
    // Options this tree does not have are skipped: files of other builds of
    // the tree stay usable.
    if (!item)
        return reader.Seek(end);
    DWORD kind = 0;
    if (!ReadOptionU32(reader, kind) || kind != DWORD(item->kind_))
        return false;
    return item->ReadValue(reader) && reader.Position() == end;
}
