/*
 * Turns each call on the PIM store into a request on the channel, keeping item copies and change
 * sinks on this side. Record reads from a watched database feed the copies, and item lookups and
 * picture reads try them before asking the service. Calls that write or delete a record or item
 * forget its copy before the request goes out. Pushes come in through the handler from
 * PushHandler, which brings the copies up to date and then runs the sink registered for the watch.
 * Until that handler has been asked for, record reads leave no copies.
 */
#include "platform/device/remote/RemotePim.h"

#include "platform/base/errors.h"
#include "platform/device/wire/PimWire.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace pim_calls = wire::pim_calls;

namespace {

// The copies' watches have numbers of their own, apart from the object
// store's handles' (counted up from 1).
constexpr DWORD kCopiesWatch = 0x80000000;

} // namespace

DWORD RemotePim::Mount()
{
    return wire::Invoke<pim_calls::Mount>(channel_.get());
}

DWORD RemotePim::Databases(std::vector<PimDatabase>& databases)
{
    return wire::Invoke<pim_calls::Databases>(channel_.get(), databases);
}

DWORD RemotePim::OpenDatabase(CEOID database)
{
    return wire::Invoke<pim_calls::OpenDatabase>(channel_.get(), database);
}

DWORD RemotePim::Seek(CEOID database, CEOID current, DWORD mode, DWORD value, CEOID& found)
{
    return wire::Invoke<pim_calls::Seek>(channel_.get(), database, current, mode, value, found);
}

DWORD RemotePim::ReadRecord(CEOID oid, PimRead form, PimRecord& record)
{
    return wire::Invoke<pim_calls::ReadRecord>(channel_.get(), oid, form, record);
}

DWORD RemotePim::ReadRecords(CEOID database, CEOID after, DWORD limit, std::vector<PimRecordRead>& reads)
{
    // The watch has to be in place before the records are read: a change between the read and a
    // later watch would bring no push and leave an outdated copy.
    const bool kept = CopiesFollow(database);
    // Taken before the request, so that the number given to Keep dates from before the read and
    // not from after a push that came in meanwhile.
    const uint64_t changes = copies_->Changes(database);
    const DWORD status = wire::Invoke<pim_calls::ReadRecords>(channel_.get(), database, after, limit, reads);
    if (status == ERROR_SUCCESS && kept)
        copies_->Keep(database, changes, reads);
    return status;
}

// Own changes count towards every database, and are counted before their outcome is known. A
// higher number therefore means that something may have changed, not how much.
uint64_t RemotePim::Changes(CEOID database)
{
    return ownChanges_ + copies_->Changes(database);
}

bool RemotePim::CopiesFollow(CEOID database)
{
    // The watch number is the database's oid with the top bit set: 0x12 is watched as 0x80000012.
    // An oid that already has that bit would yield itself, so its items are not copied.
    if (!pushesTaken_ || database >= kCopiesWatch)
        return false;
    if (copies_->Watches(database))
        return true;
    // Its pushes are followed before any sink is called.
    const DWORD status = Watch(kCopiesWatch | database, database, [](const PimChange&) {});
    // Two reads may both find the database unwatched; the one whose number is already taken gets
    // ERROR_ALREADY_EXISTS, which counts as being watched.
    if (status != ERROR_SUCCESS && status != ERROR_ALREADY_EXISTS)
        return false;
    copies_->Watching(database);
    return true;
}

DWORD RemotePim::CreateDatabase(std::u16string_view name, DWORD type, CEOID& database)
{
    return wire::Invoke<pim_calls::CreateDatabase>(channel_.get(), name, type, database);
}

DWORD RemotePim::WriteRecord(CEOID database, CEOID& oid, const PimProperties& properties)
{
    // Both steps come before the request, so they hold even when the answer is lost. The oid must
    // be used here as the caller gave it, since the answer may replace it.
    ++ownChanges_;
    copies_->ForgetRecord(oid);
    return wire::Invoke<pim_calls::WriteRecord>(channel_.get(), database, oid, properties);
}

DWORD RemotePim::DeleteRecord(CEOID oid)
{
    ++ownChanges_;
    copies_->ForgetRecord(oid);
    return wire::Invoke<pim_calls::DeleteRecord>(channel_.get(), oid);
}

DWORD RemotePim::Watch(DWORD watch, CEOID database, PimChangeSink sink)
{
    {
        // The sink is listed before the service hears of the watch, so that a push sent right
        // after the watch begins finds it. A number in use keeps its first sink, and no request is
        // made.
        std::lock_guard guard(sinks_->mutex);
        if (!sinks_->sinks.emplace(watch, std::move(sink)).second)
            return ERROR_ALREADY_EXISTS;
    }
    // Sent without the mutex, which the push handler needs on the link's thread.
    const DWORD status = wire::Invoke<pim_calls::Watch>(channel_.get(), watch, database);
    if (status != ERROR_SUCCESS) {
        std::lock_guard guard(sinks_->mutex);
        sinks_->sinks.erase(watch);
    }
    return status;
}

// The sink goes whatever the service answers. As the handler holds the mutex while a sink runs,
// this waits for a running one, and the sink is not called once this has returned.
DWORD RemotePim::Unwatch(DWORD watch)
{
    const DWORD status = wire::Invoke<pim_calls::Unwatch>(channel_.get(), watch);
    std::lock_guard guard(sinks_->mutex);
    sinks_->sinks.erase(watch);
    return status;
}

DWORD RemotePim::FindItem(DWORD item, DWORD& itemType, CEOID& oid)
{
    if (const auto copy = copies_->Find(item)) {
        itemType = copy->itemType;
        oid = copy->oid;
        return ERROR_SUCCESS;
    }
    return wire::Invoke<pim_calls::FindItem>(channel_.get(), item, itemType, oid);
}

DWORD RemotePim::ItemSummary(DWORD item, PimItemSummary& summary)
{
    if (auto copy = copies_->Find(item)) {
        summary = std::move(*copy);
        return ERROR_SUCCESS;
    }
    return wire::Invoke<pim_calls::ItemSummary>(channel_.get(), item, summary);
}

DWORD RemotePim::ReadPictures(const std::vector<DWORD>& items, std::vector<PimPicture>& pictures)
{
    pictures.clear();
    // A held picture answers for the first item alone, so the result can be shorter than the list
    // asked for. The empty check comes first because front() needs an element.
    if (auto held = items.empty() ? std::nullopt : copies_->TakePicture(items.front())) {
        pictures.push_back(std::move(*held));
        return ERROR_SUCCESS;
    }
    std::vector<DWORD> asked = items;
    // Only a request for a single item, as a walk makes, is extended with items to read ahead.
    if (items.size() == 1)
        std::ranges::copy(copies_->ReadAhead(items.front(), kPimAnswerBytes), std::back_inserter(asked));
    const uint64_t changes = copies_->AllChanges();
    const DWORD status = wire::Invoke<pim_calls::ReadPictures>(channel_.get(), asked, pictures);
    // The pictures are taken to come in the order asked. With one item wanted and three added, an
    // answer of three pictures gives the first to the caller and the other two to the copies.
    if (status == ERROR_SUCCESS && pictures.size() > items.size()) {
        copies_->KeepPictures(changes, {std::make_move_iterator(pictures.begin() + ptrdiff_t(items.size())),
                                        std::make_move_iterator(pictures.end())});
        pictures.resize(items.size());
    }
    return status;
}

DWORD RemotePim::SaveItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties)
{
    ++ownChanges_;
    copies_->ForgetItem(item);
    return wire::Invoke<pim_calls::SaveItem>(channel_.get(), itemType, item, oid, properties);
}

DWORD RemotePim::DeleteItem(DWORD item)
{
    ++ownChanges_;
    copies_->ForgetItem(item);
    return wire::Invoke<pim_calls::DeleteItem>(channel_.get(), item);
}

DWORD RemotePim::RecordCount(CEOID database, DWORD& count)
{
    return wire::Invoke<pim_calls::RecordCount>(channel_.get(), database, count);
}

DWORD RemotePim::ItemCount(DWORD itemType, DWORD& count)
{
    return wire::Invoke<pim_calls::ItemCount>(channel_.get(), itemType, count);
}

DWORD RemotePim::Writes(std::vector<PimWrite>& writes)
{
    return wire::Invoke<pim_calls::Writes>(channel_.get(), writes);
}

DWORD RemotePim::AddCategory(std::u16string_view name, CEOID& oid)
{
    ++ownChanges_;
    return wire::Invoke<pim_calls::AddCategory>(channel_.get(), name, oid);
}

DWORD RemotePim::SetFault(PimFault fault, CEOID oid, bool failing)
{
    ++ownChanges_;
    return wire::Invoke<pim_calls::SetFault>(channel_.get(), fault, oid, failing);
}

DWORD RemotePim::SetTextLimit(DWORD characters)
{
    ++ownChanges_;
    return wire::Invoke<pim_calls::SetTextLimit>(channel_.get(), characters);
}

DWORD RemotePim::SetEditorAnswer(DWORD answer)
{
    return wire::Invoke<pim_calls::SetEditorAnswer>(channel_.get(), answer);
}

DWORD RemotePim::EditorAnswer(DWORD& answer)
{
    return wire::Invoke<pim_calls::EditorAnswer>(channel_.get(), answer);
}

std::function<void(wire::WireReader& push)> RemotePim::PushHandler()
{
    // From here on CopiesFollow may let reads leave copies, so the handler must really be given
    // the pushes: without them the copies would go stale.
    pushesTaken_ = true;
    return [sinks = sinks_, copies = copies_](wire::WireReader& push) {
        uint8_t kind = 0;
        uint32_t watch = 0;
        PimChange change;
        if (!push.U8(kind) || kind != uint8_t(wire::PimPush::Change) || !push.U32(watch) ||
            !wire::ReadPimChange(push, change) || !push.AtEnd())
            return;
        // The first push of a change forgets what it changed, before any
        // sink can tell someone who would ask about it.
        if (copies->Watches(change.parent))
            copies->Changed(change);
        // Held while the sink runs, so a sink must not call Watch or Unwatch on this object: the
        // mutex is not recursive.
        std::lock_guard guard(sinks->mutex);
        if (const auto found = sinks->sinks.find(watch); found != sinks->sinks.end() && found->second)
            found->second(change);
    };
}

} // namespace platform
