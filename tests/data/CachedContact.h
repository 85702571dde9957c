// A contact as the contacts and favourites caches hold it, and the files
// those caches are, laid out as the file formats give them.
#pragma once

#include "CacheBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CachedContact {
    int32_t id = 0;
    std::u16string lastName;
    std::u16string mobile;
    std::u16string photo;
    std::u16string ringTone;
    int32_t defaultPhone = kNoPhoneIndex;
    std::vector<std::pair<int, uint32_t>> speedDials;
    std::vector<std::pair<int, uint32_t>> favourites;
    // The favourites cache's other texts: first name, middle name, then the
    // phones after the mobile one in the file's order.
    std::u16string firstName;
    std::u16string middleName;
    std::vector<std::u16string> otherPhones;
};

// A contacts cache of the version: 4 gives id, photo, ring tone, default
// phone and favourites alone; 6 adds the order counter, the last name and
// the mobile number; 7 the speed dials; 8 the trailer.
inline std::string ContactsCacheFile(uint32_t version, uint32_t order,
                                     const std::vector<CachedContact>& contacts,
                                     std::string_view trailer = std::string(12, '\0'))
{
    CacheBytes bytes;
    bytes.U32(version);
    if (version == 4)
        bytes.Raw(std::string(8, 'x'));
    bytes.U32(uint32_t(contacts.size()));
    if (version != 4)
        bytes.U32(order);
    for (const CachedContact& contact : contacts) {
        bytes.I32(contact.id);
        if (version != 4)
            bytes.Text(contact.lastName).Text(contact.mobile);
        bytes.Text(contact.photo).Text(contact.ringTone).I32(contact.defaultPhone);
        if (version >= 7)
            bytes.Table(contact.speedDials);
        bytes.Table(contact.favourites);
    }
    if (version == 8)
        bytes.Raw(trailer);
    return bytes.str();
}

// A favourites cache of the version: 6 has no speed dials.
inline std::string FavouritesCacheFile(uint32_t version, const std::vector<CachedContact>& contacts)
{
    CacheBytes bytes;
    bytes.U32(version).U32(uint32_t(contacts.size()));
    for (const CachedContact& contact : contacts) {
        bytes.I32(contact.id).Text(contact.photo).Text(contact.ringTone).I32(contact.defaultPhone);
        if (version >= 7)
            bytes.Table(contact.speedDials);
        bytes.Table(contact.favourites);
        bytes.Text(contact.firstName).Text(contact.middleName).Text(contact.lastName).Text(contact.mobile);
        for (size_t phone = 0; phone < 11; ++phone)
            bytes.Text(phone < contact.otherPhones.size() ? contact.otherPhones[phone] : u"");
    }
    return bytes.str();
}
