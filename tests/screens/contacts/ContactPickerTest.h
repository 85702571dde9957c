// The contact picker shown over the main pages as their popup, over the
// contacts of the contacts tab's fixture: rows 60 pixels high, the search
// row 20, the index bar and the SIM contacts on.
#pragma once

#include "screens/contacts/ContactsTabTest.h"

#include "screens/contacts/ContactPickerCommands.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/NumberPickerCommands.h"
#include "screens/contacts/NumberPickerList.h"
#include "screens/contacts/NumberPickerWindow.h"
#include "screens/contacts/SearchBox.h"

#include <memory>
#include <string>
#include <vector>

namespace contactpicker {

using namespace contactstab;
using Mode = ContactPickerDialog::Mode;

inline constexpr int kPickerId = 12;

// Stands for a screen that shows the picker: it writes down each answer,
// "ok NAME FIELD" ("-" for no contact) or "cancel".
class PickerOwner : public SkinElement {
public:
    explicit PickerOwner(std::vector<std::string>& answers) : SkinElement(-1), answers_(answers) {}

    void OnMessageOk(SkinElement* popup) override
    {
        const auto* picker = dynamic_cast<const ContactPickerDialog*>(popup);
        const ContactRecord* contact = picker ? picker->pickedContact() : nullptr;
        answers_.push_back("ok " + (contact ? platform::ToUtf8(contact->DisplayName()) : std::string("-")) +
                           " " + std::to_string(picker ? picker->pickedField() : -2));
    }
    void OnMessageCancel(SkinElement*) override { answers_.push_back("cancel"); }

private:
    std::vector<std::string>& answers_;
};

class ContactPickerTest : public ContactsTabTest {
protected:
    void SetUp() override
    {
        ContactsTabTest::SetUp();
        UseTexts(u"||469|Search contacts||\n||602|New contact||\n||603|New SIM contact||\n"
                 u"||450|Mobile||\n||451|Home||\n||453|Work||\n||718|Back||\n||719|Send||\n");
        ContactsDatabase::SetReady(true);
    }
    void TearDown() override
    {
        dialog_ = nullptr;
        owner_ = nullptr;
        ContactsTabTest::TearDown();
    }

    // The picker as the pages window's popup, shown and settled.
    ContactPickerDialog& Open(Mode mode, std::u16string title = u"Pick")
    {
        if (!owner_) {
            owner_ = pages_->AddChild(std::make_unique<PickerOwner>(answers_));
            owner_->SetRect({0, 0, pages_->width(), pages_->height()});
        }
        dialog_ = owner_->ShowPopup(std::make_unique<ContactPickerDialog>(kPickerId, mode, std::move(title)),
                                    OwnerView::Hidden);
        Pass();
        return *dialog_;
    }
    // Null once the dialog has gone.
    ContactPickerDialog* Dialog() const { return dynamic_cast<ContactPickerDialog*>(owner_->popup()); }
    ContactPickerWindow& Window() const { return dialog_->window(); }
    ContactPickerList& List() const { return Window().list(); }
    SearchBox& Box() const { return Window().searchBox(); }
    NumberPickerWindow* Numbers() const { return dynamic_cast<NumberPickerWindow*>(dialog_->topPage()); }
    void Settle()
    {
        for (int pass = 0; pass < 60 && dialog_->slide() != ContainerPanel::Slide::None; ++pass)
            Pass();
    }

    // Each row: "?" for the search row, "+" and "+SIM" for the new-contact
    // rows, the contact's name otherwise.
    std::vector<std::string> PickerRows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List().itemCount(); ++i) {
            switch (List().KindOf(i)) {
            case ContactPickerDialog::RowKind::Search:
                rows.push_back("?");
                break;
            case ContactPickerDialog::RowKind::NewContact:
                rows.push_back("+");
                break;
            case ContactPickerDialog::RowKind::NewSimContact:
                rows.push_back("+SIM");
                break;
            case ContactPickerDialog::RowKind::Contact:
                rows.push_back(platform::ToUtf8(List().ContactOf(i)->DisplayName()));
                break;
            }
        }
        return rows;
    }
    int PickerRow(std::string_view name) const
    {
        const std::vector<std::string> rows = PickerRows();
        const auto found = std::ranges::find(rows, name);
        return found == rows.end() ? -1 : int(found - rows.begin());
    }
    POINT PickerPoint(int row) const { return ListRowPoint(List(), row, false); }
    // Scrolls the row into view and taps it.
    void TapRow(int row)
    {
        List().SetScrollOffset(List().items()[size_t(row)].top, ListControl::Overscroll::Denied);
        Pass();
        Tap(PickerPoint(row));
    }

    PickerOwner* owner_ = nullptr;
    ContactPickerDialog* dialog_ = nullptr;
    std::vector<std::string> answers_;
};

} // namespace contactpicker
