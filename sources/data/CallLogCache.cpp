/*
 * Loads the call list from the cache file and saves it back. The file holds a version, a count and
 * then the calls, and reader and writer must agree on the order of the fields. Loading falls back
 * to a whole copy left beside the cache when the cache itself is missing, cut short or of another
 * version. Calls go in through AddCall, so the list's order and cap hold for them too.
 */
#include "data/CallLogDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "app/ReplacedFile.h"

#include <memory>
#include <vector>

namespace CallLogDatabase {

namespace {

// A changed file layout needs a new number, or files in the old layout would be read as if they
// had the new one.
constexpr DWORD kCacheVersion = 1;

// A kind the program does not know counts as outgoing, as the platform's
// flags do.
CallKind KindFromCache(DWORD kind)
{
    return kind <= DWORD(CallKind::Outgoing) ? CallKind(kind) : CallKind::Outgoing;
}

// What a calls cache gave: its calls up to where it ends.
struct CacheRead {
    bool opened = false;
    DWORD version = 0;
    // Set only after the last counted call was read; another version or an exception leaves it
    // false.
    bool whole = false;
    std::vector<std::unique_ptr<CallLogEntry>> calls;
};

CacheRead ReadCacheFile(const std::u16string& path)
{
    CacheRead read;
    FileReader reader(FileBuffering::Buffered);
    read.opened = reader.Open(path);
    if (!read.opened)
        return read;
    try {
        reader.ReadU32(read.version);
        if (read.version != kCacheVersion)
            return read;
        DWORD count = 0;
        reader.ReadU32(count);
        for (DWORD i = 0; i < count; ++i) {
            auto entry = std::make_unique<CallLogEntry>();
            DWORD kind = 0;
            reader.ReadU32(kind);
            entry->Kind = KindFromCache(kind);
            reader.ReadString(entry->Number).ReadString(entry->Name).ReadString(entry->Extra);
            reader.ReadFileTime(entry->StartTime).ReadFileTime(entry->EndTime);
            read.calls.push_back(std::move(entry));
        }
        read.whole = true;
    } catch (...) {
    }
    return read;
}

} // namespace

bool LoadCache()
{
    const std::u16string& path = CachePath();
    if (path.empty())
        return false;
    CacheRead read;
    if (FileExists(path))
        read = ReadCacheFile(path);
    const bool mainOtherVersion = read.opened && read.version != kCacheVersion;
    // A save stopped before its new file replaced the cache left that file
    // whole beside it.
    if (!read.whole) {
        for (const std::u16string& copy : StandInCopies(path, {})) {
            CacheRead standIn = ReadCacheFile(copy);
            if (standIn.whole) {
                read = std::move(standIn);
                break;
            }
        }
    }
    // What was read before the cut stays listed.
    if (read.opened && read.version == kCacheVersion && !read.whole)
        WriteLogWarning(u"CL::ICL");
    // The record id is not in the file; AddCall can set it again when the same call is added with
    // the duplicate check on.
    for (std::unique_ptr<CallLogEntry>& entry : read.calls)
        AddCall(std::move(entry), DuplicateCheck::Off);
    if (mainOtherVersion)
        DeleteFileForced(path);
    // A valid cache without calls gives false, just as a missing one does.
    return !Calls().empty();
}

bool SaveCache()
{
    try {
        // Before loading has finished the list may be partial, and saving it would overwrite the
        // fuller cache.
        if (!IsLoaded() || CachePath().empty())
            return false;
        FileWriter writer(FileBuffering::Buffered);
        bool written = writer.Open(CachePath()) && writer.WriteU32(kCacheVersion) &&
                       writer.WriteU32(DWORD(Calls().size()));
        // The list runs newest first, so walking it backwards writes the oldest call first; the
        // first failed write ends the loop.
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
