#include "data/ContactsDatabase.h"

#include "data/ContactSearchTable.h"
#include "data/KeyLetters.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <atomic>

namespace ContactsDatabase {

namespace {

std::pmr::unsynchronized_pool_resource g_nodePool;
ContactMap g_contacts(&g_nodePool);
size_t g_simContactCount = 0;
std::u16string g_imagesFolder;
ContactSearchTable g_searchTable;
// The contacts thread marks it while it loads.
std::atomic<bool> g_searchTableStale = true;

platform::ProcessState::Holder g_contactsReset([] {
    Reset();
    g_imagesFolder.clear();
});

const ContactSearchTable& SearchTable()
{
    // The table knows the key letters' entries of the keys' characters.
    if (g_searchTableStale.exchange(false) ||
        g_searchTable.keyLettersStamp() != KeyLetters::Program().stamp())
        g_searchTable.Rebuild(g_contacts);
    return g_searchTable;
}

// The best caller of the contacts offered in map order; see FindByNumber.
class BestCaller {
public:
    explicit BestCaller(std::u16string_view stripped) : stripped_(stripped) {}

    void Offer(ContactRecord& contact)
    {
        int32_t score = 0;
        const int index = PhoneNumber::ScoreContact(contact, stripped_, score);
        if (index == kNoPhoneIndex)
            return;
        if (best_ && (score < bestScore_ || (score == bestScore_ && byDefaultPhone_)))
            return;
        bestScore_ = score;
        // SIM contacts come last in the map: one is taken only when no store
        // contact matched, and the first of them stays.
        if (contact.IsSim()) {
            if (!best_)
                best_ = &contact;
            return;
        }
        best_ = &contact;
        if (index == contact.defaultPhoneIndex)
            byDefaultPhone_ = true;
    }

    ContactRecord* best() const { return best_; }

private:
    std::u16string_view stripped_;
    ContactRecord* best_ = nullptr;
    int32_t bestScore_ = 0;
    bool byDefaultPhone_ = false;
};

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
    g_searchTableStale = true;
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
    g_searchTableStale = true;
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
    g_searchTableStale = true;
    return record;
}

ContactRecord* FindByNumber(std::u16string_view number)
{
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    if (stripped.empty())
        return nullptr;
    BestCaller caller(stripped);
    // Every phone that scores ends as the number does, in at least the match
    // length of characters, or all of them when the number is shorter.
    if (std::min<size_t>(stripped.size(), PhoneNumber::MatchLength()) < ContactSearchTable::kEndingLength) {
        for (const auto& [id, contact] : g_contacts)
            caller.Offer(*contact);
        return caller.best();
    }
    const ContactSearchTable& table = SearchTable();
    thread_local std::vector<uint32_t> rows;
    table.RowsEndingAs(stripped, rows);
    for (const uint32_t row : rows)
        caller.Offer(table.contact(row));
    return caller.best();
}

void RebuildSearchKeys()
{
    for (const auto& [id, contact] : g_contacts)
        contact->RebuildSearchKeys();
}

void SearchKeysChanged()
{
    g_searchTableStale = true;
}

void SearchByKeys(std::u16string_view typed, std::span<const KeySearch> fields, PhoneNumber::TypedAs typedAs,
                  const std::function<void(const KeyFound&)>& found)
{
    if (typed.empty())
        return;
    const ContactSearchTable& table = SearchTable();
    const size_t matchLength = PhoneNumber::MatchLength();
    const bool withKeys = typedAs == PhoneNumber::TypedAs::Keys;
    // The fields a row may match in, a bit each, marked field by field over
    // the masks, which lie next to each other; a search of more fields than
    // a mark has bits takes every row.
    thread_local std::vector<uint8_t> marks;
    marks.assign(table.size(), 0);
    constexpr size_t kMarkBits = 8;
    for (size_t field = 0; field < fields.size(); ++field) {
        const KeyNeeds needs(fields[field].mode, typedAs, typed);
        const uint8_t bit = field < kMarkBits ? uint8_t(1u << field) : uint8_t(0xFF);
        table.MarkCandidates(fields[field].key, needs, bit, marks);
    }
    for (size_t row = 0; row < table.size(); ++row) {
        if (marks[row] == 0)
            continue;
        for (size_t field = 0; field < fields.size(); ++field) {
            if (field < kMarkBits && (marks[row] & (1u << field)) == 0)
                continue;
            const KeySearch& search = fields[field];
            const std::u16string_view key = table.key(row, search.key);
            const bool inPhones = search.key == kPhonesKey && search.mode == PhoneNumber::SearchMode::Number;
            const std::optional<PhoneNumber::KeyMatch> match =
                inPhones ? table.FindInPhones(row, typed, matchLength)
                         : PhoneNumber::FindInKey(search.mode, typedAs, key, typed);
            if (!match)
                continue;
            const bool withText = search.mode == PhoneNumber::SearchMode::Number || withKeys;
            found({.contact = table.contact(row),
                   .field = field,
                   .start = match->start,
                   .end = match->end,
                   .matched = withText ? key.substr(match->start, typed.size()) : std::u16string_view()});
        }
    }
}

} // namespace ContactsDatabase
