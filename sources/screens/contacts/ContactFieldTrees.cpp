/*
 * Builds the item trees that the contact field windows show, and computes the text a contact is
 * filed as. Each builder makes a root, appends text rows filled from the contact, and may end with
 * a choice under a heading. The tree belongs to the caller, while the items hold plain pointers to
 * their root, so the root has to outlive them. The file-as functions share FileAsEntries, so that
 * the first build and a later refresh offer the same list for the same name.
 */
#include "screens/contacts/ContactFieldTrees.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/OptionChoice.h"
#include "screens/settings/TextOptionItem.h"

#include <algorithm>

using namespace CardField;

namespace {

constexpr char16_t kPlainPattern[] = u"%s";

std::u16string Str(int id)
{
    return GetLanguageString(id);
}

// The action code is what ContactFieldMenuBar reads from the root: the default 0 gives the Done
// key, and kCategoriesAction adds New beside it.
std::unique_ptr<OptionItem> Root(int32_t id, std::u16string_view name, uint32_t action = 0)
{
    return std::make_unique<ActionOptionItem>(id, nullptr, name, u"", kNoOptionIcon, action);
}

// A text row named by its label, which also stands in the box while it is
// empty.
void AddText(OptionItem& root, int32_t id, std::u16string_view label, std::u16string_view value)
{
    auto* text = root.AddChild(std::make_unique<TextOptionItem>(id, &root, value, label, kPlainPattern));
    text->SetName(label);
}

void AddHeading(OptionItem& root, int label)
{
    // The id 0 keeps a heading apart from the FieldOption ids, which start at 1.
    root.AddChild(std::make_unique<OptionChoice>(0, &root, Str(label)));
}

// The entries are the fields of the group that are empty, and the edited
// one, which is selected.
void AddTypeChoice(OptionItem& root, int32_t id, const ContactRecord& contact, uint32_t field, uint32_t first,
                   uint32_t last)
{
    std::vector<std::unique_ptr<OptionItem>> entries;
    uint32_t selected = 0;
    for (uint32_t type = first; type <= last; ++type) {
        // The edited field stays in the list even when it holds text, since it must be there to be
        // selected; other filled fields are left out.
        if (type != field && !CardFieldText(contact, type).empty())
            continue;
        // The selection is a place in entries, not a type, so it is taken before the entry is
        // added. With four types of which the second is filled and the third is edited, the
        // entries are the first, third and fourth, and selected becomes 1.
        if (type == field)
            selected = uint32_t(entries.size());
        // The entry's id is the card field itself, so the chosen field can be read from the entry
        // without knowing which types were skipped.
        entries.push_back(std::make_unique<OptionItem>(int32_t(type), nullptr, Str(CardFieldLabel(type)), u"",
                                                       CardFieldIcon(type, false)));
    }
    AddHeading(root, StringId::FieldTypeHeading);
    root.AddChild(std::make_unique<ChoiceOptionItem>(id, &root, Str(StringId::FieldTypeHeading),
                                                     kNoOptionIcon, std::move(entries), selected, true,
                                                     nullptr, kInlineChoice));
}

struct AddressParts {
    const CompactText ContactRecord::*parts[FieldOption::AddressPartCount];
};
// Rows are indexed by field - WorkAddress and columns by the offset from
// FieldOption::AddressPartFirst. Reordering either the blocks or the parts would show one
// address's text under another's label.
constexpr AddressParts kAddressBlocks[] = {
    {{&ContactRecord::workStreet, &ContactRecord::workCity, &ContactRecord::workRegion,
      &ContactRecord::workPostalCode, &ContactRecord::workCountry}},
    {{&ContactRecord::homeStreet, &ContactRecord::homeCity, &ContactRecord::homeRegion,
      &ContactRecord::homePostalCode, &ContactRecord::homeCountry}},
    {{&ContactRecord::postalStreet, &ContactRecord::postalCity, &ContactRecord::postalRegion,
      &ContactRecord::postalPostalCode, &ContactRecord::postalCountry}},
};

// Entry i shows the name in the form forms[i], so a place found in one vector is valid in the
// other. The exception is a contact with no forms: forms stays empty while the entries hold one.
std::vector<std::unique_ptr<OptionItem>> FileAsEntries(const ContactRecord& contact,
                                                       std::vector<DWORD>& forms)
{
    contact.ListNameFormats(forms);
    std::vector<std::unique_ptr<OptionItem>> entries;
    for (const DWORD form : forms)
        entries.push_back(std::make_unique<OptionItem>(int32_t(form), nullptr, contact.FormatName(form), u"",
                                                       kNoOptionIcon));
    // The choice gets at least one entry this way, so place 0 can be selected even for a contact
    // without a usable name form.
    if (entries.empty())
        entries.push_back(
            std::make_unique<OptionItem>(kNoOptionId, nullptr, contact.DisplayName(), u"", kNoOptionIcon));
    return entries;
}

} // namespace

namespace ContactFieldTrees {

// The pointer given back in fileAs refers to an item owned by the returned tree and is valid as
// long as that tree. The choice is added last, and ContactFieldWindow counts on that when it
// repaints the last list item.
std::unique_ptr<OptionItem> Name(const ContactRecord& contact, bool fileAsAll, ChoiceOptionItem*& fileAs)
{
    auto root = Root(FieldOption::NameRoot, Str(StringId::NameWindowTitle));
    // The label ids run given, middle, family, nickname, while the rows begin with the family
    // name; hence the offsets 2, 0, 1 and 3.
    AddText(*root, FieldOption::FamilyName, Str(StringId::NamePartFirst + 2), contact.lastName.str());
    AddText(*root, FieldOption::GivenName, Str(StringId::NamePartFirst), contact.firstName.str());
    AddText(*root, FieldOption::MiddleName, Str(StringId::NamePartFirst + 1), contact.middleName.str());
    // The nickname row appears when there is one to edit or when the contact has favourites;
    // otherwise the window has no place to enter it.
    if (!contact.nickname.empty() || contact.FavouriteCount() > 0)
        AddText(*root, FieldOption::Nickname, Str(StringId::NamePartFirst + 3), contact.nickname.str());
    AddHeading(*root, StringId::NameWorkHeading);
    AddText(*root, FieldOption::Company, Str(StringId::NameWorkFirst), contact.company.str());
    AddText(*root, FieldOption::JobTitle, Str(StringId::NameWorkFirst + 1), contact.jobTitle.str());
    AddText(*root, FieldOption::Department, Str(StringId::NameWorkFirst + 2), contact.department.str());
    // Cleared before the early return, as the window takes a null fileAs to mean that the filing
    // text follows the setting.
    fileAs = nullptr;
    if (!fileAsAll)
        return root;
    AddHeading(*root, StringId::FileAsTitle);
    std::vector<DWORD> forms;
    auto entries = FileAsEntries(contact, forms);
    const auto detected = std::ranges::find(forms, contact.DetectNameFormat());
    // The place in forms serves as the place in entries. If the detected form is third in the
    // list, selected is 2; a form that is not listed falls back to 0.
    const uint32_t selected = detected == forms.end() ? 0 : uint32_t(detected - forms.begin());
    fileAs = root->AddChild(std::make_unique<ChoiceOptionItem>(
        FieldOption::FileAs, root.get(), Str(StringId::FileAsTitle), kNoOptionIcon, std::move(entries),
        selected, true, nullptr, kInlineChoice));
    return root;
}

void RefreshFileAs(const ContactRecord& contact, ChoiceOptionItem& fileAs, bool resetSelection)
{
    std::vector<DWORD> forms;
    auto entries = FileAsEntries(contact, forms);
    const uint32_t count = uint32_t(entries.size());
    // What is kept is the place, not the form: if the new name yields a different list, the same
    // place may stand for another form. With place 3 and only three entries left, the selection
    // returns to 0.
    const uint32_t place = resetSelection || fileAs.selectedIndex() >= count ? 0 : fileAs.selectedIndex();
    fileAs.SetChoices(std::move(entries), place);
}

std::u16string FileAsBySetting(const ContactRecord& contact, DWORD setting)
{
    std::vector<DWORD> forms;
    contact.ListNameFormats(forms);
    const DWORD form = contact.ResolveNameFormat(setting, forms);
    // Form 1 takes the display name instead of going through FormatName.
    return form == 1 ? contact.DisplayName() : contact.FormatName(form);
}

// The rows follow names, not the contact: a category the contact has but names lacks gets no row.
// The check items share one id, so it is the name that tells them apart.
std::unique_ptr<OptionItem> Categories(const ContactRecord& contact, const std::vector<std::u16string>& names)
{
    auto root = Root(FieldOption::CategoriesRoot, Str(StringId::CategoriesLabel), kCategoriesAction);
    std::vector<std::u16string> own;
    contact.CategoryNames(own);
    for (const std::u16string& name : names) {
        const bool on = std::ranges::find(own, name) != own.end();
        root->AddChild(
            std::make_unique<CheckOptionItem>(FieldOption::Category, root.get(), name, u"", on, nullptr));
    }
    return root;
}

std::unique_ptr<OptionItem> NewCategory()
{
    auto root = Root(FieldOption::NewCategoryRoot, Str(StringId::NewCategoryTitle));
    AddText(*root, FieldOption::NewCategoryText, u"", u"");
    return root;
}

std::unique_ptr<OptionItem> Phone(const ContactRecord& contact, uint32_t field, std::u16string_view title)
{
    auto root = Root(FieldOption::PhoneRoot, title);
    AddText(*root, FieldOption::PhoneText, u"", CardFieldText(contact, field));
    if (!contact.IsSim())
        AddTypeChoice(*root, FieldOption::PhoneType, contact, field, PhoneFirst, PhoneLast);
    return root;
}

std::unique_ptr<OptionItem> Email(const ContactRecord& contact, uint32_t field, std::u16string_view title)
{
    auto root = Root(FieldOption::EmailRoot, title);
    AddText(*root, FieldOption::EmailText, u"", CardFieldText(contact, field));
    AddTypeChoice(*root, FieldOption::EmailType, contact, field, EmailFirst, EmailLast);
    return root;
}

std::unique_ptr<OptionItem> Secondary(const ContactRecord& contact, uint32_t field, std::u16string_view title)
{
    auto root = Root(FieldOption::SecondaryRoot, title);
    AddText(*root, FieldOption::SecondaryText, u"", CardFieldText(contact, field));
    AddTypeChoice(*root, FieldOption::SecondaryType, contact, field, SecondaryFirst, SecondaryLast);
    return root;
}

std::unique_ptr<OptionItem> Address(const ContactRecord& contact, uint32_t field, std::u16string_view title,
                                    bool add)
{
    auto root = Root(FieldOption::AddressRoot, title);
    // A field outside the three address blocks has no row in kAddressBlocks, so its parts start
    // blank, just as they do when an address is being added.
    const bool block = field >= WorkAddress && field <= PostalAddress;
    for (int32_t part = 0; part < FieldOption::AddressPartCount; ++part) {
        // For a field one past WorkAddress, part 2 reads homeRegion and goes into the row with id
        // 17 + 2 = 19.
        const std::u16string value = add || !block
                                         ? std::u16string()
                                         : (contact.*kAddressBlocks[field - WorkAddress].parts[part]).str();
        AddText(*root, FieldOption::AddressPartFirst + part, Str(StringId::AddressPartFirst + part), value);
    }
    AddTypeChoice(*root, FieldOption::AddressType, contact, field, WorkAddress, PostalAddress);
    return root;
}

std::unique_ptr<OptionItem> Text(std::u16string_view title, std::u16string_view value)
{
    auto root = Root(FieldOption::TextRoot, title);
    AddText(*root, FieldOption::Text, u"", value);
    return root;
}

} // namespace ContactFieldTrees
