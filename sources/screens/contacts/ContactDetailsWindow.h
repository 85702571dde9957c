// The page that shows one contact, or the calls of a number that belongs to
// no contact: the contact's card of fields or its calls, with a menu of what
// can be done with them. It follows the contacts and the call log while it
// shows. In its other modes it is the editor of a new contact or of a copy
// of a stored one, on a panel of its own shown as a popup: save writes the
// contact and closes the panel accepted, cancel drops the changes.
#pragma once

#include "data/CallLogListener.h"
#include "data/ContactsListener.h"
#include "screens/contacts/ContactCardOwner.h"
#include "screens/settings/FileChooserState.h"
#include "ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

class ContactCardHeader;
class ContactCardScreen;
class ContactDetailsMenuBar;
class ContactRecord;
class FileChooserWindow;
struct CallLogEntry;

class ContactDetailsWindow : public Screen,
                             public ContactCardOwner,
                             public ContactsListener,
                             public CallLogListener {
public:
    using View = ContactCardOwner::View;
    using Mode = ContactCardOwner::Mode;

    // The popups the window tells apart by their element id.
    static constexpr int kConfirmationId = 3;
    static constexpr int kFileChooserId = 5;
    static constexpr int kNumberTargetPickerId = 6;
    static constexpr int kPhotoViewId = 7;
    static constexpr int kAddFieldId = 8;
    static constexpr int kAccountChooserId = 10;
    static constexpr int kCardRecipientPickerId = 11;
    static constexpr int kEditorId = 12;
    static constexpr int kEditPanelId = 13;

    struct CommandState {
        bool enabled = false;
        bool checked = false;
    };

    // Views a contact of the contacts database, or with none the calls of a
    // number; call is the newest call, the one the calls view selects first
    // (null for none).
    ContactDetailsWindow(ContactRecord* contact, std::vector<const CallLogEntry*> calls, View view,
                         const CallLogEntry* call);
    // Edits a record the window owns; an empty one of the store is made
    // when none is given.
    ContactDetailsWindow(Mode mode, std::unique_ptr<ContactRecord> contact, int id);
    // Edits a copy of a stored contact (EditContact), which saving writes
    // back into it; choosing the fields to send (ChooseFields) works on the
    // contact itself, which stays the contacts database's.
    ContactDetailsWindow(Mode mode, ContactRecord& contact, int id);
    ~ContactDetailsWindow() override;

    // A new contact to edit, of the SIM when the contact picker's first
    // field was chosen (pickedField 0), else of the store, with the number's
    // dialable characters as its first phone: a panel of its own over the
    // owner shows it.
    static void EditNewContact(SkinElement& owner, int pickedField, std::u16string number);

    View view() const { return view_; }
    // The newest call of the list; null when there is none.
    const CallLogEntry* call() const { return latestCall_; }
    ContactCardScreen* card() const { return card_; }
    // While a stored contact is edited: the contact the copy replaces.
    ContactRecord* storedContact() const { return stored_; }

    Mode mode() const override { return mode_; }
    ContactRecord* contact() const override { return contact_; }
    const std::vector<const CallLogEntry*>& calls() const override { return calls_; }
    const CallLogEntry* callToSelect() const override { return callToSelect_; }
    void ClearCallToSelect() override { callToSelect_ = nullptr; }
    std::u16string Title() const override;
    const BitmapImage* photo() const override { return photo_.get(); }
    MenuBar* menuBar() const override;
    ContainerPanel* panel() const override;
    std::vector<std::u16string>& categoryNames() override { return categoryNames_; }
    void Dial(const std::u16string& number) override;
    void ShowOverWindow(std::unique_ptr<SkinElement> popup) override;
    void ShowPhoto() override;
    void RunCommand(int command) override;

    CommandState StateOf(int command) const;
    // The header above, the bar at the bottom and the card between them.
    void LayOut();

    void OnResize(int width, int height) override;
    // Hidden, it stops the ring tone's preview.
    void OnShow(bool shown) override;
    void SetActive(bool active) override;
    void OnMessageOk(SkinElement* popup) override;
    void OnMessageCancel(SkinElement* popup) override;
    // A field window pushed over this one ended with Done: the card takes
    // its result.
    void OnPageClosing(Screen* above) override;
    void Draw(Surface& surface, int x, int y) override;

    void OnContactAdded(ContactRecord& contact) override;
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;
    void OnCallAdded(const CallLogEntry& entry) override;
    void OnCallDeleted(const CallLogEntry& entry) override;

private:
    // The children once, then the menu and the card's rows of the view.
    void Build(View view);
    void LoadPhoto();
    // The photo and the card anew, after the contact or its calls changed.
    void Refresh();
    // Save, cancel and the field commands while a contact is edited.
    void RunEditorCommand(int command);
    // The editor's start: the category names a contact can be put in, and
    // for a stored contact the copy that is edited in its place.
    void BeginNewContact();
    void BeginEditing(ContactRecord& stored);
    // Save and cancel of the editor; both end the editor's panel.
    void SaveEdit();
    void CancelEdit();
    void EndEdit(PopupResult result);
    // The working copy's photo file goes, unless it is still the stored
    // contact's own one.
    void DiscardPhotoFile();
    // The SIM did not take the contact: the editor stays open.
    void ShowSimWriteFailed();
    // The contact's values edited in a panel of their own over this window.
    void OpenEditor();
    // The edit panel's card place becomes this card's.
    void TakeEditorPlace(SkinElement* popup);
    void DeletePhoto();
    // Back to the page below, as the Back soft key goes.
    void Leave();
    void Confirm(int command, int caption, int text);
    // The selected row's call; null when it stands for none.
    const CallLogEntry* SelectedCall() const;
    int SelectedPhone() const;
    // The latest call is the list's first, once calls went.
    void TakeNewestAsLatest();
    void CreateAppointment(bool fromCall);
    void SetDefaultNumber();
    void CopySelectedValue();
    // The contact picker's choice for the newest call's number: the chosen
    // contact's field takes it, or a new contact is edited with it.
    void SaveNumberTo(ContactRecord* contact, int field);
    // The chooser of the contact's photo or ring tone, and what it chose.
    // A photo is asked to be deleted first; without one the picture chooser opens.
    void ChoosePhoto();
    void OpenChooser(ChooserMode mode);
    void TakeChosen(const FileChooserWindow& chooser);
    // Sending the contact as a card: a window of its own over this one
    // chooses the fields, then the recipient, and sends.
    void OpenCardSender();
    void RunChooseFieldsCommand(int command);
    void SendCardTo(const ContactRecord& recipient, int phoneIndex);

    std::unique_ptr<ContactRecord> ownContact_;
    ContactRecord* contact_ = nullptr;
    ContactRecord* stored_ = nullptr;
    // The stored contact's photo path the edit started from.
    std::u16string savedName_;
    std::vector<const CallLogEntry*> calls_;
    const CallLogEntry* latestCall_ = nullptr;
    const CallLogEntry* callToSelect_ = nullptr;
    std::unique_ptr<BitmapImage> photo_;
    std::vector<std::u16string> categoryNames_;
    Mode mode_ = Mode::View;
    View view_ = View::Fields;
    ContactCardScreen* card_ = nullptr;
    ContactDetailsMenuBar* bar_ = nullptr;
    ContactCardHeader* header_ = nullptr;
    bool layingOut_ = false;
    bool leaving_ = false;
};
