#include "screens/contacts/ContactCardScreen.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "phone/MessageWriter.h"
#include "screens/contacts/AccountChooser.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/phone/pages/PhoneWindow.h"

#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/ContainerPanel.h"
#include <optional>

#include <array>

using namespace CardField;
using FieldKind = ContactFieldWindow::Kind;

namespace {

// The further texts the more fields chooser offers, by its index; the date
// it offers is no text.
struct MoreField {
    int field;
    int title;
};
constexpr std::array<MoreField, 10> kMoreFields{{
    {int(WorkFax), StringId::WorkFaxLabel},
    {int(HomeFax), StringId::HomeFaxLabel},
    {-1, 0},
    {int(Manager), StringId::ManagerLabel},
    {int(OtherTextFirst), StringId::OtherTextLabelFirst},
    {int(OtherTextFirst + 1), StringId::OtherTextLabelFirst + 1},
    {int(OtherTextFirst + 2), StringId::OtherTextLabelFirst + 2},
    {int(OtherTextLast), StringId::OtherTextLabelFirst + 3},
    {int(Spouse), StringId::SpouseLabel},
    {int(Assistant), StringId::AssistantLabel},
}};

std::u16string TextOf(const OptionItem& root, int32_t id)
{
    const auto* text = dynamic_cast<const TextOptionItem*>(const_cast<OptionItem&>(root).FindById(id));
    return text ? text->text() : std::u16string();
}

// The field id of the choice's selected entry; fallback without one.
uint32_t TypeOf(const OptionItem& root, int32_t id, uint32_t fallback)
{
    const auto* choice = dynamic_cast<const ChoiceOptionItem*>(const_cast<OptionItem&>(root).FindById(id));
    if (!choice || choice->selectedIndex() >= choice->childCount())
        return fallback;
    return uint32_t(choice->child(choice->selectedIndex())->id());
}

} // namespace

void ContactCardScreen::PushFieldWindow(std::unique_ptr<ContactFieldWindow> window)
{
    ContainerPanel* panel = owner_.panel();
    if (!panel)
        return;
    window->SetRect({0, 0, panel->width(), panel->height()});
    panel->PushPage(std::move(window));
}

void ContactCardScreen::OpenNameWindow()
{
    ContactRecord* contact = owner_.contact();
    if (!contact)
        return;
    nameWindowPending_ = true;
    if (contact->IsSim()) {
        PushFieldWindow(std::make_unique<ContactFieldWindow>(
            FieldKind::Text, owner_.panel(), contact,
            ContactFieldTrees::Text(GetLanguageString(StringId::NameWindowTitle), contact->lastName.str()),
            nullptr, nullptr));
        return;
    }
    PushFieldWindow(std::make_unique<ContactFieldWindow>(FieldKind::Name, owner_.panel(), contact, nullptr,
                                                         nullptr, nullptr));
}

void ContactCardScreen::OpenCategoriesWindow()
{
    if (ContactRecord* contact = owner_.contact())
        PushFieldWindow(std::make_unique<ContactFieldWindow>(FieldKind::Categories, owner_.panel(), contact,
                                                             nullptr, nullptr, &owner_.categoryNames()));
}

void ContactCardScreen::OpenPhoneWindow(bool add)
{
    ContactRecord* contact = owner_.contact();
    const int row = SelectedRowIndex();
    if (!contact || row < 0)
        return;
    const uint32_t field = contact->IsSim() ? PhoneFirst : rows_[size_t(row)].field;
    const std::u16string title = add ? rows_[size_t(row)].text : SelectedFieldLabel();
    PushFieldWindow(std::make_unique<ContactFieldWindow>(FieldKind::Phone, owner_.panel(), contact,
                                                         ContactFieldTrees::Phone(*contact, field, title),
                                                         nullptr, nullptr));
}

std::optional<ContactCardScreen::RowField> ContactCardScreen::SelectedRowField(bool add) const
{
    ContactRecord* contact = owner_.contact();
    const int row = SelectedRowIndex();
    if (!contact || row < 0)
        return std::nullopt;
    // A field being added takes its row's own text as the window's title.
    return RowField{*contact, rows_[size_t(row)].field, add ? rows_[size_t(row)].text : SelectedFieldLabel()};
}

void ContactCardScreen::OpenEmailWindow(bool add)
{
    if (const auto selected = SelectedRowField(add))
        PushFieldWindow(std::make_unique<ContactFieldWindow>(
            FieldKind::Email, owner_.panel(), &selected->contact,
            ContactFieldTrees::Email(selected->contact, selected->field, selected->title), nullptr, nullptr));
}

void ContactCardScreen::OpenSecondaryWindow(bool add)
{
    if (const auto selected = SelectedRowField(add))
        PushFieldWindow(std::make_unique<ContactFieldWindow>(
            FieldKind::Secondary, owner_.panel(), &selected->contact,
            ContactFieldTrees::Secondary(selected->contact, selected->field, selected->title), nullptr,
            nullptr));
}

void ContactCardScreen::OpenAddressWindow(bool add)
{
    if (const auto selected = SelectedRowField(add))
        PushFieldWindow(std::make_unique<ContactFieldWindow>(
            FieldKind::Address, owner_.panel(), &selected->contact,
            ContactFieldTrees::Address(selected->contact, selected->field, selected->title, add), nullptr,
            nullptr));
}

void ContactCardScreen::OpenTextFieldWindow(std::u16string_view title, std::u16string_view value, bool add)
{
    PushFieldWindow(std::make_unique<ContactFieldWindow>(
        add ? FieldKind::AddText : FieldKind::Text, owner_.panel(), owner_.contact(),
        ContactFieldTrees::Text(title, value), nullptr, nullptr));
}

void ContactCardScreen::AddMoreField(int chooserIndex)
{
    if (chooserIndex < 0 || size_t(chooserIndex) >= kMoreFields.size() ||
        kMoreFields[size_t(chooserIndex)].field < 0)
        return;
    const MoreField& more = kMoreFields[size_t(chooserIndex)];
    pendingField_ = more.field;
    OpenTextFieldWindow(GetLanguageString(more.title), u"", true);
}

void ContactCardScreen::RebuildOnto(uint32_t field)
{
    const ScrollPosition place = SaveScrollPosition();
    BuildRows(OffsetReset::Keep);
    RestoreScrollPosition(place.distance, int(field));
}

void ContactCardScreen::ApplyFieldWindow(ContactFieldWindow& window)
{
    ContactRecord* contact = owner_.contact();
    if (!contact)
        return;
    const OptionItem& root = window.root();
    if (pendingField_ >= 0) {
        const uint32_t field = uint32_t(pendingField_);
        pendingField_ = -1;
        const std::u16string text = TextOf(root, FieldOption::Text);
        if (!text.empty()) {
            SetCardFieldText(*contact, field, text);
            RebuildOnto(field);
        }
        return;
    }
    if (nameWindowPending_) {
        nameWindowPending_ = false;
        for (size_t i = 0; i < root.childCount(); ++i) {
            const OptionItem* item = root.child(i);
            if (!contact->IsSim() && item->kind() == OptionKind::Choice) {
                contact->fileAs = item->GetDisplayText();
                break;
            }
            const auto* text = dynamic_cast<const TextOptionItem*>(item);
            if (contact->IsSim() && text && !text->text().empty())
                contact->lastName = text->text();
        }
        InvalidateItem(FindTopItem());
        Invalidate();
        return;
    }
    const int row = SelectedRowIndex();
    if (row < 0)
        return;
    const uint32_t field = rows_[size_t(row)].field;
    const std::u16string current = rows_[size_t(row)].text;
    const bool add = KindOf(selectedIndex()) == ItemKind::Add;
    auto changed = [&](const std::u16string& text) { return !text.empty() && (add || text != current); };
    if (field <= PhoneLast) {
        const std::u16string number = TextOf(root, FieldOption::PhoneText);
        const uint32_t type = TypeOf(root, FieldOption::PhoneType, PhoneFirst);
        if (type == field && !changed(number))
            return;
        if (type != field)
            contact->SetPhone(int(field), u"");
        contact->SetPhone(int(type), number);
        RebuildOnto(type);
    } else if (field <= EmailLast) {
        const bool email = field >= EmailFirst;
        const uint32_t first = email ? EmailFirst : SecondaryFirst;
        const std::u16string text = TextOf(root, email ? FieldOption::EmailText : FieldOption::SecondaryText);
        const uint32_t type =
            TypeOf(root, email ? FieldOption::EmailType : FieldOption::SecondaryType, first);
        if (type == field && !changed(text))
            return;
        auto store = [&](uint32_t to, std::u16string_view value) {
            if (email)
                contact->SetEmail(int(to - first + 1), value);
            else
                contact->SetSecondaryField(int(to - first + 1), value);
        };
        store(field, u"");
        store(type, text);
        RebuildOnto(type);
    } else if (field >= WorkAddress && field <= PostalAddress) {
        std::array<std::u16string, FieldOption::AddressPartCount> parts;
        for (int32_t part = 0; part < FieldOption::AddressPartCount; ++part)
            parts[size_t(part)] = TextOf(root, FieldOption::AddressPartFirst + part);
        const uint32_t type = TypeOf(root, FieldOption::AddressType, field);
        const std::u16string line = ComposeAddress(parts[0], parts[1], parts[2], parts[3], parts[4]);
        // The row shows the block on several lines: the stored block's one
        // line is what the window's compares with.
        const std::unique_ptr<OptionItem> stored = ContactFieldTrees::Address(*contact, field, u"", false);
        const std::u16string storedLine = ComposeAddress(TextOf(*stored, FieldOption::AddressPartFirst),
                                                         TextOf(*stored, FieldOption::AddressPartFirst + 1),
                                                         TextOf(*stored, FieldOption::AddressPartFirst + 2),
                                                         TextOf(*stored, FieldOption::AddressPartFirst + 3),
                                                         TextOf(*stored, FieldOption::AddressPartFirst + 4));
        if (type == field && (line.empty() || line == storedLine))
            return;
        contact->SetAddress(int(field - WorkAddress + 1), u"", u"", u"", u"", u"");
        contact->SetAddress(int(type - WorkAddress + 1), parts[0], parts[1], parts[2], parts[3], parts[4]);
        RebuildOnto(type);
    } else if (field == Categories) {
        std::u16string joined;
        for (size_t i = 0; i < root.childCount(); ++i) {
            const auto* check = dynamic_cast<const CheckOptionItem*>(root.child(i));
            if (!check || check->id() != FieldOption::Category || !check->on())
                continue;
            if (!joined.empty())
                joined += u", ";
            joined += check->name();
        }
        if (joined.empty() && !add && contact->categories == joined)
            return;
        contact->categories = joined;
        RebuildOnto(field);
    } else if (field == WebPage || field == WorkFax || field == HomeFax ||
               (field >= Manager && field <= Assistant)) {
        const std::u16string text = TextOf(root, FieldOption::Text);
        if (!changed(text))
            return;
        SetCardFieldText(*contact, field, text);
        RebuildOnto(field);
    }
}

void ContactCardScreen::ComposeEmailTo(const std::u16string& address)
{
    std::vector<std::u16string> accounts;
    MessageWriter::ListAccounts(accounts);
    if (std::unique_ptr<ContactFieldWindow> chooser = MakeAccountChooser(accounts))
        owner_.ShowOverWindow(std::move(chooser));
    else
        PhoneWindow::ComposeEmail(address, EmailAccountFor(accounts));
}
