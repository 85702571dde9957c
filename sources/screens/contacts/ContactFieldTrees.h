// The option trees of the contact field windows: one window per part of a
// contact (its name, categories, a phone, an e-mail or IM address, an address
// or one text), the ids of whose items the card reads the result back by.
// A type choice offers only the types whose field is empty, and the field
// being edited, so that a change of type never lands on a filled field
// unasked.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ChoiceOptionItem;
class ContactRecord;
class OptionItem;

namespace FieldOption {
inline constexpr int32_t NameRoot = 1;
inline constexpr int32_t GivenName = 2;
inline constexpr int32_t FamilyName = 3;
inline constexpr int32_t MiddleName = 4;
inline constexpr int32_t Nickname = 5;
inline constexpr int32_t Company = 6;
inline constexpr int32_t JobTitle = 7;
inline constexpr int32_t Department = 8;
inline constexpr int32_t FileAs = 9;
inline constexpr int32_t CategoriesRoot = 11;
inline constexpr int32_t Category = 12;
inline constexpr int32_t NewCategoryRoot = 13;
inline constexpr int32_t NewCategoryText = 14;
inline constexpr int32_t AddressRoot = 15;
inline constexpr int32_t AddressType = 16;
// Street, city, region, postal code, country.
inline constexpr int32_t AddressPartFirst = 17;
inline constexpr int32_t AddressPartCount = 5;
inline constexpr int32_t PhoneRoot = 22;
inline constexpr int32_t PhoneText = 23;
inline constexpr int32_t PhoneType = 24;
inline constexpr int32_t EmailRoot = 25;
inline constexpr int32_t EmailText = 26;
inline constexpr int32_t EmailType = 27;
inline constexpr int32_t SecondaryRoot = 28;
inline constexpr int32_t SecondaryText = 29;
inline constexpr int32_t SecondaryType = 30;
inline constexpr int32_t TextRoot = 31;
inline constexpr int32_t Text = 32;
} // namespace FieldOption

// The action code of a categories window's root, whose bar offers New.
inline constexpr uint32_t kCategoriesAction = 8;
// A choice shown as one row per entry, under its heading.
inline constexpr uint32_t kInlineChoice = 3;

namespace ContactFieldTrees {

// The store contact's name: its parts, and with fileAsAll the choice of the
// text it is filed as (given back in fileAs, else null).
std::unique_ptr<OptionItem> Name(const ContactRecord& contact, bool fileAsAll, ChoiceOptionItem*& fileAs);
// One check item per name, on when the contact is in that category.
std::unique_ptr<OptionItem> Categories(const ContactRecord& contact,
                                       const std::vector<std::u16string>& names);
std::unique_ptr<OptionItem> NewCategory();
// For the card field being edited (or added, with its add row's title); a
// SIM contact's number has no type.
std::unique_ptr<OptionItem> Phone(const ContactRecord& contact, uint32_t field, std::u16string_view title);
std::unique_ptr<OptionItem> Email(const ContactRecord& contact, uint32_t field, std::u16string_view title);
std::unique_ptr<OptionItem> Secondary(const ContactRecord& contact, uint32_t field,
                                      std::u16string_view title);
std::unique_ptr<OptionItem> Address(const ContactRecord& contact, uint32_t field, std::u16string_view title,
                                    bool add);
std::unique_ptr<OptionItem> Text(std::u16string_view title, std::u16string_view value);

// The file-as entries anew from the contact's name: the first selected with
// resetSelection, else the same place (or the first).
void RefreshFileAs(const ContactRecord& contact, ChoiceOptionItem& fileAs, bool resetSelection);
// The text a contact without a file-as choice is filed as, by the setting.
std::u16string FileAsBySetting(const ContactRecord& contact, DWORD setting);

} // namespace ContactFieldTrees
