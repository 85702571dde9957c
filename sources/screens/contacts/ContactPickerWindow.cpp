/*
 * Lays out the picker's first page and feeds it: title band, search box, contact list with index
 * bar, and soft keys. When the page is shown, Notify places the parts, has the list read its
 * contacts and then build its rows. Process passes typed characters to the search box before the
 * children's own pass. LayOut is where the search box's state and the index setting decide how
 * much room the list gets.
 */
#include "screens/contacts/ContactPickerWindow.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "phone/Keys.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardHeader.h"
#include "screens/contacts/ContactPickerCommands.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/SearchBox.h"
#include "ui/IndexBar.h"
#include "ui/ScrollBar.h"
#include "ui/Surface.h"

#include <algorithm>
#include <memory>
#include <utility>

ContactPickerWindow::ContactPickerWindow(ContactPickerDialog& dialog, std::u16string title)
    : Screen(-1), dialog_(dialog), title_(std::move(title))
{
    // The list comes before the index bar, whose constructor takes it as the listener for presses
    // and jumps.
    list_ = AddChild(std::make_unique<ContactPickerList>(*this));
    commands_ = AddChild(std::make_unique<ContactPickerCommands>(*this));
    indexBar_ = AddChild(std::make_unique<IndexBar>(AppSettings::Instance(), list_, kIndexBarId));
    searchBox_ = AddChild(std::make_unique<SearchBox>(*this));
    searchBox_->SetVisible(false);
}

ContactPickerWindow::~ContactPickerWindow() = default;

int ContactPickerWindow::TitleHeight() const
{
    return title_.empty() ? 0 : SkinImageHeight(SkinImageId::GroupHeader);
}

bool ContactPickerWindow::IndexShown() const
{
    return AppSettings::Instance().GetFlag(SettingsFlag::IndexBar) &&
           dialog_.mode() != ContactPickerDialog::Mode::NewContact;
}

void ContactPickerWindow::LayOut()
{
    const int w = width();
    // The soft keys are sized first, because the bottom edge of the list is worked out from their
    // height.
    commands_->Resize(w, commands_->GetBarHeight() + commands_->GetPopupExtent());
    const int bottom = height() - commands_->height();
    commands_->MoveTo(0, bottom);
    int top = TitleHeight();
    const bool searching = searchBox_->active();
    searchBox_->SetVisible(searching);
    searchBox_->SetActive(searching);
    if (searching) {
        const int boxHeight = SkinImageHeight(SkinImageId::SearchField);
        searchBox_->SetRect({0, top, w, top + boxHeight});
        top += boxHeight;
    }
    const bool index = IndexShown();
    const int indexWidth = index ? indexBar_->GetWidth() : 0;
    // The lower edge is held at top or below, so a window too short for its parts gives an empty
    // list, not an upside-down rectangle. With the index bar hidden its width counts as 0 and the
    // list takes the full width.
    list_->SetRect({0, top, w - indexWidth, std::max(top, bottom)});
    indexBar_->SetRect({w - indexWidth, top, w, std::max(top, bottom)});
    indexBar_->SetVisible(index);
    indexBar_->SetActive(index);
    // The index bar takes the place of the list's own scroll bar.
    list_->SetScrollBarEnabled(!index);
    list_->scrollBar().SetVisible(!index);
    Invalidate();
}

void ContactPickerWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    LayOut();
}

bool ContactPickerWindow::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown) {
        try {
            LayOut();
            // BuildRows works from the contacts that FillContacts gathers, so the two cannot
            // change places.
            list_->FillContacts();
            list_->BuildRows();
        } catch (...) {
            WriteLogWarning(u"CPW:N");
        }
    }
    return Screen::Notify(code);
}

void ContactPickerWindow::Process()
{
    // The new-contact mode lists no contacts, so typing must not open a search there.
    if (dialog_.mode() != ContactPickerDialog::Mode::NewContact &&
        Keys::State(Keys::kCharacter) == KeyState::Pressed)
        searchBox_->TypeCharacter(char16_t(Keys::VkFromIndex(Keys::kCharacter)));
    Screen::Process();
}

void ContactPickerWindow::Draw(Surface& surface, int x, int y)
{
    // The pages stay drawn under the dialog; nothing of them may show
    // through the index bar or a short list.
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
    // An untitled picker has a title height of 0; LayOut then starts the list at the top edge and
    // no band is drawn.
    if (const int titleHeight = TitleHeight(); titleHeight > 0)
        ContactCardHeader::DrawTitleBand(surface, x, y, width(), titleHeight, title_, this);
}
