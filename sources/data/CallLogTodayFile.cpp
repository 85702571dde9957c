/*
 * Writes and reads the short list of recent calls kept for the Today item. ChooseRecentCalls walks
 * the history from the newest call and turns the chosen ones into records that need no history or
 * contacts to be shown. The file holds a version, a count and then six fields for each record.
 * WriteTodayFile and ReadRecords must agree on the order of these fields, as nothing in the file
 * names them.
 */
#include "data/CallLogDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"

#include <algorithm>

namespace CallLogDatabase {

namespace {

// Must change whenever the fields or their order change; otherwise ReadTodayFile would take an old
// file for a current one and misread it.
constexpr DWORD kTodayFileVersion = 2;
constexpr char16_t kTodayFileName[] = u"\\qltcaldb.qdb";
// Limits the writing and the reading alike.
constexpr size_t kMaxRecentCalls = 30;

std::u16string TodayFilePath(std::u16string_view folder)
{
    return std::u16string(folder) + kTodayFileName;
}

// The newest call of each number and of each contact, newest first.
std::vector<RecentCallRecord> ChooseRecentCalls()
{
    // The two lists run in parallel: contacts[i] belongs to chosen[i] and is null for a number
    // without a contact.
    std::vector<const CallLogEntry*> chosen;
    std::vector<const ContactRecord*> contacts;
    for (const auto& entry : Calls()) {
        if (chosen.size() >= kMaxRecentCalls)
            break;
        // Needed beside the contact test below, which cannot catch a repeated number that has no
        // contact. Take calls from A (contact X), B (no contact), A again and C (also contact X):
        // A and B are chosen, the second A falls here and C falls at the contact test.
        if (std::ranges::any_of(chosen, [&](const CallLogEntry* taken) {
                return PhoneNumber::Equal(taken->Number, entry->Number);
            }))
            continue;
        const ContactRecord* contact = ContactsDatabase::FindByNumber(entry->Number);
        // The null test matters because nulls are stored in the list too: without it, only one
        // number without a contact would ever be chosen.
        if (contact && std::ranges::find(contacts, contact) != contacts.end())
            continue;
        chosen.push_back(entry.get());
        contacts.push_back(contact);
    }
    std::vector<RecentCallRecord> records;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const CallLogEntry& call = *chosen[i];
        const ContactRecord* contact = contacts[i];
        RecentCallRecord& record = records.emplace_back();
        record.kind = DWORD(call.Kind);
        record.number = call.Number;
        // Without a contact the formatted number is the text, and the name, contact id and photo
        // keep their defaults.
        if (!contact) {
            record.displayText = PhoneNumber::Format(call.Number, PhoneNumber::FormatMode::Whole);
            continue;
        }
        record.displayText = contact->lastName.str();
        record.firstName = contact->NameOrPlaceholder();
        // A contact on the SIM is written with id 0 in place of its own.
        record.contactId = contact->IsSim() ? 0 : DWORD(contact->id);
        record.photoPath = contact->PhotoPath();
    }
    return records;
}

void ReadRecords(FileReader& reader, std::vector<RecentCallRecord>& calls)
{
    DWORD count = 0;
    reader.ReadU32(count);
    // The count comes from the file, so it is capped here: a damaged count cannot ask for more
    // than 30 records.
    for (DWORD i = 0; i < count && i < kMaxRecentCalls; ++i) {
        RecentCallRecord record;
        reader.ReadU32(record.kind).ReadString(record.number).ReadString(record.displayText);
        reader.ReadString(record.firstName).ReadU32(record.contactId).ReadString(record.photoPath);
        // Added only after all six fields were read, so a read that throws halfway leaves no
        // partial record in the list.
        calls.push_back(std::move(record));
    }
}

} // namespace

bool WriteTodayFile(std::u16string_view folder)
{
    try {
        // The loading thread fills the history and the contacts meanwhile.
        if (IsLoading())
            return false;
        const std::vector<RecentCallRecord> records = ChooseRecentCalls();
        FileWriter writer(FileBuffering::Buffered);
        // From the first failure on, the && chains skip every further write, and Close is reached
        // only when all of them succeeded.
        bool written = writer.Open(TodayFilePath(folder)) && writer.WriteU32(kTodayFileVersion) &&
                       writer.WriteU32(DWORD(records.size()));
        for (const RecentCallRecord& record : records) {
            written = written && writer.WriteU32(record.kind) && writer.WriteString(record.number) &&
                      writer.WriteString(record.displayText) && writer.WriteString(record.firstName) &&
                      writer.WriteU32(record.contactId) && writer.WriteString(record.photoPath);
        }
        return written && writer.Close();
    } catch (...) {
        WriteLogWarning(u"CL::TF");
        return false;
    }
}

bool ReadTodayFile(std::u16string_view folder, std::vector<RecentCallRecord>& calls)
{
    calls.clear();
    const std::u16string path = TodayFilePath(folder);
    DWORD version = 0;
    {
        // The inner block destroys the reader before the file may have to be deleted below.
        FileReader reader(FileBuffering::Buffered);
        if (!FileExists(path) || !reader.Open(path))
            return false;
        try {
            reader.ReadU32(version);
            if (version == kTodayFileVersion)
                ReadRecords(reader, calls);
        } catch (...) {
            // A cut file shows the calls before the cut.
            WriteLogWarning(u"CL::RTF");
        }
    }
    // Also reached after a cut among the records: the version was read by then, so the calls
    // before the cut are returned with true.
    if (version == kTodayFileVersion)
        return true;
    DeleteFileForced(path);
    calls.clear();
    return false;
}

} // namespace CallLogDatabase
