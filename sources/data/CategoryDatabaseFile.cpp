/*
 * Reads and writes the categories file, which adds to the store's categories the picture and sound
 * of each. The file is a version word, a count, one entry of id, picture and sound for each
 * platform category, then the entries of the built-ins. Load hands entries to records the map
 * already holds, so the store must be read first; Save writes version 6 from the map and renews
 * the companion once the file is closed whole.
 */
#include "data/CategoryDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "data/ContactsDatabase.h"

namespace CategoryDatabase {

namespace {

constexpr DWORD kWrittenVersion = 6;
constexpr DWORD kOldestVersion = 4;
constexpr DWORD kBuiltInsSince6 = 4;
constexpr DWORD kBuiltInsBefore6 = 2;
// Version 4 has 8 bytes before its count that nothing uses.
constexpr size_t kVersion4Skipped = 8;

struct Entry {
    DWORD id = 0;
    std::u16string picture;
    std::u16string sound;
};

Entry ReadEntry(FileReader& reader)
{
    Entry entry;
    reader.ReadU32(entry.id);
    std::u16string picture;
    reader.ReadString(picture).ReadString(entry.sound);
    entry.picture = PictureFileName(std::move(picture));
    return entry;
}

void ReadEntries(FileReader& reader, DWORD version, ProgressTracker* progress)
{
    DWORD count = 0;
    reader.ReadU32(count);
    if (progress)
        progress->BeginStep(ProgressStep(count));
    for (DWORD i = 0; i < count; ++i) {
        Entry entry = ReadEntry(reader);
        const auto known = Categories().find(entry.id);
        if (known != Categories().end()) {
            known->second->picture = std::move(entry.picture);
            // With 5 and 7 in a version 6 file and only 7 in the map, 7 gets its picture and
            // sound, and the picture of 5 is deleted. When the store was not read, a missing id
            // proves nothing, so the picture stays.
            known->second->sound = std::move(entry.sound);
        } else if (version != kOldestVersion && ContactsDatabase::StoreRead()) {
            // The category was deleted on the phone meanwhile.
            DeletePictureFile(PictureFolder(), entry.picture);
        }
        if (progress)
            progress->Advance();
    }
}

void ReadBuiltIns(FileReader& reader, DWORD version)
{
    // Versions 4 and 5 end with the first two built-ins, version 6 with all four.
    const DWORD count = version == kWrittenVersion ? kBuiltInsSince6 : kBuiltInsBefore6;
    for (DWORD which = 0; which < count; ++which) {
        Entry entry = ReadEntry(reader);
        CategoryRecord& builtIn = BuiltInRecord(BuiltIn(which));
        if (version != kOldestVersion)
            builtIn.id = entry.id;
        builtIn.picture = std::move(entry.picture);
        builtIn.sound = std::move(entry.sound);
    }
    if (version == kWrittenVersion) {
        CategoryRecord& second = BuiltInRecord(BuiltIn::Second);
        DeletePictureFile(PictureFolder(), second.picture);
        second.picture.clear();
        second.sound.clear();
    }
}

void WriteEntry(FileWriter& writer, const CategoryRecord& category)
{
    writer.WriteU32(category.id);
    writer.WriteString(category.picture);
    writer.WriteString(category.sound);
}

} // namespace

bool Load(std::u16string_view path, ProgressTracker* progress)
{
    if (!FileExists(path)) {
        RaiseNoFile();
        return true;
    }
    FileReader reader(FileBuffering::Buffered);
    if (!reader.Open(path))
        return false;
    try {
        DWORD version = 0;
        reader.ReadU32(version);
        // Another version is most often a damaged version word: the file
        // reads as damaged, so that a copy stands in, and keeps its pictures.
        if (version < kOldestVersion || version > kWrittenVersion)
            return false;
        // The version word ends at byte 4, so in version 4 the count is read at byte 12.
        if (version == kOldestVersion && !reader.Seek(reader.Position() + kVersion4Skipped))
            throw FileReadError();
        ProgressTracker* reported = version == kWrittenVersion ? progress : nullptr;
        try {
            ReadEntries(reader, version, reported);
            ReadBuiltIns(reader, version);
        } catch (...) {
            if (reported)
                reported->EndStep();
            throw;
        }
        if (reported)
            reported->EndStep();
        return true;
    } catch (const FileReadError&) {
        return false;
    }
}

void Save()
{
    // Without the store, the categories it holds are not known: the file
    // keeps them as it has them.
    if (!IsReady() || !ContactsDatabase::StoreRead())
        return;
    try {
        FileWriter writer(FileBuffering::Buffered);
        if (!writer.Open(FilePath()))
            return;
        writer.WriteU32(kWrittenVersion);
        // The first two built-ins are in the map whenever the module is ready, so the subtraction
        // cannot wrap: with three platform categories the map holds 5 and 3 is written.
        writer.WriteU32(DWORD(Categories().size() - 2));
        for (const auto& [key, category] : Categories()) {
            if (key != kFirstBuiltInKey && key != kSecondBuiltInKey)
                WriteEntry(writer, *category);
        }
        // ReadBuiltIns takes these by position, so their order must stay that of BuiltIn.
        for (const BuiltIn which : {BuiltIn::First, BuiltIn::Second, BuiltIn::Third, BuiltIn::Fourth})
            WriteEntry(writer, BuiltInRecord(which));
        // Until the close succeeds the companion is left alone, so that a failed save does not
        // cost the copy an earlier one made.
        if (!writer.Close()) {
            WriteLogWarning(u"Category: save error.");
            return;
        }
        if (FileExists(CompanionPath()))
            DeleteFileForced(CompanionPath());
        CopyFileWithProgress(FilePath(), CompanionPath());
    } catch (...) {
        WriteLogWarning(u"Category: save error.");
    }
}

} // namespace CategoryDatabase
