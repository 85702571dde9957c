#include "data/CallLogDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"

namespace CallLogDatabase {

namespace {

constexpr DWORD kCacheVersion = 1;

// A kind the program does not know counts as outgoing, as the platform's
// flags do.
CallKind KindFromCache(DWORD kind)
{
    return kind <= DWORD(CallKind::Outgoing) ? CallKind(kind) : CallKind::Outgoing;
}

void ReadCalls(FileReader& reader)
{
    DWORD count = 0;
    reader.ReadU32(count);
    for (DWORD i = 0; i < count; ++i) {
        auto entry = std::make_unique<CallLogEntry>();
        DWORD kind = 0;
        reader.ReadU32(kind);
        entry->Kind = KindFromCache(kind);
        reader.ReadString(entry->Number).ReadString(entry->Name).ReadString(entry->Extra);
        reader.ReadFileTime(entry->StartTime).ReadFileTime(entry->EndTime);
        AddCall(std::move(entry), DuplicateCheck::Off);
    }
}

} // namespace

bool LoadCache()
{
    const std::u16string& path = CachePath();
    if (path.empty() || !FileExists(path))
        return false;
    DWORD version = 0;
    {
        FileReader reader(FileBuffering::Buffered);
        if (!reader.Open(path))
            return false;
        try {
            reader.ReadU32(version);
            if (version == kCacheVersion)
                ReadCalls(reader);
        } catch (...) {
            // What was read before the cut stays listed.
            WriteLogWarning(u"CL::ICL");
        }
    }
    if (version != kCacheVersion)
        DeleteFileForced(path);
    return !Calls().empty();
}

bool SaveCache()
{
    try {
        if (!IsLoaded() || CachePath().empty())
            return false;
        FileWriter writer(FileBuffering::Buffered);
        bool written = writer.Open(CachePath()) && writer.WriteU32(kCacheVersion) &&
                       writer.WriteU32(DWORD(Calls().size()));
        for (auto it = Calls().rbegin(); written && it != Calls().rend(); ++it) {
            const CallLogEntry& entry = **it;
            written = writer.WriteU32(DWORD(entry.Kind)) && writer.WriteString(entry.Number) &&
                      writer.WriteString(entry.Name) && writer.WriteString(entry.Extra) &&
                      writer.WriteFileTime(entry.StartTime) && writer.WriteFileTime(entry.EndTime);
        }
        return written && writer.Close();
    } catch (...) {
        WriteLogWarning(u"CL::ECL");
        return false;
    }
}

} // namespace CallLogDatabase
