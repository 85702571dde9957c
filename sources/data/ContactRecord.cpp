/*
 * Derives what the program shows and searches from a contact's stored fields: names, phone
 * numbers, addresses, dates and lower-case search keys. Tables of member pointers let one piece of
 * code serve several numbered fields. Most setters only store their value; SetSpeedDial also
 * updates the database, saves the cache and announces the change. The search keys are copies, so
 * they keep the old texts until RebuildSearchKeys runs after a change. One name format, shared by
 * all contacts, decides how display names are built.
 */
#include "data/ContactRecord.h"

#include "app/DateTime.h"
#include "app/FileHelpers.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/TextHelpers.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "data/Poom.h"
#include "platform/com/ComPtr.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"
#include "platform/oleaut/oleaut.h"

#include <algorithm>
#include <atomic>

namespace {

using Field = CompactText ContactRecord::*;

std::atomic<DWORD> g_fileAsAllContacts{NameFormat::FileAs};
platform::ProcessState::Holder g_fileAsReset([] { g_fileAsAllContacts = NameFormat::FileAs; });

constexpr std::array<Field, 3> kSecondaryFields = {
    &ContactRecord::secondaryText1, &ContactRecord::secondaryText2, &ContactRecord::secondaryText3};
constexpr std::array<Field, 3> kEmailFields = {&ContactRecord::email1, &ContactRecord::email2,
                                               &ContactRecord::email3};

struct AddressFields {
    Field street;
    Field city;
    Field region;
    Field postalCode;
    Field country;
};

// The order matters: SetAddress counts these blocks from 1, and the three address text methods
// pick them by position.
constexpr std::array<AddressFields, 3> kAddressBlocks = {{
    {&ContactRecord::workStreet, &ContactRecord::workCity, &ContactRecord::workRegion,
     &ContactRecord::workPostalCode, &ContactRecord::workCountry},
    {&ContactRecord::homeStreet, &ContactRecord::homeCity, &ContactRecord::homeRegion,
     &ContactRecord::homePostalCode, &ContactRecord::homeCountry},
    {&ContactRecord::postalStreet, &ContactRecord::postalCity, &ContactRecord::postalRegion,
     &ContactRecord::postalPostalCode, &ContactRecord::postalCountry},
}};

// The field numbered 1 to the table's size; null for any other number.
template <typename Table> const typename Table::value_type* Numbered(const Table& table, int number)
{
    if (number < 1 || size_t(number) > table.size())
        return nullptr;
    // In a table of three, number 3 gives the entry at index 2, while 0 and 4 have already given
    // null.
    return &table[size_t(number - 1)];
}

// a, the separator when both a and b are set, b.
std::u16string Join(std::u16string_view a, std::u16string_view separator, std::u16string_view b)
{
    std::u16string text(a);
    if (!a.empty() && !b.empty())
        text += separator;
    text += b;
    return text;
}

// Puts the street first, then city, region and postal code on one line, then the country, with no
// line break for a missing part. City "Bergen", code "5003" and country "Norway" alone give
// "Bergen 5003", a line break and "Norway".
std::u16string AddressText(const ContactRecord& record, const AddressFields& block)
{
    const std::u16string_view street = record.*block.street;
    const std::u16string_view country = record.*block.country;
    const std::u16string line =
        Join(Join(record.*block.city, u", ", record.*block.region), u" ", record.*block.postalCode);
    std::u16string text(street);
    if (!street.empty() && (!line.empty() || !country.empty()))
        text += u'\n';
    return text + Join(line, u"\n", country);
}

std::u16string FormatDate(double date)
{
    if (date == NoDate)
        return {};
    SYSTEMTIME time{};
    FILETIME fileTime{};
    // Either conversion can refuse a date outside its range; the text is then empty.
    if (!VariantTimeToSystemTime(date, &time) || !SystemTimeToFileTime(&time, &fileTime))
        return {};
    return FormatLocalDate(fileTime, DateStyle::Long, TimeBase::Local);
}

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

} // namespace

ContactRecord::ContactRecord(ContactKind kind) : id(kind == ContactKind::Sim ? 1 : 0) {}

std::u16string ContactRecord::PhotoPath() const
{
    // Without this check the result would be the images folder with a trailing backslash, and
    // DeletePhotoFile would try to delete that path.
    if (photoFileName.empty())
        return {};
    return ContactsDatabase::ImagesFolder() + u"\\" + photoFileName.str();
}

void ContactRecord::DeletePhotoFile()
{
    const std::u16string path = PhotoPath();
    if (path.empty())
        return;
    DeleteFileForced(path);
    photoFileName.clear();
}

bool ContactRecord::HasPhoto() const
{
    if (!photoFileName.empty())
        return true;
    IPOutlookApp* application = Poom::Application();
    // Only a contact with a store record can have a picture in the store, so the others are
    // answered without a COM call.
    if (IsSim() || storeRecordId == 0 || !application)
        return false;
    platform::ComPtr<IDispatch> found;
    platform::ComPtr<IItem> item;
    platform::ComPtr<IStream> picture;
    STATSTG stat{};
    // Each call needs the pointer that the one before it filled in, so the chain stops at the
    // first failure. STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed
    // here. A stream of zero bytes counts as no photo.
    return SUCCEEDED(application->GetItemFromOid(id, found.Out())) &&
           SUCCEEDED(found->QueryInterface(IID_IItem, item.OutVoid())) &&
           SUCCEEDED(item->OpenProperty(platform::kPictureProperty, STGM_READWRITE, picture.Out())) &&
           SUCCEEDED(picture->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart != 0;
}

// Needed after a change to any field read here. The name key also depends on the shared name
// format, so it goes stale when SetFileAsAllContacts picks another one.
void ContactRecord::RebuildSearchKeys()
{
    SearchKeys::Texts keys;
    keys[kNameKey] = LowerCaseCopy(DisplayName());
    for (int index = 0; index < kPhoneIndexCount; ++index)
        if (HasPhone(index))
            keys[kPhonesKey] += GetPhone(index) + u'\t';
    keys[kCompanyKey] = LowerCaseCopy(CompanyLine());
    for (const Field field : kInternetFields)
        if (!(this->*field).empty())
            keys[kInternetKey] += (this->*field).str() + u' ';
    StringToLower(keys[kInternetKey]);
    std::u16string& addresses = keys[kAddressKey];
    addresses = WorkAddressText();
    if (!addresses.empty())
        addresses += u' ';
    addresses += HomeAddressText();
    if (!addresses.empty())
        addresses += u' ';
    addresses += PostalAddressText();
    StringToLower(addresses);
    keys[kNotesKey] = LowerCaseCopy(notes.str());
    searchKeys.Assign(keys);
    // Told last, when the new keys are in place.
    ContactsDatabase::SearchKeysChanged(*this);
}

void ContactRecord::ClearSearchKeys()
{
    searchKeys.Clear();
    ContactsDatabase::SearchKeysChanged(*this);
}

void ContactRecord::CopySearchKeys(const ContactRecord& other)
{
    searchKeys = other.searchKeys;
    ContactsDatabase::SearchKeysChanged(*this);
}

bool ContactRecord::HasPhone(int index) const
{
    // Formatting never empties a number, so the stored field tells.
    return index >= 0 && index < kPhoneIndexCount && !(this->*kPhoneIndexFields[size_t(index)].field).empty();
}

// The field keeps the number as it was set; the formatting is applied anew at each read.
std::u16string ContactRecord::GetPhone(int index) const
{
    if (index < 0 || index >= kPhoneIndexCount)
        return {};
    return PhoneNumber::Format(this->*kPhoneIndexFields[size_t(index)].field, PhoneNumber::FormatMode::Whole);
}

void ContactRecord::SetPhone(int index, std::u16string_view number)
{
    if (index >= 0 && index < kPhoneIndexCount)
        this->*kPhoneIndexFields[size_t(index)].field = number;
}

int ContactRecord::PhoneCount() const
{
    int count = 0;
    for (int index = 0; index < kPhoneIndexCount; ++index)
        count += HasPhone(index) ? 1 : 0;
    return count;
}

// Searches onward from the index, then wraps to the start and goes up to the index itself, so a
// sole number is its own successor. With numbers at 1 and 4, index 1 gives 4, index 4 gives 1 and
// a negative index gives 1.
int ContactRecord::NextPhoneIndex(int index) const
{
    for (int next = std::max(index + 1, 0); next < kPhoneIndexCount; ++next)
        if (HasPhone(next))
            return next;
    // A negative index began the search at 0, so the whole table has been tried.
    if (index < 0)
        return kNoPhoneIndex;
    for (int next = 0; next <= std::min(index, kPhoneIndexCount - 1); ++next)
        if (HasPhone(next))
            return next;
    return kNoPhoneIndex;
}

// The same circle backwards. With numbers at 1 and 4, index 4 gives 1 and index 1 wraps to 4.
int ContactRecord::PreviousPhoneIndex(int index) const
{
    // No index counts as one past the end, so the search begins with the last number.
    const int start = index == kNoPhoneIndex ? kPhoneIndexCount : index;
    for (int previous = std::min(start - 1, kPhoneIndexCount - 1); previous >= 0; --previous)
        if (HasPhone(previous))
            return previous;
    if (start >= kPhoneIndexCount)
        return kNoPhoneIndex;
    for (int previous = kPhoneIndexCount - 1; previous >= std::max(start, 0); --previous)
        if (HasPhone(previous))
            return previous;
    return kNoPhoneIndex;
}

// SetPhone leaves the default alone, so this belongs after numbers have been cleared. If the
// default was 3 and numbers remain at 0 and 2, the search wraps and gives 0; with no numbers left
// it gives kNoPhoneIndex.
void ContactRecord::FixDefaultPhone()
{
    if (!HasPhone(defaultPhoneIndex))
        defaultPhoneIndex = NextPhoneIndex(defaultPhoneIndex);
}

// Each slot belongs to the number at the same index, and 0 stands for no favourite. SetPhone does
// not touch the slots.
void ContactRecord::DropEmptyFavourites()
{
    for (int index = 0; index < kPhoneIndexCount; ++index)
        if (!HasPhone(index))
            favouriteSlots[size_t(index)] = 0;
}

// Changes the record alone: nothing is saved or announced here.
void ContactRecord::DropEmptySpeedDials()
{
    for (int index = 0; index < kPhoneIndexCount; ++index)
        if (!HasPhone(index))
            speedDialKeys[size_t(index)] = 0;
}

int ContactRecord::FavouriteCount() const
{
    return int(
        std::count_if(favouriteSlots.begin(), favouriteSlots.end(), [](DWORD slot) { return slot != 0; }));
}

void ContactRecord::SetSpeedDial(int index, DWORD key)
{
    if (index < 0 || index >= kPhoneIndexCount)
        return;
    DWORD& stored = speedDialKeys[size_t(index)];
    // An unchanged key ends here, without a save or an announcement.
    if (stored == key)
        return;
    const DWORD previous = stored;
    stored = key;
    // A cleared key is already overwritten with 0, so the former one is passed to tell which key
    // is given up: clearing 5 sends false and 5, setting 7 sends true and 7.
    if (ContactsDatabase::IsReady())
        ContactsDatabase::UpdateSpeedDial(*this, key != 0, key != 0 ? key : previous);
    ContactsDatabase::SaveCache();
    ContactsListener::NotifyChanged(*this, 0);
}

void ContactRecord::SetSecondaryField(int number, std::u16string_view text)
{
    if (const Field* field = Numbered(kSecondaryFields, number))
        this->** field = text;
}

void ContactRecord::SetEmail(int number, std::u16string_view text)
{
    if (const Field* field = Numbered(kEmailFields, number))
        this->** field = text;
}

// Replaces all five parts of the block, so an empty argument clears its field.
void ContactRecord::SetAddress(int block, std::u16string_view street, std::u16string_view city,
                               std::u16string_view region, std::u16string_view postalCode,
                               std::u16string_view country)
{
    const AddressFields* fields = Numbered(kAddressBlocks, block);
    if (!fields)
        return;
    this->*fields->street = street;
    this->*fields->city = city;
    this->*fields->region = region;
    this->*fields->postalCode = postalCode;
    this->*fields->country = country;
}

std::u16string ContactRecord::CompanyLine() const
{
    // With no department, the company and the job title are still parted by a single comma.
    return Join(Join(company, u", ", department), u", ", jobTitle);
}

// Splits the text at its commas and skips empty pieces: "Friends, Work,,Family" gives "Friends",
// "Work" and "Family".
void ContactRecord::CategoryNames(std::vector<std::u16string>& names) const
{
    names.clear();
    std::u16string_view rest = categories;
    bool first = true;
    while (!rest.empty()) {
        const size_t comma = rest.find(u',');
        std::u16string_view piece = rest.substr(0, comma);
        // The last piece has no comma after it. Adding 1 to npos would wrap to 0, and the loop
        // would take the same piece for ever.
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
        if (piece.empty())
            continue;
        // Removes just the one blank that follows a comma, so "A,  B" with two blanks gives "A"
        // and " B". The first name keeps a leading blank.
        if (!first && IsBlank(piece.front()))
            piece.remove_prefix(1);
        first = false;
        if (!piece.empty())
            names.emplace_back(piece);
    }
}

std::u16string ContactRecord::WorkAddressText() const
{
    return AddressText(*this, kAddressBlocks[0]);
}

std::u16string ContactRecord::HomeAddressText() const
{
    return AddressText(*this, kAddressBlocks[1]);
}

std::u16string ContactRecord::PostalAddressText() const
{
    return AddressText(*this, kAddressBlocks[2]);
}

std::u16string ContactRecord::BirthdayText() const
{
    return FormatDate(birthday);
}

std::u16string ContactRecord::AnniversaryText() const
{
    return FormatDate(anniversary);
}

std::u16string ContactRecord::DisplayName() const
{
    using namespace NameFormat;
    // A SIM contact shows its last name as it is: neither the shared format nor the text for a
    // missing name applies.
    if (IsSim())
        return lastName.str();
    const DWORD format = FileAsAllContacts();
    std::u16string name;
    switch (format) {
    case FileAs:
        name = fileAs.view();
        break;
    case FirstLast:
        name = Join(firstName, u" ", lastName);
        break;
    case LastFirst:
        name = Join(lastName, u", ", firstName);
        break;
    case Company:
        name = company.view();
        break;
    case FirstMiddleLast:
    case FirstMiddleLastCompany:
    case CompanyFirstMiddleLast:
        name = Join(Join(firstName, u" ", middleName), u" ", lastName);
        break;
    case LastFirstMiddle:
    case LastFirstMiddleCompany:
    case CompanyLastFirstMiddle:
        name = Join(lastName, u", ", firstName);
        // The middle name follows the first name after a space, but takes the comma when there is
        // no first name: "Berg, Lee Ann" against "Berg, Ann".
        if (!middleName.empty())
            name = Join(name, firstName.empty() ? u", " : u" ", middleName);
        break;
    // An unknown format leaves the name empty, which ends in the language table's text below.
    default:
        break;
    }
    if (!company.empty()) {
        const bool companyAfter = format == FirstMiddleLastCompany || format == LastFirstMiddleCompany;
        const bool companyBefore = format == CompanyFirstMiddleLast || format == CompanyLastFirstMiddle;
        // Without a personal name the company stands alone, with no brackets around nothing.
        // Otherwise the result is "Ann Berg (Firm)" or "Firm (Ann Berg)".
        if (name.empty() && (companyAfter || companyBefore))
            name = company.view();
        else if (companyAfter)
            name += u" (" + company.str() + u")";
        else if (companyBefore)
            name = company.str() + u" (" + name + u")";
    }
    if (name.empty())
        name = GetLanguageString(StringId::NoName);
    return name;
}

std::u16string ContactRecord::NameOrPlaceholder() const
{
    if (!firstName.empty() || !middleName.empty() || !lastName.empty())
        return firstName.str();
    return IsSim() ? GetLanguageString(StringId::NoName) : std::u16string();
}

DWORD ContactRecord::FileAsAllContacts()
{
    // Relaxed order is enough, since the format is a single number that publishes no other data.
    return g_fileAsAllContacts.load(std::memory_order_relaxed);
}

void ContactRecord::SetFileAsAllContacts(DWORD format)
{
    g_fileAsAllContacts.store(format, std::memory_order_relaxed);
}

std::u16string ComposeAddress(std::u16string_view street, std::u16string_view city,
                              std::u16string_view region, std::u16string_view postalCode,
                              std::u16string_view country)
{
    std::u16string text;
    // Makes one line, and a missing part leaves no stray comma: street "Main Street 1" and code
    // "0150" alone give "Main Street 1, 0150". Join builds a new string before text is replaced,
    // so text can be its own first part.
    for (std::u16string_view part : {street, city, region, postalCode, country})
        text = Join(text, u", ", part);
    return text;
}
