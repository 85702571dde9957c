#include "data/ContactsDatabase.h"

#include "data/PhoneNumber.h"
#include "platform/kernel/ProcessState.h"

namespace ContactsDatabase {

namespace {

std::pmr::unsynchronized_pool_resource g_nodePool;
ContactMap g_contacts(&g_nodePool);
size_t g_simContactCount = 0;
std::u16string g_imagesFolder;

platform::ProcessState::Holder g_contactsReset([] {
    Reset();
    g_imagesFolder.clear();
});

} // namespace

const ContactMap& Contacts()
{
    return g_contacts;
}

size_t SimContactCount()
{
    return g_simContactCount;
}

void Reset()
{
    g_simContactCount = 0;
    g_contacts.clear();
}

void SetDataFolder(std::u16string_view dataFolder)
{
    g_imagesFolder = std::u16string(dataFolder) + u"\\images";
}

const std::u16string& ImagesFolder()
{
    return g_imagesFolder;
}

ContactRecord* AddToMap(std::unique_ptr<ContactRecord> record)
{
    if (!record || g_contacts.contains(record->id))
        return nullptr;
    record->RebuildSearchKeys();
    ContactRecord* added = record.get();
    g_contacts.emplace(added->id, std::move(record));
    if (added->IsSim())
        ++g_simContactCount;
    return added;
}

std::unique_ptr<ContactRecord> RemoveFromMap(int32_t id)
{
    const auto found = g_contacts.find(id);
    if (found == g_contacts.end())
        return nullptr;
    std::unique_ptr<ContactRecord> record = std::move(found->second);
    g_contacts.erase(found);
    record->DeletePhotoFile();
    if (record->IsSim())
        --g_simContactCount;
    return record;
}

ContactRecord* FindByNumber(std::u16string_view number)
{
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    if (stripped.empty())
        return nullptr;
    ContactRecord* best = nullptr;
    int32_t bestScore = 0;
    bool byDefaultPhone = false;
    for (const auto& [id, contact] : g_contacts) {
        int32_t score = 0;
        const int index = PhoneNumber::ScoreContact(*contact, stripped, score);
        if (index == kNoPhoneIndex)
            continue;
        if (best && (score < bestScore || (score == bestScore && byDefaultPhone)))
            continue;
        bestScore = score;
        // SIM contacts come last in the map: one is taken only when no store
        // contact matched, and the first of them stays.
        if (contact->IsSim()) {
            if (!best)
                best = contact.get();
            continue;
        }
        best = contact.get();
        if (index == contact->defaultPhoneIndex)
            byDefaultPhone = true;
    }
    return best;
}

void RebuildSearchKeys()
{
    for (const auto& [id, contact] : g_contacts)
        contact->RebuildSearchKeys();
}

} // namespace ContactsDatabase
