/*
 * Runs the dial pad: the number field, its keys, and the list that can take the keys' place. The
 * field shows the typed number or, with none typed, the newest call, and contact_ is the contact
 * that goes with it. Edits arrive through SetNumber, which rebuilds the match list; ResetField
 * goes back to the newest call. DialCurrent asks GetDialTarget what is meant and places the call,
 * after which dialTick_ keeps the call key at rest until Process wakes it. Process also feeds
 * hardware keys into the on-screen keys and ends key tones. LayOut must have run before positions
 * taken from the keys, such as FieldRect, mean anything.
 */
#include "screens/phone/dialpad/DialPadScreen.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "data/CallLogDatabase.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "phone/PhoneControl.h"
#include "phone/WavePlayer.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"
#include "screens/ScreenHost.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialKeyButton.h"
#include "screens/phone/dialpad/DialMatchList.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>

namespace {

int ImageWidthOf(int number)
{
    const Skin* appSkin = SkinElement::skin();
    return appSkin ? int(appSkin->GetImageWidth(uint32_t(number))) : 0;
}

// The vibration of the last key, left running when the next one starts.
HANDLE g_vibrationThread = 0;
platform::ProcessState::Holder g_vibrationThreadReset([] { g_vibrationThread = 0; });

// The DTMF pair of each typed key, high then low frequency, by key id.
struct TonePair {
    DWORD high;
    DWORD low;
};
// Indexed by key id, so the order must follow DialKeyButton's ids: 0 to 9, then Hash as 10 and
// Star as 11. Key 5, for example, sounds 1336 and 770 Hz.
constexpr std::array<TonePair, 12> kKeyTones = {{
    {1336, 941},
    {1209, 697},
    {1336, 697},
    {1477, 697},
    {1209, 770},
    {1336, 770},
    {1477, 770},
    {1209, 852},
    {1336, 852},
    {1477, 852},
    {1477, 941}, // "#"
    {1209, 941}, // "*"
}};

// The "Volume" setting's feedback modes.
enum FeedbackMode : DWORD { ShortTone = 0, HeldTone = 1, Vibration = 2 };

bool PagesShowDialPad(const MainPagesWindow& pages)
{
    return pages.currentTab() == MainPagesWindow::DialPad;
}

bool InCallWithSeveralCalls()
{
    const ScreenHost* host = ScreenHost::Current();
    return host && host->callInProgress() && host->multiCallState();
}

// The newest call of the history; none while it loads.
const CallLogEntry* FirstCall()
{
    if (CallLogDatabase::IsLoading() || CallLogDatabase::Calls().empty())
        return nullptr;
    return CallLogDatabase::Calls().begin()->get();
}

// The on-screen key of a hardware key slot; -1 for none.
int KeyOfSlot(int slot)
{
    if (slot >= Keys::kDigit0 && slot <= Keys::kDigit0 + 9)
        return slot - Keys::kDigit0;
    if (slot == Keys::kPound)
        return DialKeyButton::Hash;
    if (slot == Keys::kStar)
        return DialKeyButton::Star;
    if (slot == Keys::kBack)
        return DialKeyButton::Delete;
    // The call key is not reached this way: ProcessHardwareKeys presses it for the talk key.
    return -1;
}

} // namespace

// Each key is stored in keys_ under its own id, which later loops and lookups by id rely on.
// Delete is made apart from the others because its hold begins after 300 ms instead of 700.
DialPadScreen::DialPadScreen(MainPagesWindow& pages) : SkinElement(kElementId), pages_(pages)
{
    for (int id = 0; id <= 9; ++id)
        keys_[size_t(id)] =
            AddChild(std::make_unique<DialKeyButton>(*this, id, id, DialKeyButton::kFirstDelayMs));
    for (const int id : {int(DialKeyButton::Hash), int(DialKeyButton::Star), int(DialKeyButton::AddContact),
                         int(DialKeyButton::Call)})
        keys_[size_t(id)] =
            AddChild(std::make_unique<DialKeyButton>(*this, id, 0, DialKeyButton::kFirstDelayMs));
    keys_[DialKeyButton::Delete] = AddChild(
        std::make_unique<DialKeyButton>(*this, DialKeyButton::Delete, 0, DialKeyButton::kDeleteFirstDelayMs));
    matchList_ = AddChild(std::make_unique<DialMatchList>(*this));
    matchList_->SetVisible(false);
    matchList_->SetActive(false);
}

DialPadScreen::~DialPadScreen() = default;

// The field sits directly on top of key 1, which is in the upper row of each layout, so it moves
// with the keys.
RECT DialPadScreen::FieldRect() const
{
    const int top = key(1).rect().top;
    const int height =
        SkinImageHeight(tallField_ ? SkinImageId::DialFieldFirst + 1 : SkinImageId::DialFieldFirst);
    return {0, top - height, width(), top};
}

void DialPadScreen::SetHint(const std::u16string& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    Invalidate();
}

// Erasing the last typed character brings the newest call back through ResetField. Other texts
// replace the number and drop the call, the contact and the chosen phone that belonged to the old
// content.
void DialPadScreen::SetNumber(const std::u16string& text)
{
    // An already empty number takes the other branch. ResetField relies on that: it clears number_
    // before it calls SetNumber with an empty text, so the two do not keep calling each other.
    if (!dialled_ && !callEntry_ && text.empty() && !number_.empty()) {
        ResetField();
    } else {
        // Whoever sets it, a link of another program too, the field holds
        // no more than the keys type.
        number_ = text.substr(0, kMaxNumberLength);
        dialled_ = false;
        callEntry_ = nullptr;
        phoneIndex_ = -1;
        // Comes before the rebuild, which would otherwise try to select a row of the old contact.
        SelectContact(nullptr, PhotoReload::IfOtherContact);
        matchList_->Rebuild(contact_, callEntry_);
        // Typing on hardware keys leaves the on-screen keys unneeded, so the matches may cover
        // them. Typing on the screen must not open the list, since ShowList hides the keys.
        if (inputSource_ == InputSource::HardwareKey && !IsListShown())
            ShowList(true);
        Invalidate();
    }
    if (PagesShowDialPad(pages_))
        pages_.callLogPage().SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
    if (inputSource_ == InputSource::HardwareKey)
        matchList_->RefreshItems();
    else
        matchList_->SetSelection(0, ListControl::Search::Forward, ListControl::HeaderPull::Off);
}

// Puts the newest call and its contact into the field. A dialled field keeps its content, except
// while several calls are going on, when the field is emptied.
void DialPadScreen::ResetField()
{
    // Leaving the mode comes back here.
    if (speedDialMode_) {
        SetSpeedDialMode(false);
        return;
    }
    if (!dialled_) {
        number_.clear();
        inputSource_ = InputSource::None;
        // The order matters: LookUpContact falls back to the call only with an empty number, and
        // the rebuild then takes the contact it found.
        callEntry_ = FirstCall();
        LookUpContact();
        matchList_->Rebuild(contact_, callEntry_);
    }
    if (InCallWithSeveralCalls()) {
        dialled_ = false;
        number_.clear();
        inputSource_ = InputSource::None;
        matchList_->Rebuild(contact_, callEntry_);
        // With the number already cleared, this takes the branch of SetNumber that also drops the
        // call and the contact, which leaves the field blank.
        SetNumber(u"");
    }
    Invalidate();
}

// What is selected on screen comes first: a row of the match list, then a call of the call log
// standing in its place, and last the field itself. A shown match list without a selected row
// falls through to the field.
void DialPadScreen::GetDialTarget(std::u16string& number, std::u16string& name) const
{
    if (IsListShown()) {
        ContactRecord* row = nullptr;
        const CallLogEntry* call = nullptr;
        matchList_->GetSelectedMatch(row, call);
        if (row) {
            // The phone of the row's contact that the typed digits found, else
            // its default one.
            int phone = kNoPhoneIndex;
            DWORD start = 0;
            DWORD end = 0;
            std::u16string matched;
            // Digits found in the contact's second phone dial that phone, even if the first is the
            // default.
            PhoneNumber::FindDigitsInContact(*row, number_, phone, start, end, matched);
            number = row->GetPhone(phone);
            name = row->DisplayName();
            return;
        }
        if (matchList_->visibility() == Visibility::Hidden) {
            // The call log stands in the list's place.
            pages_.callLogPage().GetSelectedCall(row, call);
            // Without a selected call the number stays empty, and DialCurrent then does nothing.
            number = call ? call->Number : std::u16string();
            name = row ? row->DisplayName() : std::u16string();
            return;
        }
    }
    name = contact_ ? contact_->DisplayName() : std::u16string();
    if (number_.empty() && callEntry_) {
        // The logged number is dialled as it stands unless another phone was chosen. If the call
        // matches phone 0 and the user stepped to phone 2, phone 2 is dialled.
        number = callEntry_->Number;
        // The contact's number the user chose, when the call came from another.
        if (contact_ && phoneIndex_ >= 0 &&
            PhoneNumber::MatchContact(*contact_, callEntry_->Number) != phoneIndex_)
            number = contact_->GetPhone(phoneIndex_);
        return;
    }
    number = contact_ ? contact_->GetPhone(phoneIndex_) : std::u16string();
    // A contact shown without a phone of its own dials what was typed.
    if (number.empty())
        number = number_;
}

// Dials what GetDialTarget finds; an empty number leaves the pad as it was. A placed call puts the
// call key to rest, so that a second tap cannot dial again at once.
void DialPadScreen::DialCurrent(Redraw redraw)
{
    std::u16string number;
    std::u16string name;
    GetDialTarget(number, name);
    if (number.empty())
        return;
    // From now on ResetField keeps the number and the call, so a reload of the call log does not
    // wipe what was just dialled.
    dialled_ = true;
    if (redraw == Redraw::Yes)
        Invalidate();
    if (!pages_.Dial(number, &pages_)) {
        matchList_->Rebuild(contact_, callEntry_);
        return;
    }
    // A tick other than 0 also serves as the sign that the call key rests, for the talk key, the
    // key images and ProcessCallKeyLock.
    dialTick_ = GetTickTotal();
    DialKeyButton& call = key(DialKeyButton::Call);
    call.SetImages(call.pressedImage(), call.pressedImage());
    call.SetActive(false);
}

// Swaps the keys for the list or back. Hiding is always carried out, showing only when there is
// something to show: a typed number without matches, contact or call leaves the keys where they
// are.
void DialPadScreen::ShowList(bool show)
{
    const bool listHasItems = matchList_->itemCount() > 0;
    if (!show || (!number_.empty() && listHasItems) || callEntry_ || contact_) {
        const bool onDialPad = PagesShowDialPad(pages_);
        // A hidden list takes no keys.
        matchList_->SetVisible(show && listHasItems);
        matchList_->SetActive(show && listHasItems);
        if (onDialPad) {
            CallLogPage& calls = pages_.callLogPage();
            // Without any match the call log takes the list's place and its rectangle. This is
            // done only on the dial pad's tab, as the page is shared with the pages window.
            const bool callsShown = show && !listHasItems;
            if (callsShown)
                calls.SetRect(matchList_->rect());
            calls.SetVisible(callsShown);
            calls.SetActive(callsShown);
        }
        // A key the layout pushed below the page would be drawn over what
        // lies under it.
        for (DialKeyButton* button : keys_)
            button->SetVisible(!show && !button->isSuspended());
    }
    // Forgets a press begun on the field, whose release would otherwise toggle the list once more.
    fieldPressed_ = false;
    Invalidate();
}

// True also while the call log stands in for the match list. Callers that need to know which of
// the two it is check the match list's visibility themselves.
bool DialPadScreen::IsListShown() const
{
    if (matchList_->visibility() != Visibility::Hidden)
        return true;
    return PagesShowDialPad(pages_) && pages_.callLogPage().visibility() != Visibility::Hidden;
}

void DialPadScreen::PlayKeyFeedback(int key, KeyPress press)
{
    if (InCallWithSeveralCalls())
        return;
    // Delete, add-to-contact and call have ids from 12 on and no tone, but they still vibrate.
    const bool typedKey = key >= 0 && key < int(kKeyTones.size());
    switch (AppSettings::Instance().GetVolume()) {
    case ShortTone:
        if (press == KeyPress::Long)
            return;
        // A short tone may be stopped from the start, so ProcessToneStop ends it after the minimum
        // time even with the key still down. A held tone is armed there only once the pointer and
        // the keys are up.
        toneStopArmed_ = true;
        if (typedKey)
            WavePlayer::Start(kKeyTones[size_t(key)].high, kKeyTones[size_t(key)].low,
                              WavePlayer::kKeyToneMs);
        return;
    case HeldTone:
        if (press == KeyPress::Long)
            return;
        if (typedKey)
            WavePlayer::Start(kKeyTones[size_t(key)].high, kKeyTones[size_t(key)].low,
                              WavePlayer::kUntilStopped);
        return;
    case Vibration:
        // Closing the handle does not end the thread; without it each key press would leave one
        // more handle open.
        if (g_vibrationThread)
            CloseHandle(g_vibrationThread);
        g_vibrationThread = CreateThread(nullptr, 0, PhoneControl::VibrateOnceProc, nullptr, 0, nullptr);
        return;
    default:
        return;
    }
}

// Sets only the press state; the key then types, repeats or deletes in its own Process, just as
// for a touch. Slots without an on-screen key are ignored.
void DialPadScreen::OnHardwareKey(int keyIndex, KeyEvent event)
{
    const int id = KeyOfSlot(keyIndex);
    if (id < 0)
        return;
    DialKeyButton& button = key(id);
    if (event == KeyEvent::Press)
        button.SetPressState(Button::PressEvent::Press);
    else
        button.SetPressState(Button::PressEvent::Click);
    // SetNumber reads this when the key types, to decide whether to open the match list.
    inputSource_ = InputSource::HardwareKey;
}

void DialPadScreen::SetSpeedDialKey(int key)
{
    if (key == speedDialKey_)
        return;
    speedDialKey_ = key;
    Invalidate();
}

void DialPadScreen::OnTabChanged(bool)
{
    ShowList(false);
    SetSpeedDialMode(false);
}

void DialPadScreen::OnCallsReloaded()
{
    ResetField();
}

// The new call replaces whatever was typed or dialled. The number is empty by the time of the
// rebuild, so the list empties, and the contact is then looked up by the call's number.
void DialPadScreen::OnCallAdded(const CallLogEntry& entry)
{
    callEntry_ = &entry;
    dialled_ = false;
    number_.clear();
    inputSource_ = InputSource::None;
    matchList_->Rebuild(contact_, callEntry_);
    LookUpContact();
}

void DialPadScreen::OnCallDeleted(const CallLogEntry& entry)
{
    // A dialled field keeps its call through ResetField: it must not keep one
    // that is gone.
    if (callEntry_ == &entry)
        callEntry_ = FirstCall();
    if (number_.empty())
        ResetField();
    else
        matchList_->Rebuild(contact_, callEntry_);
}

void DialPadScreen::OnContactsReloaded()
{
    // The records the field pointed at may be gone with the old map.
    contact_ = nullptr;
    // A new record could lie at the old one's address, and SelectContact would then take the old
    // photo for its own.
    photoOf_ = nullptr;
    photo_.reset();
    FillSpeedDialSlots();
    LookUpContact();
}

// Clears the pointers to the record in the speed dial slots, the photo's owner and the shown
// contact. If it was the shown one, the lookup may find another contact with the same number.
void DialPadScreen::OnContactDeleted(ContactRecord& contact)
{
    std::ranges::replace(speedDialSlots_, &contact, nullptr);
    if (photoOf_ == &contact)
        photoOf_ = nullptr;
    if (contact_ != &contact) {
        FollowContact(contact);
        return;
    }
    contact_ = nullptr;
    phoneIndex_ = -1;
    LookUpContact();
}

// photoOf_ remembers whose photo is loaded, so selecting the same contact again costs nothing.
// PhotoReload::Always is for changes of style or layout, where the photo's frame may have another
// height.
void DialPadScreen::SelectContact(ContactRecord* contact, PhotoReload reload)
{
    contact_ = contact;
    if (contact == photoOf_ && reload == PhotoReload::IfOtherContact)
        return;
    photoOf_ = contact;
    photo_.reset();
    if (!contact)
        return;
    const int frame = tallField_ ? SkinImageId::DialPhotoFirst + 1 : SkinImageId::DialPhotoFirst;
    const PhotoBox box =
        AppSettings::Instance().GetFlag(SettingsFlag::PictureFill) ? PhotoBox::Fill : PhotoBox::Fit;
    contact->LoadPhotoImage(uint32_t(SkinImageHeight(frame)), box, &photo_, nullptr);
}

// The typed number goes before the call's. With neither, or with no contact found, the contact
// becomes null and the phone index -1.
void DialPadScreen::LookUpContact()
{
    const std::u16string text = !number_.empty() ? number_
                                : callEntry_     ? callEntry_->Number
                                                 : std::u16string();
    ContactRecord* found = text.empty() ? nullptr : ContactsDatabase::FindByNumber(text);
    SelectContact(found, PhotoReload::IfOtherContact);
    phoneIndex_ = found ? PhoneNumber::MatchContact(*found, text) : -1;
    Invalidate();
}

bool DialPadScreen::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        PhoneNumber::LoadKeyLetters();
        SelectContact(contact_, PhotoReload::Always);
    }
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        LayOut();
        // LayOut brings back a list that was shown; after a style was loaded the pad shows its
        // keys instead.
        ShowList(false);
    }
    return SkinElement::Notify(code);
}

void DialPadScreen::OnResize(int, int)
{
    LayOut();
}

void DialPadScreen::Process()
{
    try {
        ProcessHardwareKeys();
        ProcessToneStop();
        ProcessField();
        ProcessCallKeyLock();
    } catch (...) {
        WriteLogWarning(u"AP: process");
        // The exception caught here ends after the log line, and callers get a plain int in its
        // place.
        throw 0;
    }
}

void DialPadScreen::ProcessHardwareKeys()
{
    if (!Keys::AnyKeyActive())
        return;
    const bool talkReleased = Keys::Event(Keys::kTalk) == KeyEvent::Release;
    const auto pressed = [](int slot) { return Keys::Event(slot) == KeyEvent::Press; };
    // Up and down repeat while held; the other keys here act once for each press or release.
    const auto stepped = [](int slot) {
        return Keys::Event(slot) == KeyEvent::Press || Keys::Event(slot) == KeyEvent::Hold;
    };
    // The call key runs its own press cycle and dials on its release. While
    // it rests after a placed call the talk key presses nothing: the press
    // would wait for the key to wake and dial a second time then.
    const auto pressCallKey = [this] {
        if (dialTick_ != 0)
            return;
        key(DialKeyButton::Call).SetPressState(Button::PressEvent::Press);
        Invalidate();
    };
    if (pressed(Keys::kAction)) {
        // The branches exclude each other, so a press that opens the list does not also act on it
        // in the same pass.
        ShowList(!IsListShown());
    } else if (!IsListShown()) {
        if (talkReleased) {
            pressCallKey();
        } else if (stepped(Keys::kDown) || stepped(Keys::kUp)) {
            StepThroughMatches(stepped(Keys::kDown));
        } else if (pressed(Keys::kLeft) && contact_ &&
                   AppSettings::Instance().GetFlag(SettingsFlag::ShowContactNumber)) {
            // Changes only the index; GetDialTarget later dials the phone it stands for.
            phoneIndex_ = contact_->PreviousPhoneIndex(phoneIndex_);
        } else if (pressed(Keys::kRight) && (contact_ || callEntry_)) {
            pages_.OpenContactDetails(contact_, callEntry_);
        }
        Invalidate();
    } else if (talkReleased) {
        ContactRecord* selectedContact = nullptr;
        const CallLogEntry* selectedEntry = nullptr;
        matchList_->GetSelectedMatch(selectedContact, selectedEntry);
        // A selected row dials through its own list's talk key: the call key
        // would place the same call a second time.
        const bool callsRow =
            matchList_->visibility() == Visibility::Hidden && pages_.callLogPage().SelectedRow() != nullptr;
        if (!selectedContact && !selectedEntry && !callsRow)
            pressCallKey();
    }
    // Every key that went down or up in this pass: a quick next key's press
    // may come in the pass of the last one's release.
    bool menuClosed = false;
    // Relies on the digit, star, pound and back slots lying between these two. KeyOfSlot turns
    // away a slot in between that has no key.
    for (int slot = Keys::kDigit0; slot <= Keys::kBack; ++slot) {
        const KeyEvent event = Keys::Event(slot);
        if (event != KeyEvent::Press && event != KeyEvent::Release)
            continue;
        // Typing closes the menu, once per pass even if several keys changed.
        if (!menuClosed) {
            MainMenuList& menu = pages_.menu();
            menu.SetOpenItem(MenuBar::Opening::Close, nullptr, menu.items());
            menu.UpdateLayout(MenuBar::Layout::Keep);
            menuClosed = true;
        }
        OnHardwareKey(slot, event);
    }
}

// Ends a key tone once it is armed to stop and has sounded for the minimum time. A start of 0
// means that no tone is running.
void DialPadScreen::ProcessToneStop()
{
    const uint32_t started = WavePlayer::StartedAt();
    if (started == 0) {
        toneStopArmed_ = false;
        return;
    }
    if (!InputQueue::Instance().IsPointerDown() && !Keys::AnyKeyActive())
        toneStopArmed_ = true;
    if (toneStopArmed_ && GetTickTotal() - started >= kToneMinimumMs) {
        WavePlayer::Stop();
        toneStopArmed_ = false;
    } else if (toneStopArmed_) {
        // The tone is still too short: asks for a pass when it is due, since no input may come to
        // cause one.
        RequestPassBy(started + kToneMinimumMs);
    }
}

// A tap on the field counts only if press and release both fall inside it. It toggles the list, or
// in speed-dial mode clears the speed dial shown.
void DialPadScreen::ProcessField()
{
    const InputQueue& input = InputQueue::Instance();
    if (!input.IsPointerDown())
        return;
    const RECT field = FieldRect();
    POINT local{};
    const bool inside =
        ToLocal(input.currentPoint(), local) && local.y >= field.top && local.y < field.bottom;
    if (input.gesture() == Gesture::Press && inside) {
        fieldPressed_ = true;
    } else if (input.gesture() == Gesture::Release && fieldPressed_) {
        if (inside && speedDialMode_)
            ClearShownSpeedDial();
        else if (inside)
            ShowList(!IsListShown());
        fieldPressed_ = false;
        Invalidate(&field);
    }
}

void DialPadScreen::ProcessCallKeyLock()
{
    if (dialTick_ == 0)
        return;
    if (GetTickTotal() - dialTick_ < kCallKeyLockMs) {
        RequestPassBy(dialTick_ + kCallKeyLockMs);
        return;
    }
    matchList_->Rebuild(contact_, callEntry_);
    // Must be 0 before the images are set, as ApplyKeyImages would otherwise still draw the call
    // key as resting.
    dialTick_ = 0;
    ApplyKeyImages();
    key(DialKeyButton::Call).SetActive(true);
}

namespace {

// The normal image of a key in a form; the pressed one follows it.
int KeyImage(int id, DialPadScreen::KeyForm form, bool fiveByThree)
{
    using enum DialPadScreen::KeyForm;
    // This key has just two pairs of images, where the others have one for each form.
    if (id == DialKeyButton::AddContact) {
        const bool tall = form == Portrait35 || (form == Landscape && fiveByThree);
        return SkinImageId::DialKeyFirst + (tall ? 2 : 0);
    }
    int first = 0;
    switch (id) {
    case DialKeyButton::Call:
        first = 4;
        break;
    case DialKeyButton::Delete:
        first = 10;
        break;
    case DialKeyButton::Star:
        first = 16;
        break;
    case DialKeyButton::Hash:
        first = 22;
        break;
    default:
        // Six images per digit: a normal and a pressed one for each of three forms. Digit 5 begins
        // at 28 + 30 = 58, so form 1 uses 60 and, pressed, 61.
        first = 28 + 6 * id;
        break;
    }
    return SkinImageId::DialKeyFirst + first + 2 * int(form);
}

} // namespace

void DialPadScreen::ApplyKeyImages()
{
    const bool fiveByThree = GetScreenMetrics().isFiveByThree;
    for (int id = 0; id < DialKeyButton::KeyCount; ++id) {
        const int normal = KeyImage(id, keyForm_, fiveByThree);
        // The resting call key shows itself pressed.
        const bool resting = id == DialKeyButton::Call && dialTick_ != 0;
        key(id).SetImages(resting ? normal + 1 : normal, normal + 1);
    }
}

// Places the keys upwards from a bottom line at 0, so their y values are negative, and moves them
// down by the layout height at the end. The field height, the list's area and the keys that do not
// fit all follow from that.
void DialPadScreen::LayOut()
{
    const bool listWasShown = IsListShown();
    const ScreenMetrics& metrics = GetScreenMetrics();
    const bool landscape = metrics.orientation == ScreenOrientation::Landscape;
    keyForm_ = landscape               ? KeyForm::Landscape
               : metrics.isFiveByThree ? KeyForm::Portrait35
                                       : KeyForm::Portrait;
    ApplyKeyImages();

    // Measured by the pressed image less one, because a resting call key has its pressed image set
    // as the normal one too.
    const auto widthOf = [this](int id) { return ImageWidthOf(key(id).pressedImage() - 1); };
    const auto heightOf = [this](int id) { return SkinImageHeight(key(id).pressedImage() - 1); };
    // Each key's top-left corner, upwards from the bottom of the keys.
    std::array<POINT, DialKeyButton::KeyCount> at{};
    const auto placeRow = [&](std::initializer_list<int> row, int x, int y) {
        for (const int id : row) {
            at[size_t(id)] = {x, y};
            x += widthOf(id);
        }
    };
    using enum DialKeyButton::KeyId;
    // The height of the keys' stack that the field's height follows, the
    // top of the upper row, and where the list's area starts.
    int stack = 0;
    int keysTop = 0;
    int listTop = 0;
    if (landscape) {
        // Add-to-contact is left out of the sum, so the keys before it are centred and it stands
        // to their right. With a width of 800 and a sum of 700 the row starts at 50.
        int rowWidth = 0;
        for (const int id : {1, 2, 3, 4, 5, int(Star), int(Delete)})
            rowWidth += widthOf(id);
        const int left = (width() - rowWidth) / 2;
        const int lower = heightOf(6);
        placeRow({6, 7, 8, 9, 0, Hash, Call}, left, -lower);
        placeRow({1, 2, 3, 4, 5, Star, Delete, AddContact}, left, -lower - heightOf(1));
        stack = lower + heightOf(1);
        keysTop = listTop = -stack;
    } else {
        // Room to the right of three columns takes the other keys. On a width of 480, keys 120
        // wide leave 120 and give a side column; keys 160 wide fill it, and those keys go into a
        // row at the bottom.
        const bool sideColumn = widthOf(3) + 2 * widthOf(1) < width();
        int y = 0;
        if (!sideColumn) {
            y = -std::max({heightOf(AddContact), heightOf(Call), heightOf(Delete)});
            placeRow({AddContact, Call, Delete}, 0, y);
        }
        for (const auto& row : {std::array<int, 3>{Star, 0, Hash}, std::array<int, 3>{7, 8, 9},
                                std::array<int, 3>{4, 5, 6}, std::array<int, 3>{1, 2, 3}}) {
            y -= heightOf(row[0]);
            placeRow({row[0], row[1], row[2]}, 0, y);
        }
        keysTop = y;
        if (sideColumn) {
            const int x = width() - widthOf(Call);
            int sideY = 0;
            // Stacked from the bottom up along the right edge, so the call key is the lowest.
            for (const int id : {int(Call), int(AddContact), int(Delete)}) {
                sideY -= heightOf(id);
                at[size_t(id)] = {x, sideY};
            }
            // Here the field height and the list follow the side column, while keysTop keeps the
            // top of the digits, which may differ.
            stack = -sideY;
            listTop = sideY;
        } else {
            stack = -y;
            listTop = y;
        }
    }

    const int fieldHeight = SkinImageHeight(SkinImageId::DialFieldFirst);
    // With a stack of 500 and a low field of 100, a height of 640 takes the tall field and 600 the
    // low one. At 550 neither test holds and the earlier choice stays.
    if (stack + fieldHeight < height())
        tallField_ = true;
    else if (stack + fieldHeight == height())
        tallField_ = false;
    const int shownField =
        SkinImageHeight(tallField_ ? SkinImageId::DialFieldFirst + 1 : SkinImageId::DialFieldFirst);
    // On a page too short for everything the layout grows past the bottom, so the field and the
    // upper keys stay in view. If 500 is needed and the page has 400, keys ending below 400 are
    // suspended.
    const int layoutHeight = std::max(height(), std::max(stack, -keysTop) + shownField);
    for (int id = 0; id < DialKeyButton::KeyCount; ++id) {
        const POINT corner = at[size_t(id)];
        const RECT rect{corner.x, layoutHeight + corner.y, corner.x + widthOf(id),
                        layoutHeight + corner.y + heightOf(id)};
        key(id).SetRect(rect);
        key(id).Suspend(rect.bottom > height());
    }
    // The bottom is never above the top, even when the list would start below the page.
    matchList_->SetRect({0, layoutHeight + listTop, width(), std::max(height(), layoutHeight + listTop)});
    // Comes after the keys are suspended, as ShowList leaves suspended keys hidden.
    ShowList(listWasShown);
    // The photo is loaded for the frame's height, which changes with tallField_, so the same
    // contact's photo is loaded again.
    SelectContact(contact_, PhotoReload::Always);
}
