/*
 * Turns the press state of one dial pad key into edits of the number, dialling, contact picking
 * and tones. Process takes a copy of the pad's number, passes it to the one handler for the
 * current phase of the press, and writes it back only when that handler reports a change. A
 * character is typed at the press itself; a long press then replaces or removes it, and
 * pressTyped_ tells whether there is one to take back. In speed dial mode the keys leave the
 * number alone and work on contacts.
 */
#include "screens/phone/dialpad/DialKeyButton.h"

#include "app/Resources.h"
#include "phone/TapiLine.h"
#include "phone/WavePlayer.h"
#include "platform/kernel/ProcessState.h"
#include "screens/ScreenHost.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"

#include <algorithm>
#include <string>

namespace {

// Shared by all keys: set once a held Delete has emptied the number, so that later repeats and the
// release do nothing more, and cleared by the next press of Delete.
bool g_deleteAllDone = false;
platform::ProcessState::Holder g_deleteAllDoneReset([] { g_deleteAllDone = false; });

} // namespace

DialKeyButton::DialKeyButton(DialPadScreen& pad, int id, int digit, uint32_t firstDelay)
    : Button(id, firstDelay, kRepeatMs), pad_(pad), digit_(digit)
{
}

void DialKeyButton::SetImages(int normal, int pressed)
{
    if (normal == normalImage_ && pressed == pressedImage_)
        return;
    normalImage_ = normal;
    pressedImage_ = pressed;
    Invalidate();
}

// Relies on the ids 0 to 9 being the digits themselves. A result of 0 marks a key that types
// nothing.
char16_t DialKeyButton::Character() const
{
    if (id() >= 0 && id() <= 9)
        return char16_t(u'0' + id());
    if (id() == Hash)
        return u'#';
    if (id() == Star)
        return u'*';
    return 0;
}

bool DialKeyButton::DeleteAllDone()
{
    return g_deleteAllDone;
}

void DialKeyButton::Process()
{
    const uint32_t flags = pressFlags();
    constexpr uint32_t kActing =
        PressFlag::Pressed | PressFlag::FirstRepeat | PressFlag::Repeat | PressFlag::Released;
    // Once the number was dialled, editing starts from an empty text: after dialling 123, pressing
    // 4 gives 4 and not 1234.
    std::u16string text = (flags & kActing) && !pad_.dialled() ? pad_.number() : std::u16string();
    bool changed = false;
    if (pad_.speedDialMode())
        OnSpeedDialMode(flags);
    else if (flags & PressFlag::Pressed)
        OnPressed(text, changed);
    else if (flags & PressFlag::FirstRepeat)
        OnLongPress(text, changed);
    else if (flags & PressFlag::Repeat)
        OnRepeat(text, changed);
    else if (flags & PressFlag::Released)
        OnReleased(text, changed);
    if (changed)
        pad_.SetNumber(text);
    // Typed in this pass: the DTMF digit follows the number on the screen.
    if ((flags & PressFlag::Pressed) && Character() != 0 && !pad_.speedDialMode())
        PostDtmf();

    const InputQueue& input = InputQueue::Instance();
    POINT local{};
    if (input.gesture() == Gesture::Press && visibility() == Visibility::Shown &&
        ToLocal(input.currentPoint(), local))
        pad_.SetInputSource(DialPadScreen::InputSource::KeyTouch);
    // The base class runs last, so the handlers above act on the flags as they stood when the pass
    // began.
    Button::Process();
}

void DialKeyButton::OnPressed(std::u16string& text, bool& changed)
{
    const char16_t typed = Character();
    if (typed != 0) {
        // Judged before the push: in a full field the press counts as not typed, so holding the
        // key cannot alter the last character the user entered before.
        pressTyped_ = text.size() < DialPadScreen::kMaxNumberLength;
        text.push_back(typed);
        changed = true;
        pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Short);
    } else if (id() == Delete) {
        g_deleteAllDone = false;
    }
}

// A held 0 or star swaps the character its press has just typed: 12 becomes 120 at the press and
// 12+ when held.
void DialKeyButton::OnLongPress(std::u16string& text, bool& changed)
{
    if (digit_ != 0) {
        OnDigitHeld(text);
        return;
    }
    if (id() == Hash) {
        OnHashHeld(text, changed);
        return;
    }
    char16_t replacement = 0;
    if (id() == 0)
        replacement = u'+';
    else if (id() == Star)
        replacement = u',';
    if (replacement == 0 || !pressTyped_ || text.empty())
        return;
    text.back() = replacement;
    changed = true;
    pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Long);
}

void DialKeyButton::OnRepeat(std::u16string& text, bool& changed)
{
    if (id() != Delete || g_deleteAllDone)
        return;
    text.clear();
    changed = true;
    g_deleteAllDone = true;
    pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Short);
}

void DialKeyButton::OnReleased(std::u16string& text, bool& changed)
{
    pad_.ArmToneStop();
    if (id() == Delete && !g_deleteAllDone) {
        // The change is reported even for an empty text, so Delete after a dialled number still
        // writes the empty text back to the pad.
        if (!text.empty())
            text.pop_back();
        changed = true;
        pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Short);
    } else if (id() == AddContact) {
        pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Short);
        pad_.PickNumberTarget(text);
    } else if (id() == Call) {
        pad_.DialCurrent(DialPadScreen::Redraw::Yes);
    }
}

void DialKeyButton::OnDigitHeld(const std::u16string& text)
{
    // Only the digit just typed: held after other digits it only types.
    if (text.size() != 1 || !pressTyped_)
        return;
    // A speed dial entry takes precedence; key 1 reaches the voicemail only when none could be
    // selected for it.
    if (pad_.SelectSpeedDial(digit_)) {
        SetPressState(PressEvent::Click);
        pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Long);
        pad_.DialCurrent(DialPadScreen::Redraw::Yes);
    } else if (digit_ == 1) {
        pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Long);
        pad_.DialVoicemail();
    }
}

void DialKeyButton::OnHashHeld(std::u16string& text, bool& changed)
{
    // At the field's end the press typed nothing: the last "#" is the
    // user's.
    if (!pressTyped_ || text.empty())
        return;
    // Takes back the "#" typed by the press, so that holding it after 12 hands 12 to the picker.
    text.pop_back();
    SetPressState(PressEvent::Click);
    WavePlayer::Stop();
    // An empty text is written here, before the picker is called, since changed stays false for
    // it; a remaining number is written by Process afterwards.
    if (text.empty())
        pad_.SetNumber(text);
    pad_.PickNumberTarget(text);
    pad_.PlayKeyFeedback(id(), DialPadScreen::KeyPress::Long);
    changed = !text.empty();
}

// The press shows the key's entry, and the release offers a contact to pick only if the pad then
// has none.
void DialKeyButton::OnSpeedDialMode(uint32_t flags)
{
    if (digit_ == 0)
        return;
    if (flags & PressFlag::Pressed)
        pad_.ShowSpeedDialKey(digit_);
    else if ((flags & PressFlag::Released) && !pad_.contact())
        pad_.PickSpeedDialContact(digit_);
}

void DialKeyButton::PostDtmf() const
{
    const ScreenHost* host = ScreenHost::Current();
    if (!pad_.pages().inCallKeypadMode() || !host || !host->callInProgress())
        return;
    // Digits count up from kDigitCommand, so key 5 adds 5. Call this only for keys that type a
    // character, as any other id would make a meaningless command.
    DWORD command = TapiLine::kDigitCommand + DWORD(id());
    if (id() == Hash)
        command = TapiLine::kHashCommand;
    else if (id() == Star)
        command = TapiLine::kStarCommand;
    TapiLine::PostCommand(command);
}

void DialKeyButton::Draw(Surface& surface, int x, int y)
{
    Skin* appSkin = skin();
    if (!appSkin)
        return;
    const bool speedDial = pad_.speedDialMode();
    bool down = pressFlags() & (PressFlag::Pressed | PressFlag::Holding | PressFlag::Released);
    // In this mode the chosen key stays down after its release, and keys without a digit never
    // look pressed.
    if (speedDial)
        down = digit_ != 0 && (down || pad_.speedDialKey() == digit_);
    const int image = down && pressedImage_ >= 0 ? pressedImage_ : normalImage_;
    if (image < 0)
        return;
    const SkinElement* owner = this;
    if (const BitmapImage* face = appSkin->GetImage(uint32_t(image), owner))
        face->Draw(surface, x, y, 0, 0, width(), height());
    if (!speedDial || digit_ == 0)
        return;
    const int mark = pad_.speedDialSlot(digit_) ? SkinImageId::SpeedDialTaken : SkinImageId::SpeedDialFree;
    // The keys are round faces centred in wider (or taller) cells: the mark
    // rides the corner of the face's square, not of the cell.
    const int face = std::min(width(), height());
    // In a cell 100 wide and 60 high the face is 60, its right edge lies at 80, and a mark 20 wide
    // starts at 60, level with the face's top.
    if (const BitmapImage* corner = appSkin->GetImage(uint32_t(mark), owner))
        corner->Draw(surface, x + (width() + face) / 2 - int(corner->width()), y + (height() - face) / 2);
}
