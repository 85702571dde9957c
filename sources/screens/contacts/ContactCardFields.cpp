/*
 * Maps the card's field numbers to the contact's data and to the label, icon, group and wrapping
 * used to show it. Each function sorts a number by ranges first, with phones, secondary fields,
 * e-mails and the further texts served by tables or consecutive ids, and leaves the single fields
 * to a switch. The tables are indexed by the field's distance from the start of its range, so the
 * numbering in the header and the order of the tables must change together. The functions keep no
 * state; only SetCardFieldText writes to the contact.
 */
#include "screens/contacts/ContactCardFields.h"

#include "app/PathHelpers.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"

#include <array>

using namespace CardField;

namespace {

// By phone index: mobile, work, work 2, home, home 2, car, pager,
// preferred, radio, tenth.
constexpr std::array<int, kPhoneIndexCount> kPhoneLabels{
    StringId::PhoneFieldLabelFirst + 0, StringId::PhoneFieldLabelFirst + 3,
    StringId::PhoneFieldLabelFirst + 4, StringId::PhoneFieldLabelFirst + 1,
    StringId::PhoneFieldLabelFirst + 2, StringId::PhoneFieldLabelFirst + 5,
    StringId::PhoneFieldLabelFirst + 8, StringId::PhoneFieldLabelFirst + 7,
    StringId::PhoneFieldLabelFirst + 6, StringId::PhoneFieldLabelFirst + 9};
// In the same order as the labels above. The two work phones share an icon, as do the two home
// phones, and indexes 7 and 8 use icons 6 and 5, so an icon cannot be computed from the index.
constexpr std::array<int, kPhoneIndexCount> kPhoneIcons{
    SkinImageId::CardPhoneIconFirst + 0, SkinImageId::CardPhoneIconFirst + 1,
    SkinImageId::CardPhoneIconFirst + 1, SkinImageId::CardPhoneIconFirst + 2,
    SkinImageId::CardPhoneIconFirst + 2, SkinImageId::CardPhoneIconFirst + 3,
    SkinImageId::CardPhoneIconFirst + 4, SkinImageId::CardPhoneIconFirst + 6,
    SkinImageId::CardPhoneIconFirst + 5, SkinImageId::CardPhoneIconFirst + 7};

// The further texts 26 to 32 and the record's fields that hold them.
constexpr std::array kFurtherTexts{&ContactRecord::manager,     &ContactRecord::officeLocation,
                                   &ContactRecord::storeTextA9, &ContactRecord::storeTextAA,
                                   &ContactRecord::storeTextA6, &ContactRecord::spouse,
                                   &ContactRecord::assistant};
// Runs parallel to kFurtherTexts and is indexed by field - Manager: field 28 is index 2, so its
// text is storeTextA9 and its label OtherTextLabelFirst + 1. An entry added to one of the three
// tables needs its partner at the same place in the others; a missing one would silently be 0.
constexpr std::array<int, kFurtherTexts.size()> kFurtherLabels{StringId::ManagerLabel,
                                                               StringId::OtherTextLabelFirst,
                                                               StringId::OtherTextLabelFirst + 1,
                                                               StringId::OtherTextLabelFirst + 2,
                                                               StringId::OtherTextLabelFirst + 3,
                                                               StringId::SpouseLabel,
                                                               StringId::AssistantLabel};
constexpr std::array<int, kFurtherTexts.size()> kFurtherIcons{
    SkinImageId::CardPersonIcon, SkinImageId::CardOfficeIcon, SkinImageId::CardIdIcon,
    SkinImageId::CardIdIcon,     SkinImageId::CardPersonIcon, SkinImageId::CardSpouseIcon,
    SkinImageId::CardPersonIcon};

// Pointers to members, indexed from SecondaryFirst, so that field 11 reads secondaryText2. The
// e-mails below work the same way from EmailFirst.
constexpr std::array kSecondaries{&ContactRecord::secondaryText1, &ContactRecord::secondaryText2,
                                  &ContactRecord::secondaryText3};
constexpr std::array kEmails{&ContactRecord::email1, &ContactRecord::email2, &ContactRecord::email3};

// One comparison is enough because the number is unsigned and the phones start at 0; a negative
// int converted to it becomes a large number and is no phone.
bool IsPhone(uint32_t field)
{
    return field <= PhoneLast;
}

} // namespace

std::u16string CardFieldText(const ContactRecord& contact, uint32_t field)
{
    if (IsPhone(field))
        return contact.GetPhone(int(field));
    // Only the upper bound is tested, as the phones have returned already. The subtraction cannot
    // wrap as long as this order of tests is kept: field 14 passes both earlier tests and reads
    // kEmails[1], which is email2.
    if (field <= SecondaryLast)
        return (contact.*kSecondaries[field - SecondaryFirst]).str();
    if (field <= EmailLast)
        return (contact.*kEmails[field - EmailFirst]).str();
    switch (field) {
    case WebPage:
        return contact.webPage.str();
    case WorkAddress:
        return contact.WorkAddressText();
    case HomeAddress:
        return contact.HomeAddressText();
    case PostalAddress:
        return contact.PostalAddressText();
    case WorkFax:
        // Faxes are formatted for display only; SetCardFieldText stores them as given, so the text
        // shown can differ from the one stored.
        return PhoneNumber::Format(contact.workFax.str(), PhoneNumber::FormatMode::Whole);
    case HomeFax:
        return PhoneNumber::Format(contact.homeFax.str(), PhoneNumber::FormatMode::Whole);
    case Birthday:
        return contact.BirthdayText();
    case Anniversary:
        return contact.AnniversaryText();
    case RingTone:
        // Shows the file name alone, while the record holds the path. The text returned here is
        // therefore not a value to store back as the ring tone.
        return GetFileNameFromPath(contact.ringTone.str());
    case Categories:
        return contact.categories.str();
    case Notes:
        return contact.notes.str();
    default:
        if (field >= Manager && field <= Assistant)
            return (contact.*kFurtherTexts[field - Manager]).str();
        return {};
    }
}

void SetCardFieldText(ContactRecord& contact, uint32_t field, std::u16string_view text)
{
    // The further texts are handled by their range, the other single texts by the switch. An empty
    // text empties the field, which is how ClearSelectedField uses this. Phones, addresses, dates
    // and the ring tone reach the default and stay unchanged; they have setters or members of
    // their own.
    if (field >= Manager && field <= Assistant) {
        contact.*kFurtherTexts[field - Manager] = text;
        return;
    }
    switch (field) {
    case WebPage:
        contact.webPage = text;
        break;
    case WorkFax:
        contact.workFax = text;
        break;
    case HomeFax:
        contact.homeFax = text;
        break;
    case Categories:
        contact.categories = text;
        break;
    case Notes:
        contact.notes = text;
        break;
    default:
        break;
    }
}

int CardFieldLabel(uint32_t field)
{
    if (IsPhone(field))
        return kPhoneLabels[field];
    // The label ids of these ranges are consecutive, so the offset is simply added: field 15 gives
    // EmailLabelFirst + 2. The phones need their table because their labels follow another order.
    if (field <= SecondaryLast)
        return StringId::SecondaryLabelFirst + int(field - SecondaryFirst);
    if (field <= EmailLast)
        return StringId::EmailLabelFirst + int(field - EmailFirst);
    if (field >= Manager && field <= Assistant)
        return kFurtherLabels[field - Manager];
    switch (field) {
    case WebPage:
        return StringId::WebPageLabel;
    case WorkAddress:
        return StringId::WorkAddressLabel;
    case HomeAddress:
        return StringId::HomeAddressLabel;
    case PostalAddress:
        return StringId::PostalAddressLabel;
    case WorkFax:
        return StringId::WorkFaxLabel;
    case HomeFax:
        return StringId::HomeFaxLabel;
    case Birthday:
        return StringId::BirthdayLabel;
    case Anniversary:
        return StringId::AnniversaryLabel;
    case RingTone:
        return StringId::RingToneLabel;
    case Categories:
        return StringId::CategoriesLabel;
    default:
        return 0;
    }
}

int CardFieldIcon(uint32_t field, bool simContact)
{
    // Being on the SIM matters for phones only: such a contact shows one icon for every phone
    // index, and its other fields keep the usual icons.
    if (IsPhone(field))
        return simContact ? SkinImageId::CardSimPhoneIcon : kPhoneIcons[field];
    if (field <= SecondaryLast)
        return SkinImageId::CardSecondaryIcon;
    if (field <= EmailLast)
        return SkinImageId::CardEmailIcon;
    if (field >= Manager && field <= Assistant)
        return kFurtherIcons[field - Manager];
    switch (field) {
    case WebPage:
        return SkinImageId::CardWebIcon;
    case WorkAddress:
    case HomeAddress:
    case PostalAddress:
        return SkinImageId::CardAddressIcon;
    case WorkFax:
    case HomeFax:
        return SkinImageId::CardFaxIcon;
    case Birthday:
        return SkinImageId::CardBirthdayIcon;
    case RingTone:
        return SkinImageId::CardRingToneIcon;
    case Categories:
        return SkinImageId::CardCategoriesIcon;
    case Notes:
        return SkinImageId::CardNotesIcon;
    // The anniversary ends here too: it has a label but no icon, so callers must be ready for -1
    // on a valid field.
    default:
        return -1;
    }
}

Group CardFieldGroup(uint32_t field)
{
    if (IsPhone(field))
        return Group::Phones;
    // The bounds split the numbers without gaps: 10 to 16 are Internet, 17 to 19 Addresses, 20 to
    // 32 More. A field inserted into the numbering falls into the group of its neighbours.
    // Everything from 33 up is Notes, and that includes NoPhone, 34.
    if (field <= WebPage)
        return Group::Internet;
    if (field <= PostalAddress)
        return Group::Addresses;
    if (field < Notes)
        return Group::More;
    return Group::Notes;
}

int CardGroupTitle(Group group)
{
    // The title ids follow the order of the Group values and not that of the fields, where the
    // Internet fields come before the addresses. The notes have no title id in this run and use
    // their label's.
    switch (group) {
    case Group::Phones:
        return StringId::CardGroupFirst;
    case Group::Addresses:
        return StringId::CardGroupFirst + 1;
    case Group::Internet:
        return StringId::CardGroupFirst + 2;
    case Group::More:
        return StringId::CardGroupFirst + 3;
    case Group::Notes:
        return StringId::NotesLabel;
    default:
        return 0;
    }
}

bool CardFieldWraps(uint32_t field)
{
    return (field >= WorkAddress && field <= PostalAddress) || field == Categories || field == Notes;
}

uint32_t PhoneIndexToCardField(int phoneIndex)
{
    // NoPhone lies above every field number, so it survives the way back: -1 becomes 34 here, and
    // CardFieldToPhoneIndex turns 34 into -1 again, while 3 stays 3 both ways.
    return phoneIndex >= 0 && phoneIndex < kPhoneIndexCount ? uint32_t(phoneIndex) : NoPhone;
}

int CardFieldToPhoneIndex(uint32_t field)
{
    return IsPhone(field) ? int(field) : -1;
}
