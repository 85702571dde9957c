// The fields of a contact as its card numbers them: ten phones (the card
// field of a phone is its phone index), three IM addresses, three e-mail
// addresses, the web page, three addresses, two faxes, two dates, the ring
// tone, the categories, seven further texts and the notes. The field windows
// and the vCard field choice number the fields the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ContactRecord;

namespace CardField {

inline constexpr uint32_t PhoneFirst = 0;
inline constexpr uint32_t PhoneLast = 9;
inline constexpr uint32_t SecondaryFirst = 10;
inline constexpr uint32_t SecondaryLast = 12;
inline constexpr uint32_t EmailFirst = 13;
inline constexpr uint32_t EmailLast = 15;
inline constexpr uint32_t WebPage = 16;
inline constexpr uint32_t WorkAddress = 17;
inline constexpr uint32_t HomeAddress = 18;
inline constexpr uint32_t PostalAddress = 19;
inline constexpr uint32_t WorkFax = 20;
inline constexpr uint32_t HomeFax = 21;
inline constexpr uint32_t Birthday = 22;
inline constexpr uint32_t Anniversary = 23;
inline constexpr uint32_t RingTone = 24;
inline constexpr uint32_t Categories = 25;
inline constexpr uint32_t Manager = 26;
inline constexpr uint32_t OtherTextFirst = 27;
inline constexpr uint32_t OtherTextLast = 30;
inline constexpr uint32_t Spouse = 31;
inline constexpr uint32_t Assistant = 32;
inline constexpr uint32_t Notes = 33;
inline constexpr uint32_t Count = 34;
// The field of a call whose number is none of the contact's phones.
inline constexpr uint32_t NoPhone = 34;

// The groups the card puts its rows under, in the order of the fields.
enum class Group : uint32_t {
    Title = 0,
    Phones = 1,
    Addresses = 2,
    Internet = 3,
    More = 4,
    Notes = 5,
    CallDay = 6,
};

} // namespace CardField

// The text the card shows for the field; empty for an empty field and for a
// number that is no field.
std::u16string CardFieldText(const ContactRecord& contact, uint32_t field);
// Stores the text as typed in a field that holds one text: the web page,
// the faxes, the categories, the further texts and the notes; other fields
// are left alone.
void SetCardFieldText(ContactRecord& contact, uint32_t field, std::u16string_view text);
// The label drawn beside the field's rows (a language string); 0 for the
// notes, which their group's title names, and for other numbers.
int CardFieldLabel(uint32_t field);
// The skin image of the field's icon; -1 for none.
int CardFieldIcon(uint32_t field, bool simContact);
CardField::Group CardFieldGroup(uint32_t field);
// The group's title (a language string); 0 for a call's day, which the card
// words itself, and for the window's title.
int CardGroupTitle(CardField::Group group);
// The field's text wraps at words rather than being cut short.
bool CardFieldWraps(uint32_t field);

// A phone index 0 to 9 is its own field; anything else is NoPhone.
uint32_t PhoneIndexToCardField(int phoneIndex);
// -1 for a field that is no phone.
int CardFieldToPhoneIndex(uint32_t field);
