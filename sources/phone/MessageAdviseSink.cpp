/*
 * Turns the messaging notifications of one store into updates of its map of SMS records and into
 * calls to the listeners. OnNotify sorts each notification by object type: a message is loaded
 * afresh and compared with the tracked record under the store's lock, and a change is stored and
 * announced; a folder only leads to a call without arguments, chosen by which folder it is. The
 * sink counts its references and deletes itself at zero, while the MessageStore it refers to must
 * stay alive as long as notifications arrive.
 */
#include "phone/MessageAdviseSink.h"

#include "phone/MessageStore.h"
#include "phone/MessageStoreListener.h"
#include "phone/MessageWriter.h"

#include <span>

namespace {

std::vector<uint8_t> Bytes(ULONG size, const ENTRYID* id)
{
    // A null id gives an empty key, whatever size says.
    if (!id)
        return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(id);
    return {bytes, bytes + size};
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return FileTimeToU64(a) == FileTimeToU64(b);
}

// Copies what changed of fresh into tracked; true when anything did.
bool Update(MessageRecord& tracked, const MessageRecord& fresh, const SPropTagArray* changed)
{
    bool any = false;
    if (tracked.recipients != fresh.recipients) {
        tracked.recipients = fresh.recipients;
        any = true;
    }
    // Recipients are compared at each call, tag or no tag; the other fields count only when the
    // notification names them, so without a tag list the work ends here.
    if (!changed)
        return any;
    const ULONG* tag = changed->aulPropTag;
    for (ULONG index = 0; index < changed->cValues; ++index, ++tag) {
        if (*tag == PR_SUBJECT_W && tracked.subject != fresh.subject) {
            tracked.subject = fresh.subject;
            any = true;
        } else if (*tag == PR_MESSAGE_DELIVERY_TIME && !SameTime(tracked.time, fresh.time)) {
            tracked.time = fresh.time;
            any = true;
        } else if (*tag == PR_MESSAGE_FLAGS && tracked.flags != fresh.flags) {
            tracked.flags = fresh.flags;
            any = true;
        }
    }
    return any;
}

} // namespace

// Both pointers start as null, so a store that was never opened goes without a call.
MessageStore::~MessageStore()
{
    if (sink)
        sink->Release();
    if (store)
        store->Release();
}

HRESULT MessageAdviseSink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid != IID_IUnknown) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

ULONG MessageAdviseSink::AddRef()
{
    return ++references_;
}

ULONG MessageAdviseSink::Release()
{
    // The count is kept in a local because the object, and references_ with it, is gone after the
    // delete.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

ULONG MessageAdviseSink::OnNotify(ULONG count, LPNOTIFICATION notifications)
{
    if (!notifications)
        return 0;
    for (const NOTIFICATION& notification : std::span(notifications, count)) {
        if (notification.info.obj.ulObjType == MAPI_MESSAGE)
            OnMessage(notification);
        else if (notification.info.obj.ulObjType == MAPI_FOLDER)
            OnFolder(notification);
    }
    return 0;
}

void MessageAdviseSink::OnMessage(const NOTIFICATION& notification)
{
    const OBJECT_NOTIFICATION& object = notification.info.obj;
    const std::vector<uint8_t> id = Bytes(object.cbEntryID, object.lpEntryID);
    // Read before the lock is taken, so that other users of the map do not wait while the message
    // loads. A null result is treated below as a removed message, whatever the event type says.
    std::unique_ptr<MessageRecord> fresh = MessageWriter::LoadMessageRecord(owner_, id);
    const auto tell = MessageWriter::ForEachListener;
    std::lock_guard guard(owner_.mutex);
    auto& messages = owner_.messages;
    const auto tracked = messages.find(id);
    if (!fresh) {
        if (tracked != messages.end()) {
            // Telling comes before erasing: the listeners get a pointer to the record that the
            // erase frees.
            tell([&](MessageStoreListener& listener) { listener.OnMessageRemoved(tracked->second.get()); });
            messages.erase(tracked);
        }
        return;
    }
    if (fresh->service != u"SMS")
        return;
    switch (notification.ulEventType) {
    case fnevObjectCreated:
        // A second creation notice for an id already in the map changes nothing and tells nobody.
        if (tracked == messages.end()) {
            const MessageRecord& added = *messages.emplace(id, std::move(fresh)).first->second;
            tell([&](MessageStoreListener& listener) { listener.OnMessageAdded(added); });
        }
        break;
    case fnevObjectDeleted:
        // Unlike the branch for a message that did not load, this one also tells of an untracked
        // message, with null.
        tell([&](MessageStoreListener& listener) {
            listener.OnMessageRemoved(tracked == messages.end() ? nullptr : tracked->second.get());
        });
        if (tracked != messages.end())
            messages.erase(tracked);
        break;
    case fnevObjectModified:
        // Update reports whether a field really differed, so a notice without a change in the
        // tracked fields stays silent.
        if (tracked != messages.end() && Update(*tracked->second, *fresh, object.lpPropTagArray))
            tell([&](MessageStoreListener& listener) { listener.OnMessageChanged(*tracked->second); });
        break;
    case fnevObjectMoved:
        // The new folder is stored before the listeners are told, so the record they get already
        // shows it.
        if (tracked != messages.end() && tracked->second->folder != fresh->folder) {
            tracked->second->folder = fresh->folder;
            tell([&](MessageStoreListener& listener) { listener.OnMessageMoved(*tracked->second); });
        }
        break;
    default:
        break;
    }
}

void MessageAdviseSink::OnFolder(const NOTIFICATION& notification)
{
    const OBJECT_NOTIFICATION& object = notification.info.obj;
    // A pointer to member lets the switch pick the call and the one loop at the end make it;
    // folders outside these four, DeletedItems among them, return before that.
    void (MessageStoreListener::*told)() = nullptr;
    switch (MessageWriter::FolderOf(owner_, Bytes(object.cbEntryID, object.lpEntryID))) {
    case MessageFolder::Inbox:
        told = &MessageStoreListener::OnMessagesChanged;
        break;
    case MessageFolder::Outbox:
        told = &MessageStoreListener::OnOutboxChanged;
        break;
    case MessageFolder::SentItems:
        told = &MessageStoreListener::OnSentItemsChanged;
        break;
    case MessageFolder::Drafts:
        told = &MessageStoreListener::OnDraftsChanged;
        break;
    default:
        return;
    }
    MessageWriter::ForEachListener([&](MessageStoreListener& listener) { (listener.*told)(); });
}
