// The dial pad page of the main pages (page element 3): fifteen keys under a
// number field, with the match list in the keys' place when it shows. The
// field shows the typed number, or, with nothing typed, a call of the call
// log with the contact it belongs to, so that the call key calls back. A
// dialled number stays until the next key starts a new one, and the call key
// rests for a moment after a call was placed. The same page is the keypad
// during a call, when the typed digits go out on the line.
//
// Keys 1 to 9 carry speed dials, one contact each: held on an empty field
// they dial it, and in speed-dial mode they show and take them. The number
// shown can go to a contact, the clipboard, an SMS or an appointment.
//
// The keys take their images and places from the skin: the screen's
// orientation and the display's 3:5 shape choose the images, and the field
// sits right above the keys, tall when there is room for it.
#pragma once

#include "data/CallLogListener.h"
#include "data/ContactsListener.h"
#include "phone/Keys.h"
#include "screens/common/TabPageListener.h"
#include "ui/SkinElement.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BitmapImage;
class ContactRecord;
class DialKeyButton;
class DialMatchList;
class MainPagesWindow;
struct CallLogEntry;

class DialPadScreen : public SkinElement,
                      public TabPageListener,
                      public CallLogListener,
                      public ContactsListener {
public:
    static constexpr int kElementId = 3;
    static constexpr size_t kMaxNumberLength = 50;
    // The call key rests this long after a placed call.
    static constexpr uint32_t kCallKeyLockMs = 2001;
    // A key tone is never stopped sooner.
    static constexpr uint32_t kToneMinimumMs = 201;

    enum class InputSource { None = 0, KeyTouch = 1, HardwareKey = 2 };
    enum class KeyPress { Short, Long };
    enum class Redraw { No, Yes };
    enum class Relayout { No, Yes };
    enum class PhotoReload { IfOtherContact, Always };
    // Which of the keys' image sets the layout takes.
    enum class KeyForm { Portrait = 0, Landscape = 1, Portrait35 = 2 };

    // The pages window that holds the dial pad.
    explicit DialPadScreen(MainPagesWindow& pages);
    ~DialPadScreen() override;

    MainPagesWindow& pages() const { return pages_; }
    const std::u16string& number() const { return number_; }
    const std::u16string& hint() const { return hint_; }
    bool dialled() const { return dialled_; }
    bool tallField() const { return tallField_; }
    bool fieldPressed() const { return fieldPressed_; }
    bool toneStopArmed() const { return toneStopArmed_; }
    uint32_t dialTick() const { return dialTick_; }
    const CallLogEntry* callEntry() const { return callEntry_; }
    ContactRecord* contact() const { return contact_; }
    int phoneIndex() const { return phoneIndex_; }
    InputSource inputSource() const { return inputSource_; }
    KeyForm keyForm() const { return keyForm_; }
    DialKeyButton& key(int id) const { return *keys_[size_t(id)]; }
    DialMatchList& matchList() const { return *matchList_; }
    // The field in the screen's own coordinates: across the width, right
    // above key 1.
    RECT FieldRect() const;

    void SetInputSource(InputSource source) { inputSource_ = source; }
    void SetHint(const std::u16string& hint);
    void ArmToneStop() { toneStopArmed_ = true; }

    // Takes the text as the typed number, its first kMaxNumberLength
    // characters when it is longer. Deleting the last typed character
    // of a number not dialled brings the field back to its starting state
    // instead.
    void SetNumber(const std::u16string& text);
    // Back to the starting state: unless the number was dialled, nothing is
    // typed and the field shows the newest call. The page's tab hook does not
    // run it: a typed number survives the phone window's ShowPage.
    void ResetField();
    // Places the call the field shows; nothing when that has no number.
    void DialCurrent(Redraw redraw);
    // The number and name the call key would dial.
    void GetDialTarget(std::u16string& number, std::u16string& name) const;
    // Swaps the keys' area between the keys and the list.
    void ShowList(bool show);
    bool IsListShown() const;
    // The field shows a match of the list or a call of the call log; a
    // relayout hides the list.
    void SelectMatch(ContactRecord* contact, const CallLogEntry* entry, Relayout relayout);
    // The tone, held tone or vibration of a key by the "Volume" setting.
    void PlayKeyFeedback(int key, KeyPress press);
    // A hardware key of the dial characters (key slots 7 to 19) runs the
    // press cycle of its on-screen key.
    void OnHardwareKey(int keyIndex, KeyEvent event);

    // In speed-dial mode keys 1 to 9 show the contact that holds them and,
    // when none does, let the user pick one; nothing is typed. Leaving the
    // mode resets the field.
    bool speedDialMode() const { return speedDialMode_; }
    void SetSpeedDialMode(bool on);
    // The key (1 to 9) chosen in speed-dial mode; 0 for none.
    int speedDialKey() const { return speedDialKey_; }
    void SetSpeedDialKey(int key);
    // The contact that holds a key's speed dial; null for a free key.
    ContactRecord* speedDialSlot(int key) const;
    // Speed-dial mode: a press shows the key's contact, a release on a free
    // key opens the picker for it.
    void ShowSpeedDialKey(int key);
    void PickSpeedDialContact(int key);
    // A held digit key on an empty field: the contact on its key shows and
    // the caller dials it; false when the key is free.
    bool SelectSpeedDial(int key);
    // Dials the voicemail number and leaves it in the field.
    void DialVoicemail();
    // Opens the picker of the contact that is to take the typed number, or
    // with nothing typed the shown call's; nothing while a contact shows.
    void PickNumberTarget(const std::u16string& typed);
    // The pickers' answers: the contact for the pending speed-dial key, and
    // the contact that is to take the number (null for a new one, of the SIM
    // when the picker's first field was chosen).
    void OnSpeedDialPicked(ContactRecord* contact, int field);
    void OnNumberTargetPicked(ContactRecord* contact, int field);

    // The main menu's commands on the dial target.
    bool HasNumber() const;
    // The clipboard holds a dialable character.
    bool CanPaste() const;
    void CopyNumber();
    // Appends the clipboard's dialable characters, as far as the field holds.
    void PasteNumber();
    void OpenSmsTemplates();
    // Makes an appointment in the calendar with the dial target's name and
    // number; the editor it opens on another thread gets a moment first.
    void CreateAppointment();

    // The list hides and speed-dial mode ends as the tab changes; the number
    // stays.
    void OnTabChanged(bool visible) override;

    // The field holds on to the call and contact it shows only while they
    // are listed.
    void OnCallsReloaded() override;
    void OnCallAdded(const CallLogEntry& entry) override;
    void OnCallDeleted(const CallLogEntry& entry) override;
    void OnContactsReloaded() override;
    void OnContactAdded(ContactRecord& contact) override;
    // Besides the field, the contact keeps only the speed-dial keys no
    // other contact holds.
    void OnContactChanged(ContactRecord& contact) override;
    void OnContactDeleted(ContactRecord& contact) override;

    // Shown: the keys' letters are read again and the contact's photo
    // reloaded; restyled: the keys are laid out again with the list hidden.
    bool Notify(NotifyCode code) override;
    void OnResize(int width, int height) override;
    void Process() override;
    // The landscape background above the field.
    void Draw(Surface& surface, int x, int y) override;
    // The number field.
    void DrawForeground(Surface& surface, int x, int y) override;

private:
    void LayOut();
    void ApplyKeyImages();
    void SelectContact(ContactRecord* contact, PhotoReload reload);
    // The contact of what the field shows: the typed number, else the call's.
    void LookUpContact();
    void ProcessHardwareKeys();
    // With the list hidden, down and up show the next or previous match in
    // the field, or the next or previous call when nothing is typed.
    void StepThroughMatches(bool forward);
    // The list shows at the field's right end, with the count of matches.
    // The room the field's texts keep free for it.
    int DrawListMark(Surface& surface, const RECT& field);
    void ProcessToneStop();
    void ProcessField();
    void ProcessCallKeyLock();
    void DrawTypedNumber(Surface& surface, const RECT& field);
    void DrawContactLines(Surface& surface, const RECT& field);
    // The clear key at the field's right end in speed-dial mode; its width,
    // 0 when it does not show.
    int DrawSpeedDialClear(Surface& surface, const RECT& field);
    // Speed-dial mode types nothing: until a key shows its contact, the
    // empty field names the mode.
    void DrawSpeedDialTitle(Surface& surface, const RECT& field);
    // A release on the field in speed-dial mode takes the key from the
    // shown contact.
    void ClearShownSpeedDial();
    void FillSpeedDialSlots();
    void KeepSpeedDialSlots(ContactRecord& contact);
    // What a changed, added or (not shown) deleted contact means for the
    // field.
    void FollowContact(ContactRecord& contact);

    MainPagesWindow& pages_;
    std::array<DialKeyButton*, 15> keys_{};
    DialMatchList* matchList_ = nullptr;
    uint32_t dialTick_ = 0;
    bool toneStopArmed_ = false;
    bool dialled_ = false;
    bool fieldPressed_ = false;
    bool tallField_ = false;
    const CallLogEntry* callEntry_ = nullptr;
    std::u16string number_;
    std::u16string hint_;
    ContactRecord* contact_ = nullptr;
    std::unique_ptr<BitmapImage> photo_;
    // Whose photo photo_ is, so that the same contact is not loaded again.
    const ContactRecord* photoOf_ = nullptr;
    int phoneIndex_ = -1;
    InputSource inputSource_ = InputSource::None;
    bool speedDialMode_ = false;
    int speedDialKey_ = 0;
    std::array<ContactRecord*, 10> speedDialSlots_{};
    KeyForm keyForm_ = KeyForm::Portrait;
};
