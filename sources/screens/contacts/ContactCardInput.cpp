/*
 * Turns taps and key moves on the contact card into selection changes, owner commands and row
 * actions. A handler does not run a row's action itself: it calls Press, and the next Process runs
 * RowAction once on the row selected by then, so a handler may press first and select after. The
 * owner's mode decides the path: while a contact is made or edited a row opens its editor, while
 * fields are chosen a tap flips marks, and otherwise numbers are called or messaged. pressTime_
 * and lastTap_ use 0 for no press and no first tap.
 */
#include "screens/contacts/ContactCardScreen.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/SettingsFlags.h"
#include "app/TickCounter.h"
#include "data/CallLogEntry.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "phone/Messaging.h"
#include "phone/SoundEngine.h"
#include "phone/TapiPhone.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactCardFields.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"
#include "ui/EditControlManager.h"
#include "ui/MenuBar.h"
#include "ui/Skin.h"

#include <algorithm>
#include <ranges>

using namespace CardField;

namespace {

// The name of the accounts that only mirror a desktop's mail: an e-mail is
// never written from them.
constexpr std::u16string_view kDesktopAccount = u"ActiveSync";
// The preview's level and script.
constexpr DWORD kPreviewLevel = 2;
constexpr char16_t kPreviewScript[] = u"p";

} // namespace

std::u16string EmailAccountFor(const std::vector<std::u16string>& accounts)
{
    // Searching from the back finds the last own account: for A, B and then the desktop's account
    // it gives B.
    const auto own = std::ranges::find_if(accounts.rbegin(), accounts.rend(),
                                          [](const std::u16string& name) { return name != kDesktopAccount; });
    // The end test also covers an empty list, which gives an empty string instead of reading past
    // the end.
    return own == accounts.rend() ? std::u16string() : *own;
}

namespace {

// Editing an existing contact counts as creating here: both modes use the same row editors and tap
// rules.
bool IsCreatingMode(ContactCardOwner::Mode mode)
{
    return mode == ContactCardOwner::Mode::NewContact || mode == ContactCardOwner::Mode::EditContact;
}

} // namespace

// Records the press and no more. Pressing again before the look has ended restarts the time and
// lets the action run once more.
void ContactCardScreen::Press()
{
    pressTime_ = GetTickTotal();
    pressHandled_ = false;
}

void ContactCardScreen::Process()
{
    if (pressTime_ != 0) {
        if (!pressHandled_) {
            // Set before the action runs, so that a Process entered again from within the action
            // would not start it twice.
            pressHandled_ = true;
            // While fields are chosen a press is only a look: FlipIncludeMark has already changed
            // the mark.
            if (owner_.mode() != Mode::ChooseFields && RowAction(ActionSource::Tap))
                InvalidateItem(selectedIndex());
        }
        // A press at 1000 asks for another pass by 1300; there the difference reaches 300 and the
        // pressed look ends.
        if (GetTickTotal() - pressTime_ >= kPressedMs) {
            pressTime_ = 0;
            InvalidateItem(selectedIndex());
        } else {
            RequestPassBy(pressTime_ + kPressedMs);
        }
    }
    ListControl::Process();
}

// False does not mean that nothing happened: it leaves the selecting to OnItemTap, which may be
// needed even after a press.
bool ContactCardScreen::EditorTap(int index, int x, int yInItem)
{
    if (KindOf(index) == ItemKind::Top) {
        // The image's height bounds both x and y, so the picture's tap area is a square; the rest
        // of the top item opens the name window.
        const int square = SkinImageHeight(SkinImageId::CallerArea);
        if (x < square && yInItem < square)
            owner_.RunCommand(ContactCardOwner::Photo);
        else
            OpenNameWindow();
        return true;
    }
    if (RowOf(index) < 0)
        return false;
    // The right end of a row opens its editor at once, selected or not.
    if (x > width() - SkinImageHeight(SkinImageId::ListRow)) {
        // The row may not be selected yet. Returning false lets OnItemTap select it before Process
        // acts on the selection.
        Press();
        return false;
    }
    // A first tap on another row only selects it; its editor needs a further tap.
    if (index != selectedIndex())
        return false;
    // The menu bar's open item is closed before the row is pressed.
    if (MenuBar* bar = owner_.menuBar();
        bar && bar->SetOpenItem(MenuBar::Opening::Close, nullptr, bar->items()))
        bar->UpdateLayout(MenuBar::Layout::Keep);
    PressOnTap();
    return false;
}

// With the setting on, taps at 5000 and 5300 press, and a third at 5400 arms anew because lastTap_
// was cleared. Taps at 5000 and 5500 are too far apart: the later one becomes the new first tap.
void ContactCardScreen::PressOnTap()
{
    // Held as 32 bits unsigned, so the difference to lastTap_ stays right when the counter wraps
    // between two taps.
    const uint32_t now = GetTickTotal();
    if (!AppSettings::Instance().GetFlag(SettingsFlag::DoubleTapActs)) {
        Press();
    } else if (lastTap_ != 0 && now - lastTap_ <= kDoubleTapMs) {
        // The first tap only arms; the second within the time acts.
        lastTap_ = 0;
        Press();
    } else {
        lastTap_ = now;
    }
}

// The tests run from the narrowest area to the widest, and a tap that is fully used returns early.
// What is left at the end just moves the selection.
void ContactCardScreen::OnItemTap(int index, int x, int yInItem)
{
    const ListItem* item = GetItem(index);
    if (!item)
        return;
    const ContactRecord* contact = owner_.contact();
    const Mode mode = owner_.mode();
    const int row = RowOf(index);
    if (view_ == View::Fields && mode == Mode::ChooseFields && FlipIncludeMark(index, x))
        return;
    if (view_ == View::Fields && IsCreatingMode(mode)) {
        // A first tap on one row must not pair with a second tap on another.
        if (index != selectedIndex())
            lastTap_ = 0;
        if (EditorTap(index, x, yInItem))
            return;
        if (item->selectable && index != selectedIndex()) {
            // The changing call comes before SetSelection, while selectedIndex() still gives the
            // old row; the changed call comes after it and refreshes the menu's commands.
            OnSelectionChanging(index, selectedIndex());
            SetSelection(index, Search::Forward, HeaderPull::On);
            OnSelectionChanged();
        }
        // Ends the tap here whether or not it selected something, so the viewing rules below never
        // apply in the editor.
        return;
    }
    // The mark area is as wide as the row is high: in a row 40 high, x from 0 to 39 picks the
    // default number. With fewer than two phones there is nothing to choose, and the tap counts as
    // an ordinary one.
    if (view_ == View::Fields && mode == Mode::View && contact && contact->PhoneCount() >= 2 && row >= 0 &&
        RowPhoneIndex(row) >= 0 && x < item->height) {
        MakeDefaultNumber(RowPhoneIndex(row));
        return;
    }
    if (mode == Mode::View || view_ == View::Calls) {
        if (index == selectedIndex() && row >= 0) {
            // The play area is the right end, as wide as the preview image: with a width of 240
            // and an image of 32, x must be over 208.
            const int playArea = width() - SkinImageWidth(SkinImageId::RingTonePreviewFirst);
            if (view_ == View::Fields && rows_[size_t(row)].field == RingTone && x > playArea) {
                if (playing_)
                    StopPreview();
                else
                    StartPreview();
            } else if (CanEditSelected()) {
                // Reached only for the row that was already selected, so selecting a row never
                // calls or writes by itself.
                PressOnTap();
            }
        } else if (index != selectedIndex()) {
            lastTap_ = 0;
            // Stopped while the old row is still selected, because StopPreview repaints the
            // selected row.
            StopPreview();
        }
    }
    // The top item takes the tap whole: the picture opens only if there is a photo, and a tap
    // elsewhere on the item closes the window.
    if (KindOf(index) == ItemKind::Top && mode == Mode::View) {
        const int square = SkinImageHeight(SkinImageId::CallerArea);
        if (owner_.photo() && x < square && yInItem < square)
            owner_.ShowPhoto();
        else
            owner_.RunCommand(ContactCardOwner::Close);
        return;
    }
    if (item->selectable && index != selectedIndex()) {
        OnSelectionChanging(index, selectedIndex());
        SetSelection(index, Search::Forward, HeaderPull::On);
        OnSelectionChanged();
    }
}

// markedFields_ is read with the row's index, so it has to stay in step with rows_; a row beyond
// its end has no mark to flip.
bool ContactCardScreen::FlipIncludeMark(int index, int x)
{
    const ListItem* item = GetItem(index);
    const int row = RowOf(index);
    if (!item || KindOf(index) != ItemKind::Field || row < 0 || size_t(row) >= markedFields_.size())
        return false;
    const bool selected = index == selectedIndex();
    // In a row 40 high on a card 240 wide, an unselected row flips from x 200 on; the selected one
    // flips anywhere.
    if (!selected && x < width() - item->height)
        return false;
    markedFields_[size_t(row)].marked = !markedFields_[size_t(row)].marked;
    if (selected)
        Press();
    InvalidateItem(index);
    return true;
}

void ContactCardScreen::MoveSelection(SelectionMove move)
{
    // Repeats of a held key pass for up and down alone; otherwise holding a key would run its
    // command again and again.
    if (move != SelectionMove::Up && move != SelectionMove::Down && IsHeld(move))
        return;
    // Comes before the selection moves, so that the ring tone's row is the one repainted.
    StopPreview();
    const Mode mode = owner_.mode();
    if (view_ == View::Fields && IsCreatingMode(mode)) {
        // CanEditSelected is true in these modes even with no row selected; EditorRowAction then
        // finds no row and starts nothing.
        if ((move == SelectionMove::Right || move == SelectionMove::Action) && CanEditSelected())
            Press();
        else if (move == SelectionMove::Up || move == SelectionMove::Down)
            ListControl::MoveSelection(move);
        return;
    }
    switch (move) {
    case SelectionMove::Left:
        // Choosing the fields to send, the window stands on a panel of its
        // own: there is no page to go back to.
        if (mode != Mode::ChooseFields)
            owner_.RunCommand(ContactCardOwner::Close);
        break;
    case SelectionMove::Talk:
        // Talk goes through Press, so Process runs the row's action as a tap would.
        if (SelectedRowIndex() >= 0 && CanEditSelected())
            Press();
        break;
    case SelectionMove::Action:
        if (SelectedRowIndex() >= 0)
            owner_.RunCommand(view_ == View::Fields ? ContactCardOwner::ShowCalls
                                                    : ContactCardOwner::ShowFields);
        break;
    case SelectionMove::Up:
    case SelectionMove::Down:
        ListControl::MoveSelection(move);
        break;
    default:
        break;
    }
}

void ContactCardScreen::OnSelectionChanged()
{
    ListControl::OnSelectionChanged();
    UpdateCommands();
}

void ContactCardScreen::UpdateCommands()
{
    if (MenuBar* bar = owner_.menuBar())
        bar->UpdateCommandUI();
}

void ContactCardScreen::MakeDefaultNumber(int phone)
{
    ContactRecord* contact = owner_.contact();
    if (!contact || contact->defaultPhoneIndex == phone)
        return;
    // The record changes first, then it is saved, and the listeners are told last, so they find
    // the new default in place.
    contact->defaultPhoneIndex = phone;
    ContactsDatabase::SaveCache();
    ContactsListener::NotifyChanged(*contact, 0);
    // Two rows can be concerned, the old default's and the new one's, so no single index is given.
    InvalidateItem(-1);
}

bool ContactCardScreen::EditorRowAction()
{
    const int row = SelectedRowIndex();
    if (row < 0)
        return false;
    const ItemKind kind = KindOf(selectedIndex());
    // Tested before the contact is fetched: in-place editing works on the row's text and needs no
    // record.
    if (kind == ItemKind::InPlace) {
        BeginRowEdit();
        return true;
    }
    const ContactRecord* contact = owner_.contact();
    if (!contact)
        return false;
    // The order of the tests below matters: each upper bound relies on the earlier ones having
    // taken the lower field numbers.
    const uint32_t field = rows_[size_t(row)].field;
    const bool add = kind == ItemKind::Add;
    if (field <= PhoneLast)
        OpenPhoneWindow(add);
    else if (field <= SecondaryLast)
        OpenSecondaryWindow(add);
    else if (field <= EmailLast)
        OpenEmailWindow(add);
    else if (field >= WorkAddress && field <= PostalAddress)
        OpenAddressWindow(add);
    else if (field == Birthday || field == Anniversary)
        OpenDateWindow(add);
    else if (field == Categories)
        OpenCategoriesWindow();
    else if (field == RingTone)
        owner_.RunCommand(ContactCardOwner::RingTone);
    else if (field == Notes)
        OpenNotesWindow();
    else
        OpenTextFieldWindow(GetLanguageString(CardFieldLabel(field)),
                            add ? std::u16string() : CardFieldText(*contact, field), add);
    return true;
}

void ContactCardScreen::BeginRowEdit()
{
    Skin* skin = SkinElement::skin();
    const ListItem* item = GetItem(selectedIndex());
    const int row = SelectedRowIndex();
    if (!skin || !item || row < 0)
        return;
    InvalidateItem(selectedIndex());
    const RECT screen = ScreenRect();
    // The item's top counts from the start of the list: with the screen top at 50, item top 300
    // and scroll offset 120, the row stands at 230.
    const int top = int(screen.top) + item->top - scrollOffset();
    // Given a top in screen coordinates, the line comes back with screen y but x within the card.
    // That is why only left and right get screen.left added below.
    const RECT line = InPlaceLine(top, item->height);
    const EditControlManager::Field box{
        .box = {screen.left + line.left, line.top, screen.left + line.right, line.bottom},
        .editArea = {screen.left, top, screen.right, top + item->height},
        .font = AppSettings::Instance().GetFont(FontSlot::ContactLine),
        .background = skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef(),
        .text = (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef(),
    };
    // Starts from the row's text; OnEditTextChanged writes what is typed back into the same row,
    // so the selection has to stay on it meanwhile.
    EditControlManager::Instance().BeginEdit(this, 0, rows_[size_t(row)].text, box);
}

// Both views first settle on a number, which a tap dials and the menu sends a message to. E-mail
// and web rows end earlier and answer to a tap alone.
bool ContactCardScreen::RowAction(ActionSource source)
{
    if (view_ == View::Fields && IsCreatingMode(owner_.mode()))
        return EditorRowAction();
    const int row = SelectedRowIndex();
    if (row < 0)
        return false;
    const ContactRecord* contact = owner_.contact();
    std::u16string number;
    if (view_ == View::Calls) {
        const std::vector<const CallLogEntry*>& calls = owner_.calls();
        // Row and call share one index; the test guards against an owner's list shorter than the
        // rows built from it.
        if (size_t(row) >= calls.size())
            return false;
        number = calls[size_t(row)]->Number;
    } else if (owner_.mode() == Mode::View) {
        const uint32_t field = rows_[size_t(row)].field;
        if (field >= EmailFirst && field <= EmailLast) {
            if (source != ActionSource::Tap)
                return false;
            ComposeEmailTo(rows_[size_t(row)].text);
            return true;
        }
        if (field == WebPage) {
            if (source != ActionSource::Tap)
                return false;
            Messaging::OpenBrowser(rows_[size_t(row)].text);
            return true;
        }
        if (field <= PhoneLast && contact)
            number = contact->GetPhone(int(field));
    }
    // Also ends rows whose field is no phone, and phone rows without a contact.
    if (number.empty())
        return false;
    if (source == ActionSource::Tap) {
        owner_.Dial(number);
    } else {
        owner_.ShowOverWindow(std::make_unique<SmsTemplatesWindow>(
            SmsTemplatesWindow::Mode::General, contact ? contact->DisplayName() : std::u16string(), number));
    }
    return true;
}

void ContactCardScreen::StartPreview()
{
    const ContactRecord* contact = owner_.contact();
    if (!contact || contact->ringTone.empty())
        return;
    // The local string keeps the characters alive while Play is given a pointer to them.
    const std::u16string path = contact->ringTone.str();
    SoundEngine::Play(TapiPhone::Instance(), path.c_str(), kPreviewLevel, kPreviewScript);
    // A file the device cannot play starts nothing: no stop icon for it.
    playing_ = SoundEngine::IsPlaying();
    InvalidateItem(selectedIndex());
}

void ContactCardScreen::StopPreview()
{
    // Lets taps and key moves call this freely without stopping the sound engine when no preview
    // is marked as playing.
    if (!playing_)
        return;
    SoundEngine::Stop();
    playing_ = false;
    InvalidateItem(selectedIndex());
}
