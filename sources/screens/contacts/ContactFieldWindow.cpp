/*
 * Runs one editing page, or one popup list, from an item tree that the window owns. Build gives
 * the same tree to the key bar and the list; edits then come back through WriteNamePart and
 * OnChoiceChanged, which write straight to the record. Finish ends a page by handing it to the
 * parent window and popping it from the panel, while Close ends a popup. A nested window shares
 * its parent's panel and record.
 */
#include "screens/contacts/ContactFieldWindow.h"

#include "app/AppSettings.h"
#include "data/ContactRecord.h"
#include "platform/kernel/thread.h"
#include "screens/common/LayOutListAndBar.h"
#include "screens/contacts/ContactFieldList.h"
#include "screens/contacts/ContactFieldMenuBar.h"
#include "screens/contacts/ContactFieldTrees.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/ContainerPanel.h"

namespace {

// The setting's value that files every contact by its own choice.
constexpr DWORD kFileAsOwnChoice = 1;

} // namespace

ContactFieldWindow::ContactFieldWindow(Kind kind, ContainerPanel* panel, ContactRecord* record,
                                       std::unique_ptr<OptionItem> root, ContactFieldWindow* parentWindow,
                                       std::vector<std::u16string>* categoryNames)
    : Screen(kPageId), kind_(kind), panel_(panel), record_(record), parentWindow_(parentWindow),
      categoryNames_(categoryNames), root_(std::move(root))
{
    // A root passed in wins over the kind. Without one, just the name and categories kinds can
    // build their tree from the record, and the name kind also sets fileAs_.
    if (!root_ && record_) {
        if (kind_ == Kind::Name) {
            root_ = ContactFieldTrees::Name(
                *record_, AppSettings::Instance().GetFileAsAllContacts() == kFileAsOwnChoice, fileAs_);
        } else if (kind_ == Kind::Categories) {
            static const std::vector<std::u16string> kNone;
            root_ = ContactFieldTrees::Categories(*record_, categoryNames_ ? *categoryNames_ : kNone);
        }
    }
    // Build dereferences root_, so an empty text tree stands in when nothing else was made.
    if (!root_)
        root_ = ContactFieldTrees::Text(u"", u"");
    Build();
}

// With panel_ left null, Finish and OpenNested close the popup instead of touching a panel.
ContactFieldWindow::ContactFieldWindow(std::unique_ptr<OptionItem> root)
    : Screen(kChoiceListId), root_(std::move(root))
{
    Build();
}

ContactFieldWindow::~ContactFieldWindow() = default;

void ContactFieldWindow::Build()
{
    bar_ = AddChild(std::make_unique<ContactFieldMenuBar>(*this, *root_));
    list_ = AddChild(std::make_unique<ContactFieldList>(*this, *root_));
    list_->Rebuild(ListControl::OffsetReset::Reset);
}

void ContactFieldWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    LayOutListAndBar(*list_, *bar_, width, height);
}

void ContactFieldWindow::Finish()
{
    // Set before the pop, because the page below uses finished() to tell a result from a page that
    // merely slides out. The parent window also has to take the entry before the pop, so that its
    // list is up to date when it shows again.
    finished_ = true;
    if (parentWindow_)
        parentWindow_->ApplyChildWindow(*this);
    if (panel_)
        panel_->PopPage(ContainerPanel::Animation::On);
    else
        Close(true);
}

void ContactFieldWindow::Close(bool accepted)
{
    ClosePopup(accepted ? PopupResult::Accepted : PopupResult::Cancelled);
    // This blocks the calling thread for the pause, after the popup has been told to close.
    Sleep(kClosePauseMs);
}

void ContactFieldWindow::NewEntry()
{
    OpenNested(ContactFieldTrees::NewCategory());
}

void ContactFieldWindow::OpenNested(std::unique_ptr<OptionItem> root)
{
    if (!panel_) {
        Close(true);
        return;
    }
    // The nested window gets no name list of its own; the new name reaches categoryNames_ through
    // this window's ApplyChildWindow, so it is added once.
    auto nested =
        std::make_unique<ContactFieldWindow>(kind_, panel_, record_, std::move(root), this, nullptr);
    nested->SetRect({0, 0, width(), height()});
    panel_->PushPage(std::move(nested));
}

void ContactFieldWindow::ApplyChildWindow(ContactFieldWindow& child)
{
    if (kind_ != Kind::Categories)
        return;
    const OptionItem& childRoot = child.root();
    const TextOptionItem* text = nullptr;
    for (size_t i = 0; i < childRoot.childCount() && !text; ++i)
        text = dynamic_cast<const TextOptionItem*>(childRoot.child(i));
    if (!text || text->text().empty())
        return;
    root_->AddChild(std::make_unique<CheckOptionItem>(FieldOption::Category, root_.get(), text->text(), u"",
                                                      true, nullptr));
    if (categoryNames_)
        categoryNames_->push_back(text->text());
    list_->Rebuild(ListControl::OffsetReset::Keep);
    // The new check item was appended to the root, so after the rebuild it is the last row.
    // Selecting before the rebuild would count the old rows.
    list_->SetSelection(list_->itemCount() - 1, ListControl::Search::Backward, ListControl::HeaderPull::On);
}

void ContactFieldWindow::WriteNamePart(int32_t id, const std::u16string& before, const std::u16string& text)
{
    if (kind_ != Kind::Name || !record_)
        return;
    switch (id) {
    case FieldOption::GivenName:
        record_->firstName = text;
        break;
    case FieldOption::FamilyName:
        record_->lastName = text;
        break;
    case FieldOption::MiddleName:
        record_->middleName = text;
        break;
    case FieldOption::Nickname:
        record_->nickname = text;
        break;
    case FieldOption::Company:
        record_->company = text;
        break;
    case FieldOption::JobTitle:
        record_->jobTitle = text;
        break;
    case FieldOption::Department:
        record_->department = text;
        break;
    default:
        return;
    }
    // Both ways below read the name from the record, so the new part has to be stored first.
    if (!fileAs_) {
        record_->fileAs =
            ContactFieldTrees::FileAsBySetting(*record_, AppSettings::Instance().GetFileAsAllContacts());
        return;
    }
    // The selection returns to the first entry when the part appears or vanishes, as the list of
    // forms may then differ. Going from empty to "A" resets it; going from "A" to "An" keeps the
    // place.
    ContactFieldTrees::RefreshFileAs(*record_, *fileAs_, before.empty() != text.empty());
    list_->Rebuild(ListControl::OffsetReset::Keep);
    // Even at an unchanged place the entry's text is new, so it has to be copied to the record
    // again.
    OnChoiceChanged(*fileAs_);
}

void ContactFieldWindow::OnChoiceChanged(const ChoiceOptionItem& choice)
{
    // Compared by address, so a choice other than the file-as one leaves the record alone.
    if (&choice != fileAs_ || !record_)
        return;
    record_->fileAs = choice.GetDisplayText();
    list_->InvalidateItem(list_->itemCount() - 1);
}
