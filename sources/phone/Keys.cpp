/*
 * Runs a small state machine for each key slot. Key and character messages only move a slot's
 * state; Tick then turns the states into the events that screens read, so a press shorter than a
 * pass is still reported. Held keys are polled with GetAsyncKeyState, which ends a hold even when
 * no key-up message arrives. Capture and Release move hot keys between their usual owner and the
 * program's window, and the count they keep in the slot survives Reset. Nothing here takes a lock.
 */
#include "phone/Keys.h"

#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/TaskBar.h"
#include "app/TickCounter.h"
#include "phone/PhoneManager.h"
#include "platform/base/wstring.h"
#include "platform/kernel/ProcessState.h"
#include "platform/registry/registry.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kHoldDelay = 500;
constexpr uint32_t kRepeatDelay = 100;
constexpr SHORT kKeyDown = SHORT(0x8000);

constexpr char16_t kKeyboardMappings[] = u"Security\\Phone\\PhoneKeyMatch\\KeyboardMappings";
constexpr DWORD kMappingNameLength = 1024;
constexpr DWORD kMappingDataBytes = 2048;

// Messages write state and pollCode; event changes only in TickSlot or by a reset, so it stays
// constant between two passes.
struct Slot {
    KeyState state = KeyState::Idle;
    KeyEvent event = KeyEvent::None;
    // The program's counter at the last Press or Hold.
    uint32_t stamp = 0;
    // The virtual key polled while the key is held; 0 cannot be polled.
    DWORD pollCode = 0;
    // Below 0 after more releases than captures.
    int32_t captureCount = 0;
};

struct Alias {
    UINT character;
    int slot;
};

std::array<Slot, Keys::kSlotCount> g_slots;
// Belongs to the character slot and is cleared together with it.
UINT g_character = 0;
bool g_anyKeyActive = false;
std::vector<DWORD> g_heldKeys;
std::vector<Alias> g_aliases;
platform::ProcessState::Holder g_keysReset([] {
    g_slots = {};
    g_character = 0;
    g_anyKeyActive = false;
    g_heldKeys.clear();
    g_aliases.clear();
});

// Who owns a capturable key as a hot key while the program does not.
enum class Owner { TaskBar, PhoneProgram };

struct HotKeyOwner {
    Owner owner;
    int id;
};

// The ids have to be the owner's own, because UnregisterHotKey finds a hot key by window and id.
// Slots without an entry are registered and released without touching another window.
std::optional<HotKeyOwner> OwnerOf(int slot)
{
    switch (slot) {
    case Keys::kTalk:
        return HotKeyOwner{Owner::TaskBar, 1};
    case Keys::kEnd:
        return HotKeyOwner{Owner::PhoneProgram, 0};
    case Keys::kVolumeUp:
        return HotKeyOwner{Owner::TaskBar, 2};
    case Keys::kVolumeDown:
        return HotKeyOwner{Owner::TaskBar, 3};
    case Keys::kSoftKey1:
        return HotKeyOwner{Owner::TaskBar, 112};
    case Keys::kSoftKey2:
        return HotKeyOwner{Owner::TaskBar, 113};
    default:
        return std::nullopt;
    }
}

// Looked up at each use, since the owner's window may come and go; on null the callers skip the
// owner's half of the exchange.
HWND OwnerWindow(Owner owner)
{
    return owner == Owner::TaskBar ? TaskBar::FindWindow()
                                   : FindWindowW(PhoneManager::kMainWindowClass, nullptr);
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < Keys::kSlotCount;
}

// Tests only the top bit, which says that the key is down now; the low bit of GetAsyncKeyState
// speaks of earlier presses.
bool IsKeyUp(DWORD virtualKey)
{
    return (GetAsyncKeyState(int(virtualKey)) & kKeyDown) == 0;
}

// A new key ends the one whose events are in progress.
void EndOtherKeys(int pressed, bool characterToo)
{
    for (int j = Keys::kSlotCount - 1; j >= 0; --j) {
        if (j == pressed || (!characterToo && j == Keys::kCharacter))
            continue;
        // Only a slot with an event in the current pass is ended. One at None keeps its state, so
        // a press that no pass has reported yet is not lost.
        if (g_slots[j].event != KeyEvent::None)
            g_slots[j].state = KeyState::Releasing;
    }
}

// Advances one slot by one pass. With passes at 0, 50, 510, 560 and 620 ms, a held key gives
// Press, None, Hold, None (50 ms since the Hold) and Hold (110 ms).
void TickSlot(Slot& slot, uint32_t now)
{
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    const uint32_t elapsed = now - slot.stamp;
    // Pressed is left out, so the press is reported before polling can end it. A slot with poll
    // code 0 goes to Releasing as soon as it waits for a hold, and so never gives Hold.
    if ((slot.state == KeyState::Repeating || slot.state == KeyState::AwaitingHold) &&
        (slot.pollCode == 0 || IsKeyUp(slot.pollCode)))
        slot.state = KeyState::Releasing;

    switch (slot.state) {
    case KeyState::Pressed:
        // The first pass reports Press and keeps the state; the second finds Press already set and
        // moves on. If that second pass comes more than 500 ms later, it gives Hold at once.
        if (slot.event != KeyEvent::Press) {
            slot.event = KeyEvent::Press;
            slot.stamp = now;
        } else if (elapsed <= kHoldDelay) {
            slot.event = KeyEvent::None;
            slot.state = KeyState::AwaitingHold;
        } else {
            slot.event = KeyEvent::Hold;
            slot.state = KeyState::Repeating;
            slot.stamp = now;
        }
        break;
    case KeyState::AwaitingHold:
        if (elapsed > kHoldDelay) {
            slot.event = KeyEvent::Hold;
            slot.state = KeyState::Repeating;
            slot.stamp = now;
        } else {
            slot.event = KeyEvent::None;
        }
        break;
    case KeyState::Repeating:
        if (elapsed > kRepeatDelay) {
            slot.event = KeyEvent::Hold;
            slot.stamp = now;
        } else {
            slot.event = KeyEvent::None;
        }
        break;
    case KeyState::Releasing:
        // Release lasts one pass, and the next one makes the slot Idle. Until then OnKeyDown
        // ignores a new press of the key.
        if (slot.event == KeyEvent::Release) {
            slot.event = KeyEvent::None;
            slot.state = KeyState::Idle;
        } else {
            slot.event = KeyEvent::Release;
        }
        break;
    case KeyState::Tapped:
        // Makes up for the missed press: Press now, Release in the next pass, Idle in the one
        // after.
        slot.event = KeyEvent::Press;
        slot.state = KeyState::Releasing;
        break;
    case KeyState::Idle:
        break;
    }
}

// A key whose key-up message never came (focus moved away) would keep the
// character slot pollable forever; one such key goes per pass.
void DropReleasedHeldKey()
{
    if (!g_anyKeyActive)
        return;
    const auto up = std::ranges::find_if(g_heldKeys, IsKeyUp);
    if (up != g_heldKeys.end())
        g_heldKeys.erase(up);
}

// The first code of the list that is not the mapped character itself and is
// a dial key.
void AddAlias(const WCHAR* name, std::u16string_view codes)
{
    const UINT character = UINT(wcstol(name, nullptr, 16));
    while (!codes.empty()) {
        const size_t comma = codes.find(u',');
        const std::u16string part(codes.substr(0, comma));
        codes = comma == codes.npos ? std::u16string_view() : codes.substr(comma + 1);
        const UINT code = UINT(wcstol(part.c_str(), nullptr, 16));
        const int slot = Keys::IndexFromChar(code);
        if (code != character && slot != Keys::kNoKey) {
            g_aliases.push_back({character, slot});
            return;
        }
    }
}

} // namespace

namespace Keys {

int IndexFromVk(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_UP:
        return kUp;
    case VK_DOWN:
        return kDown;
    case VK_LEFT:
        return kLeft;
    case VK_RIGHT:
        return kRight;
    case VK_RETURN:
    // The centre of some devices' direction pad.
    case VK_F23:
        return kAction;
    case VK_TTALK:
        return kTalk;
    case VK_TEND:
        return kEnd;
    case VK_BACK:
    case VK_DELETE:
        return kBack;
    case VK_TVOLUMEUP:
        return kVolumeUp;
    case VK_TVOLUMEDOWN:
        return kVolumeDown;
    case VK_TSOFT1:
        return kSoftKey1;
    case VK_TSOFT2:
        return kSoftKey2;
    default:
        return kNoKey;
    }
}

// '5' gives 7 + 5 = slot 12.
int IndexFromChar(UINT character)
{
    if (character >= u'0' && character <= u'9')
        return kDigit0 + int(character - u'0');
    if (character == u'#')
        return kPound;
    if (character == u'*')
        return kStar;
    return kNoKey;
}

int IndexFromAlias(UINT character)
{
    const auto it = std::ranges::find(g_aliases, character, &Alias::character);
    return it == g_aliases.end() ? kNoKey : it->slot;
}

// Not a full inverse of IndexFromVk: the action slot gives VK_RETURN, never VK_F23, and the
// direction, digit and back slots give 0.
UINT VkFromIndex(int slot)
{
    switch (slot) {
    case kAction:
        return VK_RETURN;
    case kTalk:
        return VK_TTALK;
    case kEnd:
        return VK_TEND;
    case kVolumeUp:
        return VK_TVOLUMEUP;
    case kVolumeDown:
        return VK_TVOLUMEDOWN;
    case kSoftKey1:
        return VK_TSOFT1;
    case kSoftKey2:
        return VK_TSOFT2;
    case kCharacter:
        return g_character & 0xFFFF;
    default:
        return 0;
    }
}

int OnKeyDown(DWORD value)
{
    const int slot = IndexFromVk(value & 0xFFFF);
    // Auto-repeated key-downs find the key already down.
    if (slot == kNoKey || g_slots[slot].state != KeyState::Idle)
        return slot;
    EndOtherKeys(slot, true);
    g_slots[slot].state = KeyState::Pressed;
    g_slots[slot].pollCode = value;
    return slot;
}

int OnKeyUp(DWORD value)
{
    const int slot = IndexFromVk(value & 0xFFFF);
    if (slot == kNoKey)
        return slot;
    Slot& key = g_slots[slot];
    // The platform may have taken the press of talk and end, so their release
    // counts even without one.
    if (key.state == KeyState::Idle && slot != kTalk && slot != kEnd)
        return slot;
    // A press that no pass has reported becomes Tapped, so that Press still comes before Release.
    // Talk or end released from Idle goes to Releasing and gives Release alone.
    key.state = key.state == KeyState::Pressed && key.event == KeyEvent::None ? KeyState::Tapped
                                                                              : KeyState::Releasing;
    return slot;
}

// One character can press two slots: the character slot and the dial slot it stands for, directly
// or by an alias. While the character slot is busy, a further character leaves g_character
// unchanged but may still press its dial slot.
void OnChar(UINT character)
{
    Slot& typed = g_slots[kCharacter];
    if (typed.state == KeyState::Idle) {
        typed.state = KeyState::Pressed;
        // The message does not say which key typed the character, so the key held longest is
        // polled in its place.
        typed.pollCode = FrontHeldKey();
        g_character = character;
    }
    int slot = IndexFromChar(character);
    if (slot == kNoKey)
        slot = IndexFromAlias(character);
    if (slot == kNoKey || g_slots[slot].state != KeyState::Idle)
        return;
    // The character slot is spared because the same keystroke feeds it.
    EndOtherKeys(slot, false);
    g_slots[slot].state = KeyState::Pressed;
    g_slots[slot].pollCode = FrontHeldKey();
}

void Tick()
{
    const uint32_t now = GetTickTotal();
    for (Slot& slot : g_slots)
        TickSlot(slot, now);
    // Must follow the slots' pass and precede DropReleasedHeldKey, which does nothing while the
    // flag is false.
    UpdateActiveFlag();
    DropReleasedHeldKey();
}

KeyEvent Event(int slot)
{
    return IsSlot(slot) ? g_slots[slot].event : KeyEvent::None;
}

KeyState State(int slot)
{
    return IsSlot(slot) ? g_slots[slot].state : KeyState::Idle;
}

bool AnyKeyActive()
{
    return g_anyKeyActive;
}

void Capture(HWND window, int slot)
{
    // Counts each capture, but only the step from 0 to 1 takes the key. From -1 a capture merely
    // brings the count back to 0.
    if (!IsSlot(slot) || ++g_slots[slot].captureCount != 1)
        return;
    Reset(slot);
    // The owner has to let go first: RegisterHotKey fails for a key that another window has
    // registered.
    if (const auto owner = OwnerOf(slot)) {
        if (const HWND ownerWindow = OwnerWindow(owner->owner))
            UnregisterHotKey(ownerWindow, owner->id);
    }
    const UINT virtualKey = VkFromIndex(slot);
    // On failure the count goes from 1 back to 0, so Release returns the key to its owner and the
    // slot counts as not captured.
    if (!RegisterHotKey(window, int(virtualKey), MOD_KEYUP, virtualKey))
        Release(window, slot, ReleaseMode::Counted);
}

int32_t CaptureCount(int slot)
{
    return IsSlot(slot) ? g_slots[slot].captureCount : 0;
}

DWORD PollCode(int slot)
{
    return IsSlot(slot) ? g_slots[slot].pollCode : 0;
}

void Release(HWND window, int slot, ReleaseMode mode)
{
    if (!IsSlot(slot))
        return;
    int32_t& count = g_slots[slot].captureCount;
    --count;
    // With two captures, the first counted release leaves 1 and stops here; the second reaches 0
    // and gives the key back.
    if (mode == ReleaseMode::Counted && count != 0)
        return;
    // Below 0 means that the key was not captured, so there is nothing to give back and only the
    // count is put right.
    if (mode == ReleaseMode::Forced && count < 0) {
        count = 0;
        return;
    }
    count = 0;
    Reset(slot);
    const UINT virtualKey = VkFromIndex(slot);
    // The id is the virtual key, as in Capture. The program's registration must end before the
    // owner's can succeed.
    UnregisterHotKey(window, int(virtualKey));
    if (const auto owner = OwnerOf(slot)) {
        if (const HWND ownerWindow = OwnerWindow(owner->owner))
            RegisterHotKey(ownerWindow, owner->id, MOD_KEYUP, virtualKey);
    }
}

void Reset(int slot)
{
    if (slot == kAllSlots) {
        // The capture count is kept because the hot key stays registered through a reset; losing
        // it would unbalance later releases. The list of held keys is not touched either.
        for (Slot& key : g_slots)
            key = Slot{.captureCount = key.captureCount};
        g_anyKeyActive = false;
        g_character = 0;
        return;
    }
    if (!IsSlot(slot))
        return;
    g_slots[slot] = Slot{.captureCount = g_slots[slot].captureCount};
    if (slot == kCharacter)
        g_character = 0;
    UpdateActiveFlag();
}

void AddHeldKey(DWORD value)
{
    if (std::ranges::find(g_heldKeys, value) == g_heldKeys.end())
        g_heldKeys.push_back(value);
}

void RemoveHeldKey(DWORD value)
{
    std::erase(g_heldKeys, value);
}

DWORD FrontHeldKey()
{
    return g_heldKeys.empty() ? 0 : g_heldKeys.front();
}

bool LoadKeyboardMappings()
{
    HKEY key = 0;
    try {
        g_aliases.clear();
        // A missing key is not a failure: the aliases are already cleared and the answer is true.
        if (!OpenRegKey(HKEY_LOCAL_MACHINE, kKeyboardMappings, key, false))
            return true;
        std::array<WCHAR, kMappingNameLength> name{};
        // One character more than the enumeration may fill, so that the text
        // always ends.
        std::array<WCHAR, kMappingDataBytes / sizeof(WCHAR) + 1> data{};
        for (DWORD index = 0;; ++index) {
            // The call overwrites both lengths with what it found, so they are set to the full
            // buffer sizes before each value.
            DWORD nameLength = kMappingNameLength;
            DWORD type = REG_NONE;
            DWORD size = kMappingDataBytes;
            data.fill(0);
            const LONG status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                              reinterpret_cast<LPBYTE>(data.data()), &size);
            // A value too long for the buffers is skipped; any other failure
            // would fail at every index, so the enumeration ends there.
            if (status == ERROR_MORE_DATA)
                continue;
            if (status != ERROR_SUCCESS)
                break;
            if (type != REG_SZ)
                continue;
            // Converts bytes to characters and caps at the spare last element, index 1024 of 1025,
            // so the terminator always fits.
            const size_t length = std::min<size_t>(size / sizeof(WCHAR), data.size() - 1);
            data[length] = 0;
            AddAlias(name.data(), std::u16string_view(data.data()));
        }
        CloseRegKey(key);
        return true;
    } catch (...) {
        // The key is still 0 if the failure came before it was opened. Aliases added before the
        // failure stay.
        if (key)
            CloseRegKey(key);
        WriteLogWarning(u"K::LKM");
        return false;
    }
}

void UpdateActiveFlag()
{
    g_anyKeyActive = std::ranges::any_of(g_slots, [](const Slot& slot) {
        return slot.state != KeyState::Idle || slot.event != KeyEvent::None;
    });
}

} // namespace Keys
