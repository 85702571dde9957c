// Writes the seeds of the contacts cache's fuzz target into the folder given:
// a contacts cache of each version the reader takes, naming the fuzz
// target's contacts, a vanished one and SIM contacts, and a favourites cache
// of each version.
#include "CachedContact.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::vector<CachedContact> kContacts = {
    {.id = -1,
     .lastName = u"Byron",
     .mobile = u"+4420",
     .photo = u"A1.dat",
     .ringTone = u"\\ring.wav",
     .defaultPhone = 0,
     .speedDials = {{0, 2}},
     .favourites = {{0, 1}},
     .firstName = u"Ada",
     .otherPhones = {u"0777"}},
    {.id = -2, .lastName = u"Renamed", .mobile = u"0301", .defaultPhone = 1},
    {.id = -50, .lastName = u"Gone", .photo = u"Gone.dat"},
    {.id = 3, .lastName = u"Sim", .mobile = u"0123", .favourites = {{0, 2}}},
    {.id = 9, .lastName = u"Pending", .mobile = u"0456"},
};

void Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: fuzz_contacts_cache_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const uint32_t version : {4u, 6u, 7u, 8u})
        Write(folder, "contacts-v" + std::to_string(version),
              ContactsCacheFile(version, 5, kContacts, "trailer-byte"));
    for (const uint32_t version : {6u, 7u, 8u})
        Write(folder, "favourites-v" + std::to_string(version), FavouritesCacheFile(version, kContacts));
    return 0;
}
