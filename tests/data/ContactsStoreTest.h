// Tests of the contacts against the device's contacts store: the object model
// logged on as the program does at start, the data folder fixed, and helpers
// that write the store as other programs do.
#pragma once

#include "DataTest.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "data/Poom.h"
#include "data/ProgressTracker.h"
#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/time.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

// A text property of the contacts store.
inline platform::PimProperty Text(WORD number, std::u16string_view text)
{
    return {.id = platform::PropertyId(number, platform::CEVT_LPWSTR), .text = std::u16string(text)};
}

inline platform::PimProperty Number(WORD number, WORD type, uint64_t value)
{
    return {.id = platform::PropertyId(number, type), .number = value};
}

inline platform::PimProperty Picture(std::string_view bytes)
{
    return {.id = platform::kPictureProperty, .bytes = {bytes.begin(), bytes.end()}};
}

// A contact of the store: its item id and its record.
struct StoreItem {
    DWORD item = 0;
    CEOID record = 0;
    // The id the program knows the contact by.
    int32_t id() const { return int32_t(item); }
};

// Writes down the tracker's reports.
class RecordingTracker : public ProgressTracker {
public:
    std::vector<DWORD> values;
    int finished = 0;

protected:
    void OnProgress(DWORD value) override { values.push_back(value); }
    void OnFinished() override { ++finished; }
};

// Holds the loading thread at its first report until the test lets it go.
class HeldTracker : public RecordingTracker {
public:
    void Release()
    {
        std::lock_guard guard(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    bool Reached()
    {
        std::lock_guard guard(mutex_);
        return reached_;
    }

protected:
    void OnProgress(DWORD value) override
    {
        std::unique_lock lock(mutex_);
        reached_ = true;
        wake_.wait(lock, [this] { return released_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool reached_ = false;
    bool released_ = false;
};

class ContactsStoreTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        ASSERT_TRUE(Poom::Logon());
        ContactsDatabase::SetDataFolder(u"\\Data");
        CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
    }
    void TearDown() override
    {
        Poom::Logoff();
        CoUninitialize();
        DataTest::TearDown();
    }

    platform::PimService& store() { return *device().sharedPim(); }

    StoreItem AddStoreContact(const platform::PimProperties& properties)
    {
        StoreItem added;
        EXPECT_EQ(store().SaveItem(platform::kContactItem, added.item, added.record, properties),
                  DWORD(ERROR_SUCCESS));
        return added;
    }
    void ChangeStoreContact(StoreItem& contact, const platform::PimProperties& properties)
    {
        EXPECT_EQ(store().SaveItem(platform::kContactItem, contact.item, contact.record, properties),
                  DWORD(ERROR_SUCCESS));
    }

    CEOID StoreDatabase(std::u16string_view name)
    {
        std::vector<platform::PimDatabase> databases;
        EXPECT_EQ(store().Databases(databases), DWORD(ERROR_SUCCESS));
        for (const platform::PimDatabase& database : databases) {
            if (database.name == name)
                return database.oid;
        }
        return 0;
    }

    std::string Log() const { return ReadHostFile(GetLogFilePath()); }

    // Runs the loading on this thread.
    void Load(ProgressTracker* progress = nullptr) { ContactsDatabase::InitThreadProc(progress); }
    // The loading run again on the same store, as at the next start.
    void Reload()
    {
        ContactsDatabase::Reset();
        Load();
    }

    const ContactRecord* Contact(int32_t id) const
    {
        const auto found = ContactsDatabase::Contacts().find(id);
        return found == ContactsDatabase::Contacts().end() ? nullptr : found->second.get();
    }
};
