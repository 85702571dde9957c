// The texts of a contact that come from the platform's contacts store: the
// store property each is read from, and what a change of it announces to the
// listeners (0 for nothing in particular). The faxes are phones of the store
// without a phone index, so their changes announce nothing.
#pragma once

#include "data/ContactRecord.h"

#include <array>

// Ties numeric store properties to the text members of a contact record, so that code can walk one
// table instead of naming each member. A row joins a property number, a pointer to a CompactText
// member and a change flag, all fixed at compile time. The rows hold no contact data themselves: a
// member pointer yields a text only once it is applied to a particular ContactRecord. The two date
// properties stand apart as plain constants, since a row can only point to a CompactText.
struct ContactStoreField {
    WORD property;
    // Used with a record, as in contact.*row.field; a member of another type does not compile
    // here.
    CompactText ContactRecord::*field;
    // Rows share flags: a new first name and a new nickname both give kContactNameChanged, so the
    // flag alone does not tell which text changed.
    DWORD changeFlag;
};

// The rows ascend by property without repeats, but with gaps, so a property is no index: 0xA1
// stands at 33, which is 0xA1 - 0x80, yet 0xA5 stands at 34, not 37. Keep the count equal to the
// rows: too small fails to compile, while too large leaves rows at the end with property 0 and a
// null member pointer, which must not be applied to a record.
inline constexpr std::array<ContactStoreField, 56> kContactStoreFields = {{
    {0x80, &ContactRecord::fileAs, kContactNameChanged},
    {0x81, &ContactRecord::storeText81, kContactNameChanged},
    {0x82, &ContactRecord::firstName, kContactNameChanged},
    {0x83, &ContactRecord::middleName, kContactNameChanged},
    {0x84, &ContactRecord::lastName, kContactNameChanged},
    {0x85, &ContactRecord::suffix, kContactNameChanged},
    {0x86, &ContactRecord::nickname, kContactNameChanged},
    {0x87, &ContactRecord::storeText87, 0},
    {0x88, &ContactRecord::storeText88, 0},
    {0x89, &ContactRecord::storeText89, 0},
    {0x8A, &ContactRecord::company, kContactCompanyChanged},
    {0x8B, &ContactRecord::department, kContactCompanyChanged},
    {0x8C, &ContactRecord::jobTitle, kContactCompanyChanged},
    {0x8D, &ContactRecord::manager, 0},
    {0x8E, &ContactRecord::officeLocation, 0},
    {0x8F, &ContactRecord::assistant, 0},
    {0x90, &ContactRecord::email1, 0},
    {0x91, &ContactRecord::email2, 0},
    {0x92, &ContactRecord::email3, 0},
    {0x93, &ContactRecord::secondaryText1, 0},
    {0x94, &ContactRecord::secondaryText2, 0},
    {0x95, &ContactRecord::secondaryText3, 0},
    {0x96, &ContactRecord::mobilePhone, kContactPhonesChanged},
    {0x97, &ContactRecord::workPhone, kContactPhonesChanged},
    {0x98, &ContactRecord::workPhone2, kContactPhonesChanged},
    {0x99, &ContactRecord::homePhone, kContactPhonesChanged},
    {0x9A, &ContactRecord::homePhone2, kContactPhonesChanged},
    {0x9B, &ContactRecord::workFax, 0},
    {0x9C, &ContactRecord::homeFax, 0},
    {0x9D, &ContactRecord::pagerPhone, kContactPhonesChanged},
    {0x9E, &ContactRecord::carPhone, kContactPhonesChanged},
    {0x9F, &ContactRecord::radioPhone, kContactPhonesChanged},
    {0xA0, &ContactRecord::preferredPhone, kContactPhonesChanged},
    {0xA1, &ContactRecord::tenthPhone, kContactPhonesChanged},
    {0xA5, &ContactRecord::spouse, 0},
    {0xA6, &ContactRecord::storeTextA6, 0},
    {0xA7, &ContactRecord::webPage, 0},
    {0xA8, &ContactRecord::ringTone, 0},
    {0xA9, &ContactRecord::storeTextA9, 0},
    {0xAA, &ContactRecord::storeTextAA, 0},
    {0xAB, &ContactRecord::storeTextAB, 0},
    {0xC1, &ContactRecord::workStreet, 0},
    {0xC2, &ContactRecord::workCity, 0},
    {0xC3, &ContactRecord::workRegion, 0},
    {0xC4, &ContactRecord::workPostalCode, 0},
    {0xC5, &ContactRecord::workCountry, 0},
    {0xD1, &ContactRecord::homeStreet, 0},
    {0xD2, &ContactRecord::homeCity, 0},
    {0xD3, &ContactRecord::homeRegion, 0},
    {0xD4, &ContactRecord::homePostalCode, 0},
    {0xD5, &ContactRecord::homeCountry, 0},
    {0xE1, &ContactRecord::postalStreet, 0},
    {0xE2, &ContactRecord::postalCity, 0},
    {0xE3, &ContactRecord::postalRegion, 0},
    {0xE4, &ContactRecord::postalPostalCode, 0},
    {0xE5, &ContactRecord::postalCountry, 0},
}};

// The dates, which the store keeps as file times rather than texts.
inline constexpr WORD kBirthdayProperty = 0xF0;
// Neither date has a row above, so a walk over the table does not reach them.
inline constexpr WORD kAnniversaryProperty = 0xF1;
