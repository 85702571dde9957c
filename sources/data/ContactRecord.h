// One contact as the program keeps it, whether it came from the platform's
// contacts store or from the SIM phone book: its texts, two dates, and per
// phone index its favourite rank and speed-dial key. Screens read the fields
// directly; the operations here derive what they show from them.
#pragma once

#include "data/CompactText.h"
#include "data/SearchKeys.h"
#include "platform/base/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitmapImage;
class Image;
struct IImage;
struct ImageInfo;

// A variant date (days since 30 December 1899): 1 January 4501, which stands
// for a date that is not set.
inline constexpr double NoDate = 949998.0;

inline constexpr int kPhoneIndexCount = 10;
inline constexpr int kNoPhoneIndex = -1;

// What the last change notification of a contact announces.
inline constexpr DWORD kContactPhonesChanged = 1;
inline constexpr DWORD kContactNameChanged = 2;
inline constexpr DWORD kContactCompanyChanged = 4;
inline constexpr DWORD kContactCategoriesChanged = 8;
inline constexpr DWORD kContactFavouritesChanged = 16;
inline constexpr DWORD kContactOtherChange = 32;

enum class ContactKind { Store, Sim };

// How a photo is fitted to a square box: wholly inside it, or covering it.
enum class PhotoBox { Fit, Fill };

// Whether a changed field is written back to where the contact lives.
enum class WriteBack { No, Yes };

class ContactRecord {
public:
    explicit ContactRecord(ContactKind kind = ContactKind::Store);

    // The SIM's contacts have the ids from this one up, the store's the
    // others. A SIM phone-book entry keeps its whole name in lastName.
    static constexpr int32_t kFirstSimId = 1;
    bool IsSim() const { return id >= kFirstSimId; }

    // The photo's path in the contacts' images folder; empty when the contact
    // has no photo of its own.
    std::u16string PhotoPath() const;
    // Deletes the photo's file, read-only or not, and forgets its name.
    void DeletePhotoFile();
    // Whether the contact has a photo of its own, or else a picture in the
    // platform's contacts store.
    bool HasPhoto() const;
    // Opens the photo file, else a store contact's picture in the store.
    // *image is the caller's reference on success and null on failure.
    bool LoadPhoto(IImage** image, ImageInfo& info) const;
    // The photo decoded into a square box and reduced to 5-6-5 colour. The
    // bitmap and the image, when asked for, get it: a held one is filled
    // again, an empty one made. False, with neither touched, when no picture
    // was made.
    bool LoadPhotoImage(uint32_t boxSize, PhotoBox box, std::unique_ptr<BitmapImage>* bitmap,
                        std::unique_ptr<Image>* image) const;
    // Writes the picture as the contact's photo file, under a new name when
    // it has none, unless the volume lacks room for it. False when nothing
    // was saved; a name made for it is then forgotten again.
    bool SavePhoto(const Image& image);
    // Becomes a copy of the source with a photo file of its own, carrying
    // neither its speed dials nor its store record.
    void AssignWithPhoto(const ContactRecord& source);

    // Derives the search keys from the contact's current texts; a key whose
    // text would be empty stays absent.
    void RebuildSearchKeys();
    void ClearSearchKeys();
    // Takes copies of the other's search keys and nothing else.
    void CopySearchKeys(const ContactRecord& other);

    // The number of a phone index formatted for display; empty for an index
    // outside 0 to 9.
    std::u16string GetPhone(int index) const;
    // Other indexes are ignored.
    void SetPhone(int index, std::u16string_view number);
    int PhoneCount() const;
    // The next (previous) index after (before) the given one that has a
    // number, wrapping round to reach the index itself last; -1 as the index
    // starts from the first (last) index; -1 when no index has a number.
    int NextPhoneIndex(int index) const;
    int PreviousPhoneIndex(int index) const;
    // Moves the default number off an empty phone to the next one that has a
    // number, or to -1.
    void FixDefaultPhone();
    void DropEmptyFavourites();
    void DropEmptySpeedDials();
    int FavouriteCount() const;
    // A store contact with a favourite number belongs to the favourites
    // category, one without none to it: the store's item follows, which
    // creates the category when it lacks it. SIM contacts are left alone.
    void SyncFavouritesCategory();
    // Gives the phone of the index the speed-dial key (0 for none); once the
    // contacts are ready the platform's speed-dial list follows. The cache is
    // saved and the change announced. An unchanged key, or an index outside
    // 0 to 9, does nothing.
    void SetSpeedDial(int index, DWORD key);
    // Writes the number of a phone index 0 to 9 to the store item, or to the
    // SIM entry, which the contact is then read again from. A store contact's
    // own field is left to the caller.
    void SavePhoneNumber(int index, std::u16string_view number);
    // The contact's own ring tone; written back, the store item gets it (or
    // a SIM contact's change is announced) and the caches are saved.
    void SetRingTone(std::u16string_view path, WriteBack writeBack);

    // Numbers 1 to 3; others are ignored.
    void SetSecondaryField(int number, std::u16string_view text);
    void SetEmail(int number, std::u16string_view text);
    // Blocks 1 work, 2 home, 3 postal; others are ignored.
    void SetAddress(int block, std::u16string_view street, std::u16string_view city,
                    std::u16string_view region, std::u16string_view postalCode, std::u16string_view country);

    // Company, department and job title, the empty ones left out.
    std::u16string CompanyLine() const;
    // The names in categories, in order. Writers separate them with ", "; a
    // blank after a comma is dropped, empty names are skipped.
    void CategoryNames(std::vector<std::u16string>& names) const;
    // The street, then city, region and postal code on one line, then the
    // country, on lines joined by "\n"; empty when the block is empty.
    std::u16string WorkAddressText() const;
    std::u16string HomeAddressText() const;
    std::u16string PostalAddressText() const;
    // The date in the device locale's long date format; empty when it is not
    // set or cannot be shown.
    std::u16string BirthdayText() const;
    std::u16string AnniversaryText() const;

    // The name lists and screens show: a SIM entry's lastName as it is;
    // otherwise the name in the format of the program-wide setting, or the
    // no-name text when that comes out empty.
    std::u16string DisplayName() const;
    // firstName when any of the three name parts is set, else the no-name
    // text for a SIM entry and nothing for a store contact. Screens that put
    // a name together from its parts take it as the first part.
    std::u16string NameOrPlaceholder() const;

    // The name in a format of the name format table, every separator written
    // even around empty parts; empty for an id not in the table.
    std::u16string FormatName(DWORD format) const;
    // Appends the formats whose parts the contact has, in table order.
    void ListNameFormats(std::vector<DWORD>& formats) const;
    // The wanted format when it is available, else the closest one the
    // contact's parts allow; 1 when nothing is available.
    DWORD ResolveNameFormat(DWORD wanted, const std::vector<DWORD>& available) const;
    // The format fileAs is written in, or the first available format that
    // puts the given name first when that one does.
    DWORD DetectNameFormat() const;
    // The first, middle and last names that are set, in the order of the
    // program-wide file-as setting, or of the contact's own fileAs.
    std::vector<std::u16string> NameParts() const;

    // Writes the contact as a vCard 2.1 in the ANSI code page to
    // "\Namecard1.vcf" in the temp folder, replacing the last one; the path
    // is given either way. False when the file cannot be opened.
    bool WriteVCard(std::u16string& path) const;

    // The program-wide copy of the setting "FileAsAllContacts" that
    // DisplayName follows: a name format, or 1 for each contact's fileAs.
    // The main pages window keeps it in step with the settings.
    static DWORD FileAsAllContacts();
    static void SetFileAsAllContacts(DWORD format);

    // Greater than 0: the SIM phone-book index; otherwise the store item id
    // (the store's object id plus 0x80000000), 0 or negative.
    int32_t id = 0;
    // The record id in the contacts volume; 0 when not read from there.
    DWORD storeRecordId = 0;
    bool storeFlag = false;
    // Category names separated by ",".
    CompactText categories;
    CompactText notes;
    CompactText fileAs;
    CompactText storeText81;
    CompactText firstName;
    CompactText middleName;
    CompactText lastName;
    CompactText suffix;
    CompactText nickname;
    CompactText storeText87;
    CompactText storeText88;
    CompactText storeText89;
    CompactText company;
    CompactText department;
    CompactText jobTitle;
    CompactText manager;
    CompactText officeLocation;
    CompactText assistant;
    CompactText email1;
    CompactText email2;
    CompactText email3;
    CompactText secondaryText1;
    CompactText secondaryText2;
    CompactText secondaryText3;
    // Phones hold only dialable characters; see kPhoneIndexFields for their
    // phone indexes.
    CompactText mobilePhone;
    CompactText workPhone;
    CompactText workPhone2;
    CompactText homePhone;
    CompactText homePhone2;
    CompactText workFax;
    CompactText homeFax;
    CompactText pagerPhone;
    CompactText carPhone;
    CompactText radioPhone;
    CompactText preferredPhone;
    CompactText tenthPhone;
    CompactText spouse;
    CompactText storeTextA6;
    CompactText webPage;
    // The contact's own ring tone, played in place of the default one.
    CompactText ringTone;
    CompactText storeTextA9;
    CompactText storeTextAA;
    CompactText storeTextAB;
    CompactText workStreet;
    CompactText workCity;
    CompactText workRegion;
    CompactText workPostalCode;
    CompactText workCountry;
    CompactText homeStreet;
    CompactText homeCity;
    CompactText homeRegion;
    CompactText homePostalCode;
    CompactText homeCountry;
    CompactText postalStreet;
    CompactText postalCity;
    CompactText postalRegion;
    CompactText postalPostalCode;
    CompactText postalCountry;
    // Variant dates; NoDate when not set.
    double birthday = NoDate;
    double anniversary = NoDate;
    CompactText storeText101;
    // The file name, without folder, of the contact's photo in the images
    // folder.
    CompactText photoFileName;
    DWORD changeFlags = kContactOtherChange;
    // Per phone index: the favourite rank, 0 when not a favourite.
    std::array<DWORD, kPhoneIndexCount> favouriteSlots{};
    // Per phone index: the speed-dial key, 0 when none.
    std::array<DWORD, kPhoneIndexCount> speedDialKeys{};
    int32_t defaultPhoneIndex = kNoPhoneIndex;
    // Derived search texts; never saved.
    SearchKeys searchKeys;

private:
    bool HasPhone(int index) const;
};

// The phone index order the whole program shares (favourites, speed dials,
// the default number, the phone pickers, the call screens), with the contacts
// store property of each phone. Indexes 5 and 6, and 7 and 8, run against the
// order of the properties; the faxes have no index.
struct PhoneIndexField {
    CompactText ContactRecord::*field;
    WORD storeProperty;
};

inline constexpr std::array<PhoneIndexField, kPhoneIndexCount> kPhoneIndexFields = {{
    {&ContactRecord::mobilePhone, 0x96},
    {&ContactRecord::workPhone, 0x97},
    {&ContactRecord::workPhone2, 0x98},
    {&ContactRecord::homePhone, 0x99},
    {&ContactRecord::homePhone2, 0x9A},
    {&ContactRecord::carPhone, 0x9E},
    {&ContactRecord::pagerPhone, 0x9D},
    {&ContactRecord::preferredPhone, 0xA0},
    {&ContactRecord::radioPhone, 0x9F},
    {&ContactRecord::tenthPhone, 0xA1},
}};

// The texts the internet search key joins, in its order: the e-mail
// addresses, the web page and the secondary texts.
inline constexpr std::array<CompactText ContactRecord::*, 7> kInternetFields = {
    &ContactRecord::email1,         &ContactRecord::email2,         &ContactRecord::email3,
    &ContactRecord::webPage,        &ContactRecord::secondaryText1, &ContactRecord::secondaryText2,
    &ContactRecord::secondaryText3,
};

// The five parts of an address on one line, joined by ", ", the empty ones
// left out.
std::u16string ComposeAddress(std::u16string_view street, std::u16string_view city,
                              std::u16string_view region, std::u16string_view postalCode,
                              std::u16string_view country);
