/*
 * Keeps the SIM phone book and the contact map in step. A full read fills the map from the card,
 * notifications then add, refresh or remove single contacts, and AddSimContact, UpdateSimContact
 * and DeleteSimContact change the card before the map. A SIM contact's id is the index of its
 * entry, so one number addresses both sides. Until g_simPresent is set, notifications change
 * nothing. Single changes save the cache and tell the listeners at once, while the full read
 * leaves both to StartSimWatch.
 */
#include "data/ContactsDatabase.h"
#include "data/ContactsDbNotifier.h"
#include "data/ContactsListener.h"
#include "data/Poom.h"
#include "data/SimSession.h"

#include "app/Log.h"
#include "platform/com/ComPtr.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace ContactsDatabase {

namespace {

// Set once an entry has been read or written, so an empty phone book leaves it false.
std::atomic<bool> g_simPresent = false;

platform::ProcessState::Holder g_simReset([] { g_simPresent = false; });

std::u16string EntryNumber(const SIMPHONEBOOKENTRY& entry)
{
    return EntryText(entry.lpszAddress);
}

std::u16string EntryName(const SIMPHONEBOOKENTRY& entry)
{
    return EntryText(entry.lpszText);
}

// The name and number written into an entry; the address type says whether
// the number is international.
void SetEntryNameAndNumber(SIMPHONEBOOKENTRY& entry, std::u16string_view name, std::u16string_view number)
{
    SetEntryText(entry.lpszText, name);
    SetEntryText(entry.lpszAddress, number);
    entry.dwAddressType =
        number.find(u'+') != std::u16string_view::npos ? SIM_ADDRTYPE_INTERNATIONAL : SIM_ADDRTYPE_UNKNOWN;
}

// The entry of the index read through a session that also read the phone
// book's status, as the SIM Manager asks.
bool ReadEntry(DWORD index, SIMPHONEBOOKENTRY& entry)
{
    SimSession session;
    DWORD used = 0;
    DWORD total = 0;
    return session.Status(used, total) && session.Read(index, entry);
}

// Both texts must match exactly, so the caller strips the number first, as FillFromSimEntry does
// for the stored one. The match leaves the list, so a second identical entry needs a second
// pending record.
std::unique_ptr<ContactRecord> TakePending(std::u16string_view name, std::u16string_view number)
{
    auto& pending = PendingSimContacts();
    const auto found = std::find_if(pending.begin(), pending.end(), [&](const auto& contact) {
        return contact->lastName.view() == name && contact->mobilePhone.view() == number;
    });
    if (found == pending.end())
        return nullptr;
    std::unique_ptr<ContactRecord> taken = std::move(*found);
    // The moved-from slot is null and would be dereferenced by the next search if it stayed.
    pending.erase(found);
    return taken;
}

void DeleteStoreContact(int32_t id)
{
    IPOutlookApp* application = Poom::Application();
    if (!application)
        return;
    platform::ComPtr<IDispatch> found;
    if (FAILED(application->GetItemFromOid(id, found.Out())) || !found)
        return;
    platform::ComPtr<IItem> item;
    if (SUCCEEDED(found->QueryInterface(IID_IItem, item.OutVoid())) && item)
        item->Delete();
}

} // namespace

bool IsSimPresent()
{
    return g_simPresent;
}

// While the loading flag is up, OnSimNotification drops changes. Exceptions are caught here so
// that the flag is lowered again even when the read breaks off.
DWORD ReadSimWithProgress(ProgressTracker* progress)
{
    SetLoading(true);
    try {
        if (progress)
            progress->BeginStep(ProgressStep(1));
        ReadSimPhoneBook(progress);
        if (progress)
            progress->EndStep();
    } catch (...) {
        WriteLogWarning(u"C::RSWP");
    }
    SetLoading(false);
    CloseLoadingThread();
    return 0;
}

void ReadSimPhoneBook(ProgressTracker* progress)
{
    SimSession session;
    DWORD used = 0;
    DWORD total = 0;
    if (!session.Status(used, total))
        return;
    if (progress)
        progress->BeginStep(ProgressStep(std::min(total, used)));
    // Stops once as many entries were read as the card reports used. With total 250, used 3 and
    // entries at 1, 2 and 7, the loop ends after index 7. A failed read is a gap and does not
    // lower used.
    for (DWORD index = 1; index <= total && used > 0; ++index) {
        SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
        if (!session.Read(index, entry))
            continue;
        g_simPresent = true;
        --used;
        if (progress)
            progress->Advance();
        // Counted above all the same, so the progress and the early stop stay right; the contact
        // already in the map is kept unchanged.
        if (InMap(int32_t(index)))
            continue;
        const std::u16string name = EntryName(entry);
        std::u16string number = EntryNumber(entry);
        PhoneNumber::Strip(number);
        std::unique_ptr<ContactRecord> contact = TakePending(name, number);
        if (contact) {
            // The pending record keeps its other fields and only takes the entry's present index.
            contact->id = int32_t(index);
        } else {
            contact = std::make_unique<ContactRecord>(ContactKind::Sim);
            FillFromSimEntry(*contact, int32_t(index), name, number);
        }
        AddToMap(std::move(contact));
    }
    if (progress)
        progress->EndStep();
}

void StartSimWatch()
{
    try {
        if (IsReady() && g_simPresent) {
            SaveCache();
            for (const auto& [id, contact] : Contacts()) {
                if (contact->IsSim())
                    ContactsListener::NotifyAdded(*contact);
            }
        }
        ContactsDbNotifier& notifier = ContactsDbNotifier::Global();
        if (!notifier.simSession())
            notifier.AdoptSimSession(SimSession::OpenWatch(ContactsDbNotifier::PostSimNotification));
    } catch (...) {
        WriteLogWarning(u"C::SSW");
    }
}

// The map tells what a stored code means: a known index is a rewritten entry, an unknown one a new
// contact. The upper bound keeps the cast to a signed id from turning negative.
void OnSimNotification(DWORD code, DWORD index)
{
    try {
        // The reading thread owns the map until it ends, and reads the entry
        // itself.
        if (IsLoading() || index == 0 || index > DWORD(INT32_MAX))
            return;
        if (code == SIM_NOTIFY_PBE_STORED) {
            if (InMap(int32_t(index)))
                RefreshSimContact(int32_t(index));
            else
                OnSimEntryStored(index);
        } else if (code == SIM_NOTIFY_PBE_DELETED) {
            RemoveSimContact(int32_t(index));
        }
    } catch (...) {
        WriteLogWarning(u"C::OSN");
    }
}

void OnSimEntryStored(DWORD index)
{
    if (!g_simPresent)
        return;
    SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
    if (!ReadEntry(index, entry) || InMap(int32_t(index)))
        return;
    auto contact = std::make_unique<ContactRecord>(ContactKind::Sim);
    std::u16string number = EntryNumber(entry);
    FillFromSimEntry(*contact, int32_t(index), EntryName(entry), PhoneNumber::Strip(number));
    ContactRecord* added = AddToMap(std::move(contact));
    if (!added)
        return;
    g_simPresent = true;
    SaveCache();
    ContactsListener::NotifyAdded(*added);
}

void RefreshSimContact(int32_t index)
{
    ContactRecord* contact = InMap(index);
    if (!g_simPresent || !contact)
        return;
    SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
    if (ReadEntry(DWORD(index), entry)) {
        std::u16string number = EntryNumber(entry);
        FillFromSimEntry(*contact, index, EntryName(entry), PhoneNumber::Strip(number));
    }
    SaveCache();
    // Set before NotifyChanged, which shows the flags to the listeners and then resets them. Its
    // argument 1 makes it rebuild the search keys for the new name and number.
    contact->changeFlags = kContactPhonesChanged | kContactNameChanged;
    ContactsListener::NotifyChanged(*contact, 1);
}

void RemoveSimContact(int32_t index)
{
    if (!g_simPresent || !InMap(index))
        return;
    // Ownership comes out of the map here, so the record outlives the listeners' calls and is
    // destroyed on return.
    const std::unique_ptr<ContactRecord> removed = RemoveFromMap(index);
    ContactsListener::NotifyDeleted(*removed);
    SaveCache();
}

bool AddSimContact(const ContactRecord& contact)
{
    try {
        SimSession session;
        DWORD used = 0;
        DWORD total = 0;
        if (!session.Status(used, total))
            return false;
        DWORD free = 0;
        // The first index that cannot be read is taken as free: with entries at 1, 2 and 4 the new
        // one goes to 3. If all can be read, free stays 0 and nothing is written.
        for (DWORD index = 1; index <= total && !free; ++index) {
            SIMPHONEBOOKENTRY taken = SimSession::EmptyEntry();
            if (!session.Read(index, taken))
                free = index;
        }
        if (!free || free > DWORD(INT32_MAX))
            return false;
        SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
        entry.dwParams = 0xFFFFFFFF;
        entry.dwNumPlan = SIM_NUMPLAN_TELEPHONE;
        SetEntryNameAndNumber(entry, contact.lastName, contact.mobilePhone);
        if (!session.Write(free, entry))
            return false;
        // A SIM took the entry, so its changes are followed from now on.
        g_simPresent = true;
        auto added = std::make_unique<ContactRecord>(ContactKind::Sim);
        added->photoFileName = contact.photoFileName;
        added->ringTone = contact.ringTone;
        // Read back from the entry, so the map holds what went to the card rather than the
        // caller's text.
        FillFromSimEntry(*added, int32_t(free), EntryName(entry), EntryNumber(entry));
        ContactRecord* inMap = AddToMap(std::move(added));
        if (!inMap)
            return false;
        SaveCache();
        ContactsListener::NotifyAdded(*inMap);
        return true;
    } catch (...) {
        WriteLogWarning(u"C::ASC");
        return false;
    }
}

bool UpdateSimContact(ContactRecord& source, ContactRecord& target)
{
    try {
        if (!source.IsSim())
            return false;
        SimSession session;
        SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
        DWORD used = 0;
        DWORD total = 0;
        if (!session.Status(used, total) || !session.Read(DWORD(source.id), entry))
            return false;
        // The entry was read first so that its other fields go back unchanged. The target is not
        // touched until the write has succeeded.
        SetEntryNameAndNumber(entry, source.lastName, source.mobilePhone);
        if (!session.Write(DWORD(source.id), entry))
            return false;
        // The target takes over the photo file: its old file is deleted and the source's name
        // cleared, so that only one of the two refers to the new file. With equal names the
        // deletion would hit the file still in use.
        if (source.photoFileName.view() != target.photoFileName.view()) {
            target.DeletePhotoFile();
            target.photoFileName = source.photoFileName;
            source.photoFileName.clear();
        }
        target.ringTone = source.ringTone;
        FillFromSimEntry(target, source.id, EntryName(entry), EntryNumber(entry));
        SaveCache();
        target.changeFlags = kContactPhonesChanged | kContactNameChanged | kContactOtherChange;
        ContactsListener::NotifyChanged(target, 1);
        return true;
    } catch (...) {
        WriteLogWarning(u"C::USC");
        return false;
    }
}

// Changes the card alone, not the map, the cache or the listeners, and lets exceptions through to
// the caller.
bool RewriteSimEntry(int32_t index, std::u16string_view name, std::u16string_view number)
{
    SimSession session;
    SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
    DWORD used = 0;
    DWORD total = 0;
    if (!session.Status(used, total) || !session.Read(DWORD(index), entry))
        return false;
    SetEntryNameAndNumber(entry, name, number);
    return session.Write(DWORD(index), entry);
}

void DeleteSimContact(ContactRecord& contact)
{
    try {
        // Copied first, because RemoveSimContact destroys the map's record, which contact may
        // refer to.
        const int32_t id = contact.id;
        if (!contact.IsSim()) {
            // The map is not changed here for a store contact; that follows from the database's
            // own change report.
            DeleteStoreContact(id);
            return;
        }
        {
            SimSession session;
            SIMPHONEBOOKENTRY entry = SimSession::EmptyEntry();
            if (session.Read(DWORD(id), entry))
                session.Delete(DWORD(id));
        }
        RemoveSimContact(id);
    } catch (...) {
        WriteLogWarning(u"C::DSC");
    }
}

// The entry's whole name goes into lastName, the field TakePending compares. Strip changes the
// string it is given, hence the copy.
void FillFromSimEntry(ContactRecord& contact, int32_t index, std::u16string_view text,
                      std::u16string_view number)
{
    contact.id = index;
    contact.lastName = text;
    std::u16string stripped(number);
    contact.mobilePhone = PhoneNumber::Strip(stripped);
    contact.FixDefaultPhone();
}

} // namespace ContactsDatabase
