/*
 * Opens the editing windows of a contact card and writes their results back to the contact. Open
 * methods such as OpenEmailWindow take the field of the selected row, build an item tree for it
 * and push a window onto the owner's panel; the ApplyFieldWindow overload for that window type
 * reads the window and stores the value. The target of a result comes from shared state:
 * pendingField_ first, then nameWindowPending_, otherwise the selected row, so the selection must
 * still be on the edited row when a result is applied. Edits that can add, move or remove rows end
 * in BuildRows, with the scroll position saved before it.
 */
#include "screens/contacts/ContactCardScreen.h"

#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "phone/MessageWriter.h"
#include "platform/oleaut/oleaut.h"
#include "screens/contacts/AccountChooser.h"
#include "screens/contacts/AddFieldList.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/contacts/ContactFieldWindow.h"
#include "screens/contacts/DateFieldWindow.h"
#include "screens/contacts/NotesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/ContainerPanel.h"
#include "ui/MessageDialog.h"

#include <array>
#include <optional>

using namespace CardField;
using FieldKind = ContactFieldWindow::Kind;

namespace {

// A missing id and an item of another type both come out of the dynamic_cast as null and give an
// empty string, so callers cannot tell them from a text left empty. The const_cast serves the
// lookup only; the tree is not changed here.
std::u16string TextOf(const OptionItem& root, int32_t id)
{
    const auto* text = dynamic_cast<const TextOptionItem*>(const_cast<OptionItem&>(root).FindById(id));
    return text ? text->text() : std::u16string();
}

// The field id of the choice's selected entry; fallback without one.
uint32_t TypeOf(const OptionItem& root, int32_t id, uint32_t fallback)
{
    // The entries of a type choice carry card field numbers as their ids, so the selected entry's
    // id is directly the field to store in: an entry with id 3 means phone 3. The index is checked
    // against the entry count before child() is called with it.
    const auto* choice = dynamic_cast<const ChoiceOptionItem*>(const_cast<OptionItem&>(root).FindById(id));
    if (!choice || choice->selectedIndex() >= choice->childCount())
        return fallback;
    return uint32_t(choice->child(choice->selectedIndex())->id());
}

// A date of the record as the date window shows it; today when it is not
// set.
SYSTEMTIME DayOf(double date)
{
    SYSTEMTIME day{};
    // A date that cannot be converted falls through to today as well, so the date window starts
    // from a real day in either case.
    if (date != NoDate && VariantTimeToSystemTime(date, &day))
        return day;
    return GetLocalSystemTime();
}

// The day as an automation date, whose whole part counts days and whose fraction is the time of
// day. Only year, month and day are copied, so the time stays zero and the result is a whole
// number: 1 January 1900 gives 2.0, whatever hour the argument holds. A day that cannot be
// converted gives NoDate.
double DateNumber(const SYSTEMTIME& day)
{
    SYSTEMTIME midnight{};
    midnight.wYear = day.wYear;
    midnight.wMonth = day.wMonth;
    midnight.wDay = day.wDay;
    DATE date = NoDate;
    return SystemTimeToVariantTime(&midnight, &date) ? date : NoDate;
}

} // namespace

void ContactCardScreen::PushFieldWindow(std::unique_ptr<Screen> window)
{
    // Without a panel the window is simply destroyed, since this method owns it until it is moved
    // into PushPage.
    ContainerPanel* panel = owner_.panel();
    if (!panel)
        return;
    // The window covers the whole panel and gets its size before it is pushed.
    window->SetRect({0, 0, panel->width(), panel->height()});
    panel->PushPage(std::move(window));
}

void ContactCardScreen::OpenNameWindow()
{
    ContactRecord* contact = owner_.contact();
    if (!contact)
        return;
    // Marks the coming result as a name. The window's kind would not tell, because a SIM contact's
    // name is edited in a plain Text window, and ApplyFieldWindow would otherwise store the result
    // in the selected row's field.
    nameWindowPending_ = true;
    // A SIM contact has its name edited as one text, held in lastName. Other contacts get the Name
    // kind, for which no item tree is passed.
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
    // No item tree is passed here; the window gets the owner's category names, and
    // ApplyFieldWindow later reads the ticked ones from the window's items.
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
    // A SIM contact's number is edited as the first phone, whatever field the row has.
    const uint32_t field = contact->IsSim() ? PhoneFirst : rows_[size_t(row)].field;
    const std::u16string title = add ? rows_[size_t(row)].text : SelectedFieldLabel();
    PushFieldWindow(std::make_unique<ContactFieldWindow>(FieldKind::Phone, owner_.panel(), contact,
                                                         ContactFieldTrees::Phone(*contact, field, title),
                                                         nullptr, nullptr));
}

// The common start of the e-mail, secondary, address and date windows: the contact, the selected
// row's field and the window's title. It is empty without a contact or a selected row, and the
// callers then open nothing.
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
    // Here add also goes to the item tree, not only into the choice of the title as for e-mail and
    // secondary fields.
    if (const auto selected = SelectedRowField(add))
        PushFieldWindow(std::make_unique<ContactFieldWindow>(
            FieldKind::Address, owner_.panel(), &selected->contact,
            ContactFieldTrees::Address(selected->contact, selected->field, selected->title, add), nullptr,
            nullptr));
}

// The contact is passed on unchecked, so the caller has to make sure there is one, as AddMoreField
// does.
void ContactCardScreen::OpenTextFieldWindow(std::u16string_view title, std::u16string_view value, bool add)
{
    PushFieldWindow(std::make_unique<ContactFieldWindow>(
        add ? FieldKind::AddText : FieldKind::Text, owner_.panel(), owner_.contact(),
        ContactFieldTrees::Text(title, value), nullptr, nullptr));
}

void ContactCardScreen::OpenDateWindow(bool add)
{
    if (const auto selected = SelectedRowField(add)) {
        // Any field but Birthday reads the anniversary, so this is meant for rows of these two
        // fields only.
        const double date =
            selected->field == Birthday ? selected->contact.birthday : selected->contact.anniversary;
        PushFieldWindow(std::make_unique<DateFieldWindow>(selected->title, DayOf(date)));
    }
}

void ContactCardScreen::OpenNotesWindow()
{
    if (const ContactRecord* contact = owner_.contact())
        PushFieldWindow(
            std::make_unique<NotesWindow>(GetLanguageString(StringId::NotesLabel), contact->notes.str()));
}

void ContactCardScreen::AddMoreField(int entry)
{
    // The entry is an index into kAddFieldEntries. The sign is tested before the cast to size_t,
    // which would turn -1 into a huge number.
    if (entry < 0 || size_t(entry) >= kAddFieldEntries.size() || !owner_.contact())
        return;
    const AddFieldEntry& more = kAddFieldEntries[size_t(entry)];
    // The field comes from the list and not from the selected row, so it is kept here until
    // ApplyFieldWindow takes it. Both the text and the date overload look at it before anything
    // else.
    pendingField_ = int(more.field);
    if (more.field == Anniversary)
        PushFieldWindow(
            std::make_unique<DateFieldWindow>(GetLanguageString(more.label), GetLocalSystemTime()));
    else
        OpenTextFieldWindow(GetLanguageString(more.label), u"", true);
}

// Drops both marks together. A mark left behind would make the next result go to the wrong field,
// since the apply methods test the marks before the selected row.
void ContactCardScreen::ForgetPendingWindow()
{
    pendingField_ = -1;
    nameWindowPending_ = false;
}

void ContactCardScreen::RebuildOnto(uint32_t field)
{
    // The position has to be taken before BuildRows replaces the rows it refers to; afterwards the
    // list is placed by the field's number, because the row's index may have changed.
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
    // A field picked in AddMoreField. The mark is cleared before the text is looked at, so a
    // window closed with an empty text also ends the pending state and stores nothing.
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
            // For a contact that is not on the SIM, the display text of the first choice item
            // becomes fileAs and the search ends there. For a SIM contact the typed text becomes
            // lastName, and an empty one leaves the old name in place.
            if (!contact->IsSim() && item->kind() == OptionKind::Choice) {
                contact->fileAs = item->GetDisplayText();
                break;
            }
            const auto* text = dynamic_cast<const TextOptionItem*>(item);
            if (contact->IsSim() && text && !text->text().empty())
                contact->lastName = text->text();
        }
        // The rows are not rebuilt for a name; the top item and the screen are only redrawn.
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
    // An empty text never counts as a change; removing a value is the work of ClearSelectedField.
    // On an add row the row's text is its caption and not a stored value, so the comparison is
    // skipped there: typing exactly the caption is still a new value.
    auto changed = [&](const std::u16string& text) { return !text.empty() && (add || text != current); };
    if (field <= PhoneLast) {
        const std::u16string number = TextOf(root, FieldOption::PhoneText);
        const uint32_t type = TypeOf(root, FieldOption::PhoneType, PhoneFirst);
        // Nothing is written when neither the type nor the number changed. A new type alone is
        // enough to go on, as the number then has to move.
        if (type == field && !changed(number))
            return;
        // A number moved to another type must leave its old place, or it would be listed twice.
        // Changing phone 1 to type 3 empties phone 1, writes phone 3 and rebuilds the card onto
        // field 3.
        if (type != field)
            contact->SetPhone(int(field), u"");
        contact->SetPhone(int(type), number);
        RebuildOnto(type);
    } else if (field <= EmailLast) {
        // Secondary fields 10 to 12 and e-mail fields 13 to 15 share this branch; phones were
        // taken by the branch before.
        const bool email = field >= EmailFirst;
        const uint32_t first = email ? EmailFirst : SecondaryFirst;
        const std::u16string text = TextOf(root, email ? FieldOption::EmailText : FieldOption::SecondaryText);
        const uint32_t type =
            TypeOf(root, email ? FieldOption::EmailType : FieldOption::SecondaryType, first);
        if (type == field && !changed(text))
            return;
        // The setters count from 1 while the card fields are numbered through: field 14 is 14 - 13
        // + 1, the second e-mail address.
        auto store = [&](uint32_t to, std::u16string_view value) {
            if (email)
                contact->SetEmail(int(to - first + 1), value);
            else
                contact->SetSecondaryField(int(to - first + 1), value);
        };
        // The old place is emptied first. With an unchanged type both calls hit the same field,
        // and the other order would erase the new text.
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
        // With the type unchanged, an address with all parts empty is ignored rather than stored,
        // as is one equal to the stored block.
        if (type == field && (line.empty() || line == storedLine))
            return;
        // Emptied before the new block is written, for the same reason as above: type and field
        // may be equal. The addresses count from 1, so HomeAddress, 18, is 18 - 17 + 1 = 2.
        contact->SetAddress(int(field - WorkAddress + 1), u"", u"", u"", u"", u"");
        contact->SetAddress(int(type - WorkAddress + 1), parts[0], parts[1], parts[2], parts[3], parts[4]);
        RebuildOnto(type);
    } else if (field == Categories) {
        // The ticked categories are joined in the order of the window's items, so A and C ticked
        // out of A, B, C give "A, C". Items that are no category checks are passed over.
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

void ContactCardScreen::ApplyFieldWindow(DateFieldWindow& window)
{
    ContactRecord* contact = owner_.contact();
    if (!contact)
        return;
    const double date = DateNumber(window.date());
    // A pending date is stored only for the anniversary, the one date AddMoreField opens a window
    // for. The mark is cleared in either case.
    if (pendingField_ >= 0) {
        const bool anniversary = pendingField_ == int(Anniversary);
        pendingField_ = -1;
        if (anniversary) {
            contact->anniversary = date;
            RebuildOnto(Anniversary);
        }
        return;
    }
    const int row = SelectedRowIndex();
    if (row < 0)
        return;
    const uint32_t field = rows_[size_t(row)].field;
    const bool add = KindOf(selectedIndex()) == ItemKind::Add;
    if (field == Anniversary) {
        contact->anniversary = date;
        rows_[size_t(row)].text = contact->AnniversaryText();
    } else if (field == Birthday) {
        // The birthday is written only when the window reports a change; the anniversary above is
        // written every time.
        if (window.Changed())
            contact->birthday = date;
        rows_[size_t(row)].text = contact->BirthdayText();
        // An added birthday turns the add row into a filled one, so the rows are built anew. An
        // edited date keeps its row, and there the new row text and a redraw of that item are
        // enough.
        if (add) {
            RebuildOnto(Birthday);
            return;
        }
    } else {
        return;
    }
    InvalidateItem(selectedIndex());
}

void ContactCardScreen::ApplyFieldWindow(NotesWindow& window)
{
    ContactRecord* contact = owner_.contact();
    const int row = SelectedRowIndex();
    if (!contact || row < 0 || rows_[size_t(row)].field != Notes)
        return;
    const std::u16string& text = window.text();
    const bool add = KindOf(selectedIndex()) == ItemKind::Add;
    // An empty text leaves the notes as they are. On an add row the row's text is not the stored
    // notes, so only an existing row is compared.
    if (text.empty() || (!add && text == rows_[size_t(row)].text))
        return;
    contact->notes = text;
    RebuildOnto(Notes);
}

void ContactCardScreen::ConfirmClearField()
{
    const int row = SelectedRowIndex();
    if (row < 0)
        return;
    const uint32_t field = rows_[size_t(row)].field;
    auto dialog = std::make_unique<MessageDialog>(
        AppSettings::Instance(), MessageDialog::DeleteCancel, GetLanguageString(StringId::ContactCaption),
        GetLanguageString(field == RingTone ? StringId::DeleteRingToneQuestion
                                            : StringId::DeleteEntryQuestion),
        kClearFieldConfirmationId);
    // The field travels with the dialog as its request code, while ClearSelectedField takes the
    // field from the selected row again.
    dialog->SetRequestCode(int(field));
    owner_.ShowOverWindow(std::move(dialog));
}

void ContactCardScreen::ClearSelectedField()
{
    ContactRecord* contact = owner_.contact();
    const int row = SelectedRowIndex();
    if (!contact || row < 0)
        return;
    const uint32_t field = rows_[size_t(row)].field;
    // The ranges are tested in rising order, so each upper bound also relies on the tests before
    // it: field 11 fails the phone test and is emptied as secondary field 2. What is left at the
    // end are the fields that SetCardFieldText can store.
    if (field <= PhoneLast)
        contact->SetPhone(int(field), u"");
    else if (field <= SecondaryLast)
        contact->SetSecondaryField(int(field - SecondaryFirst + 1), u"");
    else if (field <= EmailLast)
        contact->SetEmail(int(field - EmailFirst + 1), u"");
    else if (field >= WorkAddress && field <= PostalAddress)
        contact->SetAddress(int(field - WorkAddress + 1), u"", u"", u"", u"", u"");
    else if (field == Birthday)
        contact->birthday = NoDate;
    else if (field == Anniversary)
        contact->anniversary = NoDate;
    else if (field == RingTone)
        contact->SetRingTone(u"", WriteBack::No);
    else
        SetCardFieldText(*contact, field, u"");
    // Taken before the rebuild, since the emptied row may disappear and the index is then used for
    // the row that moved into its place.
    const int selected = selectedIndex();
    const ScrollPosition place = SaveScrollPosition();
    BuildRows(OffsetReset::Keep);
    // Without this return the clamp below would give index -1 for an empty list.
    if (itemCount() == 0)
        return;
    // Clearing the last of eight items leaves seven, and min(7, 6) selects the new last one. The
    // scroll position is restored only if the selection lands on an item with a row, as it needs
    // that row's field.
    SetSelection(std::min(selected, itemCount() - 1), Search::Forward, HeaderPull::Off);
    if (const int now = SelectedRowIndex(); now >= 0)
        RestoreScrollPosition(place.distance, int(rows_[size_t(now)].field));
}

void ContactCardScreen::ComposeEmailTo(const std::u16string& address)
{
    std::vector<std::u16string> accounts;
    MessageWriter::ListAccounts(accounts);
    // A chooser is made only when there is something to choose; a null result means the account
    // follows from the list, and the message is composed at once.
    if (std::unique_ptr<ContactFieldWindow> chooser = MakeAccountChooser(accounts))
        owner_.ShowOverWindow(std::move(chooser));
    else
        PhoneWindow::ComposeEmail(address, EmailAccountFor(accounts));
}
