// Plays fuzzed bytes as the contacts cache, merged into a small map, and as
// the favourites cache, and checks what must hold for any file: no crash or
// sanitizer report, and no more contacts made than the file's bytes can
// describe. A count is refused before anything is made for it, so an
// allocation that the file's size does not justify is an error (see
// __asan_default_options below).
#include "ScratchRoot.h"

#include "app/FileHelpers.h"
#include "data/ContactsDatabase.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceOptions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Far beyond what an input of the driver's few kilobytes may make the
// readers allocate.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=64:allocator_may_return_null=0";
}

namespace {

// The smallest records of either cache: a version-4 record and a favourites
// record without speed dials.
constexpr size_t kSmallestContactsRecord = 56;
constexpr size_t kSmallestFavouritesRecord = 116;

struct FuzzedFolder {
    FuzzedFolder()
    {
        std::filesystem::create_directories(root.path());
        platform::Device::Start({.root = root.path(), .clock = platform::ClockMode::Virtual});
        ContactsDatabase::SetDataFolder(u"\\Data");
    }
    ScratchRoot root;
};

void WriteFile(const FuzzedFolder& folder, const char* name, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(folder.root.path() / "Data");
    std::ofstream file(folder.root.path() / "Data" / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void AddContact(int32_t id, std::u16string_view lastName, std::u16string_view mobile)
{
    auto contact = std::make_unique<ContactRecord>();
    contact->id = id;
    contact->lastName = lastName;
    contact->mobilePhone = mobile;
    contact->workPhone = u"0301234";
    ContactsDatabase::AddToMap(std::move(contact));
}

void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_contacts_cache: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzedFolder folder;
    const ContactsDatabase::Paths& files = ContactsDatabase::Files();

    ContactsDatabase::Reset();
    CreateFolderTree(ContactsDatabase::ImagesFolder(), FolderCreation::WithParents);
    AddContact(-1, u"Byron", u"+4420");
    AddContact(-2, u"", u"0301");
    AddContact(3, u"Sim", u"0123");
    WriteFile(folder, "qlcdb.qdb", data, size);
    ContactsDatabase::LoadCache(files.contactsCache, ContactsDatabase::CacheMode::Contacts, nullptr);
    Check(ContactsDatabase::Contacts().size() == 3, "the contacts cache changed the map's contacts");
    Check(ContactsDatabase::PendingSimContacts().size() <= size / kSmallestContactsRecord,
          "more pending contacts than the file can describe");

    ContactsDatabase::Reset();
    WriteFile(folder, "qlfdb.qdb", data, size);
    ContactsDatabase::LoadCache(files.favouritesCache, ContactsDatabase::CacheMode::Favourites, nullptr);
    Check(ContactsDatabase::Contacts().size() <= size / kSmallestFavouritesRecord,
          "more favourites than the file can describe");
    ContactsDatabase::Reset();
    return 0;
}
