/*
 * Keeps a map of companies in step with the contacts and stores each one's name, picture file name
 * and ring tone in a versioned file with a companion copy. Init fills the map from a file,
 * attaches the contacts as members, purges the empty companies and then raises the ready flag,
 * which Save and the company announcements wait for. From then on the contacts listener moves
 * members as contacts change. The members are bare pointers, so a contact must leave the sets
 * before it is destroyed.
 */
#include "data/CompanyDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/Log.h"
#include "app/ReplacedFile.h"
#include "data/CompanyListener.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "platform/kernel/ProcessState.h"

#include <atomic>
#include <vector>

namespace CompanyDatabase {

namespace {

constexpr DWORD kVersion = 1;

CompanyMap g_companies;
// Raised by the loading thread, read by the user-interface thread.
std::atomic<bool> g_ready = false;
std::u16string g_pictureFolder;
std::u16string g_file;
std::u16string g_companion;

platform::ProcessState::Holder g_companiesReset([] {
    Clear();
    g_pictureFolder.clear();
    g_file.clear();
    g_companion.clear();
});

// Keeps the members in step with the contacts' company texts.
class MembershipListener : public ContactsListener {
public:
    void OnContactAdded(ContactRecord& contact) override { AddContact(contact); }
    void OnContactChanged(ContactRecord& contact) override
    {
        RemoveContact(contact);
        AddContact(contact);
        // The purge waits until the contact is entered again. Its company may have been empty
        // between the two calls above, and purging then would delete the picture of a company
        // still in use.
        PurgeEmpty();
    }
    void OnContactDeleted(ContactRecord& contact) override
    {
        RemoveContact(contact);
        PurgeEmpty();
    }
};

MembershipListener g_membership;

void SetPaths(std::u16string_view dataFolder)
{
    const std::u16string folder(dataFolder);
    g_pictureFolder = folder + u"\\imagescomp";
    g_file = folder + u"\\qlcompdb.qdb";
    g_companion = folder + u"\\qlcompdbc.qdbc";
}

void ReadCompanies(FileReader& reader, ProgressTracker* progress)
{
    DWORD count = 0;
    reader.ReadU32(count);
    if (progress)
        progress->BeginStep(ProgressStep(count));
    try {
        for (DWORD i = 0; i < count; ++i) {
            auto company = std::make_unique<CompanyRecord>();
            std::u16string picture;
            reader.ReadString(company->name).ReadString(picture).ReadString(company->ringTone);
            company->pictureFileName = PictureFileName(std::move(picture));
            // The key is a copy, since the record itself moves into the map. When a file names a
            // company twice, the first entry stays and the later one is dropped.
            std::u16string name = company->name;
            g_companies.try_emplace(std::move(name), std::move(company));
            if (progress)
                progress->Advance();
        }
    } catch (...) {
        // An error midway still ends the step begun above; the companies read so far stay in the
        // map.
        if (progress)
            progress->EndStep();
        throw;
    }
    if (progress)
        progress->EndStep();
}

} // namespace

const CompanyMap& Companies()
{
    return g_companies;
}

bool IsReady()
{
    // Pairs with the release store in Init: a thread that sees true also sees the map as Init
    // filled it.
    return g_ready.load(std::memory_order_acquire);
}

const std::u16string& PictureFolder()
{
    return g_pictureFolder;
}

const std::u16string& FilePath()
{
    return g_file;
}

const std::u16string& CompanionPath()
{
    return g_companion;
}

bool Init(std::u16string_view dataFolder, ProgressTracker* progress)
{
    Clear();
    std::vector<std::u16string> tried;
    try {
        SetPaths(dataFolder);
        CreateFolderTree(g_pictureFolder, FolderCreation::WithParents);
        ProgressStepScope step(progress, ProgressStep(1));
        // The file, else the newest copy that reads whole; none at all is a
        // fresh start.
        bool read = true;
        for (const std::u16string& file : FileAndStandIns(g_file, g_companion)) {
            // A load that fails midway leaves its companies behind. If the main file breaks off
            // after 3 of 5, those 3 go before the companion is read.
            g_companies.clear();
            // Noted before the load, so that a file whose load throws is on the list as well.
            tried.push_back(file);
            read = Load(file, progress);
            if (read)
                break;
        }
        if (!read)
            throw FileReadError();
        // The file holds no members, so the contacts must be attached before the purge; otherwise
        // every company would look empty and go with its picture.
        RebuildFromContacts();
        PurgeEmpty();
        step.End();
        // Raised only here, so the companies added and purged above are not announced. Save does
        // nothing without the flag and so has to follow.
        g_ready.store(true, std::memory_order_release);
        Save();
        return true;
    } catch (...) {
        WriteLogWarning(u"Company: In error.");
        // Every copy failed: they go, so that the next start begins afresh
        // rather than failing on them again.
        for (const std::u16string& file : tried)
            DeleteFileForced(file);
        return false;
    }
}

void Clear()
{
    // The flag falls first, so that a later Save cannot write the emptied map over the file.
    g_ready = false;
    g_companies.clear();
}

bool Load(std::u16string_view path, ProgressTracker* progress)
{
    if (!FileExists(path))
        return true;
    FileReader reader(FileBuffering::Buffered);
    if (!reader.Open(path))
        return false;
    // Only FileReadError becomes false. Any other exception passes to the caller, and Init then
    // gives up instead of trying the next copy.
    try {
        DWORD version = 0;
        reader.ReadU32(version);
        // Another version is most often a damaged version word: the file
        // reads as damaged, so that a copy stands in, and keeps its pictures.
        if (version != kVersion)
            return false;
        ReadCompanies(reader, progress);
        return true;
    } catch (const FileReadError&) {
        return false;
    }
}

void Save()
{
    if (!IsReady())
        return;
    try {
        FileWriter writer(FileBuffering::Buffered);
        if (!writer.Open(g_file))
            return;
        // The order of version, count, name, picture and ring tone must match what Load and
        // ReadCompanies read.
        writer.WriteU32(kVersion);
        writer.WriteU32(DWORD(g_companies.size()));
        for (const auto& [name, company] : g_companies) {
            writer.WriteString(company->name);
            writer.WriteString(company->pictureFileName);
            writer.WriteString(company->ringTone);
        }
        // The companion is replaced only after the main file has closed without error, so a failed
        // save leaves the previous copy in place.
        if (!writer.Close()) {
            WriteLogWarning(u"Company: save error.");
            return;
        }
        if (FileExists(g_companion))
            DeleteFileForced(g_companion);
        CopyFileWithProgress(g_file, g_companion);
    } catch (...) {
        WriteLogWarning(u"Company: save error.");
    }
}

CompanyRecord* FindForContact(const ContactRecord& contact)
{
    const auto found = g_companies.find(contact.company.view());
    return found == g_companies.end() ? nullptr : found->second.get();
}

void AddContact(ContactRecord& contact)
{
    if (CompanyRecord* company = FindForContact(contact)) {
        company->members.insert(&contact);
        return;
    }
    if (contact.company.empty())
        return;
    auto company = std::make_unique<CompanyRecord>();
    company->name = contact.company.view();
    company->members.insert(&contact);
    // The record keeps its address when its owner moves into the map, so this pointer still serves
    // for the key and the announcement.
    CompanyRecord* added = company.get();
    g_companies.emplace(added->name, std::move(company));
    CompanyListener::NotifyAdded(*added);
}

// Goes through every company, because the contact's company text may already be the new one and no
// longer lead to the old company.
void RemoveContact(ContactRecord& contact)
{
    for (const auto& [name, company] : g_companies)
        company->members.erase(&contact);
}

void PurgeEmpty()
{
    // While the store's contacts are not known, a company without members
    // may be theirs.
    if (!ContactsDatabase::StoreRead())
        return;
    // Gathered first, since RemoveCompany erases from the map and would invalidate the iterator of
    // a loop running over it.
    std::vector<const CompanyRecord*> empty;
    for (const auto& [name, company] : g_companies) {
        if (company->members.empty())
            empty.push_back(company.get());
    }
    for (const CompanyRecord* company : empty) {
        // Holds the record until the listeners have been told; it is destroyed at the end of this
        // turn.
        const std::unique_ptr<CompanyRecord> removed = RemoveCompany(*company);
        if (removed)
            CompanyListener::NotifyDeleted(*removed);
    }
}

void RebuildFromContacts()
{
    for (const auto& [id, contact] : ContactsDatabase::Contacts())
        AddContact(*contact);
}

std::unique_ptr<CompanyRecord> RemoveCompany(const CompanyRecord& company)
{
    const auto found = g_companies.find(company.name);
    if (found == g_companies.end())
        return nullptr;
    // The argument may be the very record the map owns, so it is moved out before its entry is
    // erased.
    std::unique_ptr<CompanyRecord> removed = std::move(found->second);
    g_companies.erase(found);
    DeletePictureFile(g_pictureFolder, removed->pictureFileName);
    return removed;
}

} // namespace CompanyDatabase
