// The content of the incoming-call popup: who calls (picture, name, company
// line, number with the kind of the phone field it matched), the caller's own
// ring tone while the call is offered, the slider and the six action
// buttons. Initialised at every show and cleared at every hide.
//
// The caller number arrives on TAPI's thread into the caller text; the
// user-interface thread takes it on its passes. What the view shows of the
// caller is kept under its own lock, because the window's painting and the
// passes both read it.
//
// The caller's contact belongs to the contacts data and may be deleted while
// the call is offered; the view then forgets it and keeps showing the texts,
// picture and phone-kind icon it had.
#pragma once

#include "app/GuardedText.h"
#include "data/ContactsListener.h"
#include "screens/phone/incoming/IncomingCallHost.h"
#include "screens/phone/incoming/SlideListener.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BitmapImage;
class IncomingCallButton;
class IncomingCallSlider;

class IncomingCallView : public SkinElement, public SlideListener, private ContactsListener {
public:
    // The caller text holds at most this many units; longer texts are cut.
    static constexpr size_t kCallerTextLimit = 259;
    // How long the view waits for a caller number before it names the caller
    // unknown.
    static constexpr uint32_t kCallerWaitMs = 2001;
    // For this long after an unlock the volume keys do not silence, and the
    // silence button's key waits: the hand that slid may still be on them.
    static constexpr uint32_t kUnlockQuietMs = 1500;

    enum ButtonId { kAnswer = 1, kReject = 2, kSilence = 3, kSpeaker = 4, kIgnore = 5, kRejectWithSms = 6 };

    // What the view shows of the caller.
    struct Caller {
        bool hasContact = false;
        bool simContact = false;
        std::u16string name;
        std::u16string number;
        std::u16string companyLine;
        int matchedField = -1;
        int pictureWidth = 0;
        int pictureHeight = 0;
    };

    explicit IncomingCallView(IncomingCallHost& host);
    ~IncomingCallView() override;

    bool initialised() const { return initialised_; }
    bool sliderActive() const { return sliderActive_; }
    uint32_t unlockMode() const { return unlockMode_; }
    uint32_t unlockTime() const { return unlockTime_; }
    bool answered() const { return answered_; }
    bool rejected() const { return rejected_; }
    bool silenced() const { return silenced_; }
    bool chooserOpen() const { return chooserOpen_; }
    void SetChooserOpen(bool open) { chooserOpen_ = open; }
    IncomingCallSlider& slider() const;
    IncomingCallButton& button(int id) const;
    Caller caller() const;

    // On TAPI's thread: the caller number for the next pass, cut to the
    // limit; an empty text keeps the one there is.
    void SetCallerText(const std::u16string& text);
    std::u16string callerText() const { return callerText_.Get(); }

    void Init();
    void Deinit();
    // Takes a caller number that has arrived and loads its caller, unless a
    // known caller is already shown.
    void LoadCaller();
    void Layout();
    int ButtonsHeight() const;
    // Locked, the keys the view may act on are held from the platform, and
    // with IncomingKeyLock the hardware keyboard is off as well.
    void SetKeyLock(bool locked);
    // How far the rising slider's knob pushes the buttons down: they come
    // up into view as it rises.
    int SlideOffset() const;

    // What the user may do with the offered call. Each stops the ringing
    // first; once one of them took the call, the others do nothing.
    void Answer();
    void AnswerOnSpeaker();
    void Reject();
    void Ignore();
    void RejectWithSms();
    void Silence();

    void OnResize(int width, int height) override;
    void OnMessageOk(SkinElement* popup) override;
    void OnMessageCancel(SkinElement* popup) override;
    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

    void OnSlideAnswer() override;
    void OnSlideReject() override;
    void OnSlideUnlock() override;

private:
    void OnContactDeleted(ContactRecord& contact) override;
    void OnContactsReloaded() override;
    // Under the lock.
    void ClearCaller();
    void LoadCallerPicture();
    void ClosePopupAnswer();
    void Unlock();
    // The common first step of the actions: false when the call was taken
    // already; otherwise the ringing stops.
    bool BeginAction();
    void ProcessKeys();
    static void PressVolumeDown();
    // The text the declined caller gets, by the way SmsInterfaceFirst puts
    // first; nothing goes to a caller whose number is not known.
    void ReplyWithSms(const std::vector<std::u16string>& templates);
    void DrawCallerTexts(Surface& surface, int x, int y, int bandHeight);
    void DrawStatusIcon(Surface& surface, int x, int y, int bandHeight);

    IncomingCallHost& host_;
    uint32_t unlockMode_ = 2;
    bool initialised_ = false;
    bool initRequested_ = false;
    bool sliderActive_ = false;
    uint32_t unlockTime_ = 0;
    bool answered_ = false;
    bool rejected_ = false;
    bool chooserOpen_ = false;
    bool silenced_ = false;
    bool silencePending_ = false;
    bool volumeKeysReleased_ = false;
    GuardedText callerText_;
    uint32_t shownTime_ = 0;
    bool callerChanged_ = false;

    mutable std::recursive_mutex lock_;
    // The contacts data owns it; null once it is deleted.
    ContactRecord* contact_ = nullptr;
    Caller caller_;
    std::unique_ptr<BitmapImage> picture_;
};
