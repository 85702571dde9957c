// Every on/off flag of the settings store, with its number, its default and
// its role. Code names these, never the bare numbers: a flag often means
// something on several screens, and one name keeps them reading the same
// byte.
//
// Each list entry is X(name, number, default, role). The default is the
// value a reset of the settings gives the flag: On, Off, or Kept for the
// flags a reset leaves as the store last read them.
#pragma once

#include <array>
#include <cstddef>

// The list below names these without their scope, and the table's macro adds it. Off and On have
// the values 0 and 1, but Kept is 2, so a cast to bool would turn it into on; code that applies
// the defaults has to test for Kept first.
enum class FlagDefault { Off, On, Kept };

// The list declares nothing until it is expanded with a macro passed as X, so the constants and
// the table below cannot drift apart. A new flag goes at the end with the next number, and each
// line but the last needs its trailing backslash. The reserved entries hold their places: taking
// out number 12 would put 13 at index 12 and stop the build, and renumbering the rest to close the
// gap would point their names at other flags' numbers. Commas inside a role are harmless, as a
// string literal is one macro argument.
#define TOLVAR_SETTINGS_FLAGS(X)                                                                             \
    X(Reserved0, 0, On, "read by no part of the program")                                                    \
    X(ContactsRedirect, 1, On, "the shell's contacts entry leads to the program's contacts")                 \
    X(ShowPictures, 2, On,                                                                                   \
      "rows show their pictures, a call's kind at the picture's corner rather than on its line")             \
    X(ShowContactNumber, 3, On,                                                                              \
      "a contact's rows and the dial pad's field show its chosen number, which the left key steps "          \
      "through; the in-call screen marks the kind of the number the caller matched")                         \
    X(ShowCompany, 4, Off,                                                                                   \
      "rows, the dial pad's field and the in-call screen show a contact's company line")                     \
    X(IndexLetterWhileScrolling, 5, On, "the index letter shows over a list while it still scrolls")         \
    X(IndexBar, 6, On, "the contacts list shows the index bar in place of its scroll bar")                   \
    X(SimContacts, 7, On,                                                                                    \
      "the SIM's phone book is read at start-up and its contacts listed; a new contact asks for its store")  \
    X(DoubleTapActs, 8, Off, "a tap on a list's selected row acts only as the second of two")                \
    X(CallVibration, 9, Off, "the phone vibrates when an outgoing call is answered and when calls end")      \
    X(CallTouchLock, 10, On, "the in-call screen locks its touch controls")                                  \
    X(IncomingSlider, 11, On, "the incoming-call screen locks its buttons under a slider")                   \
    X(Reserved12, 12, On, "read by no part of the program")                                                  \
    X(Reserved13, 13, Kept, "read by no part of the program")                                                \
    X(OwnIncomingCallScreen, 14, On, "the program shows incoming calls on its own screen")                   \
    X(Reserved15, 15, Kept, "read by no part of the program")                                                \
    X(PictureFill, 16, On, "contact pictures fill their square rather than fit inside it")                   \
    X(IncomingKeyLock, 17, Off, "while the incoming-call slider locks the buttons, the hardware keys lock")  \
    X(FavouritesGrid, 18, On, "the favourites show as a grid of tiles rather than a list")                   \
    X(TodayFavouritesPanelOnTap, 19, On,                                                                     \
      "the Today favourites element opens its panel on a tap, else on a hold")                               \
    X(TodayRecentCallsPanelOnTap, 20, Off,                                                                   \
      "the Today recent-calls element opens its panel on a tap, else on a hold")                             \
    X(FavouritesCaptions, 21, On, "the favourites grid's tiles carry captions: the grid's layout option")    \
    X(CallLogGroupCalls, 22, On, "the call log: calls of one contact or number share a row")                 \
    X(IncomingAnswerRow, 23, On, "the incoming-call screen shows its row of answer and reject")              \
    X(IncomingMoreRow, 24, On,                                                                               \
      "the incoming-call screen shows its row of speaker, silence, SMS reply and ignore")                    \
    X(LetterHeaders, 25, On, "the contacts list groups its rows under letter headers")                       \
    X(CallLogSplitByDay, 26, On, "the call log: rows are split by local day under day headers")              \
    X(Reserved27, 27, Off, "read by no part of the program")                                                 \
    X(CallLogMissedOnly, 28, Off, "the call log shows only missed calls")                                    \
    X(News, 29, On, "the program fetches the news on a four-hour timer")                                     \
    X(NoTalkKeyWait, 30, Off,                                                                                \
      "calls are placed at once, without waiting for the talk key; it follows the platform phone skin's "    \
      "security switch, and the hand-over to the platform's phone application is offered only while off")    \
    X(LongDateHeaders, 31, Off, "the call lists' day headers give the long date")                            \
    X(FileChooserDoubleTap, 32, Off, "a row of the file chooser opens only on the second of two taps")       \
    X(Reminders, 33, Off, "the program reminds of missed calls and unread messages")                         \
    X(ReminderVibration, 34, On, "a reminder vibrates before its sound, and is given even without one")      \
    X(Reserved35, 35, Kept, "read by no part of the program")                                                \
    X(SmsInterfaceFirst, 36, Off, "a text message goes through the SMS interface before the message stores") \
    X(ReminderDisplayOn, 37, Off, "the display comes on while a reminder sounds")

namespace SettingsFlag {
// Uses just the name and number: the entry for News becomes a constant News equal to 29. Being
// inline, each constant is one object across all the source files that include the header.
#define TOLVAR_SETTINGS_FLAG_CONSTANT(name, number, initial, role) inline constexpr size_t name = number;
// Two entries with the same name would fail to compile here, as a second definition in one
// namespace.
TOLVAR_SETTINGS_FLAGS(TOLVAR_SETTINGS_FLAG_CONSTANT)
#undef TOLVAR_SETTINGS_FLAG_CONSTANT
} // namespace SettingsFlag

// The list as a table, in number order, for the settings' defaults.
struct SettingsFlagEntry {
    // The spelling of the constant, made from the same list entry, so renaming a flag changes this
    // text too. It points to a string literal and is never freed.
    const char* name;
    // Repeats the entry's index in the table, which lets the check below compare the two.
    size_t number;
    FlagDefault initial;
    // One string even where the list splits it over several lines, since the compiler joins
    // adjacent literals.
    const char* role;
};

// Writes the type out before the braces because the array's element type is deduced from its
// entries, which bare braces would not allow. The comma at the end separates the entries, and the
// one left after the last is legal in an initializer list.
#define TOLVAR_SETTINGS_FLAG_ENTRY(name, number, initial, role)                                              \
    SettingsFlagEntry{#name, number, FlagDefault::initial, role},
// Both the element type and the length come from the entries, so a longer list needs no change
// here.
inline constexpr std::array kSettingsFlags{TOLVAR_SETTINGS_FLAGS(TOLVAR_SETTINGS_FLAG_ENTRY)};
#undef TOLVAR_SETTINGS_FLAG_ENTRY

// One more than the highest number, given the check below: numbers 0 to 37 make 38.
inline constexpr size_t kSettingsFlagCount = kSettingsFlags.size();

// Being constexpr, it can run inside the static_assert, so a bad list fails the build rather than
// the program.
constexpr bool SettingsFlagsInNumberOrder()
{
    // A repeated number fails as well as a gap: with two entries numbered 5, the second sits at
    // index 6 and does not match.
    for (size_t i = 0; i < kSettingsFlags.size(); ++i)
        if (kSettingsFlags[i].number != i)
            return false;
    // From here on a flag's constant can index the table directly: entry SettingsFlag::News is the
    // one numbered 29.
    return true;
}
// Dropping the last entry still passes, since 0 to 36 remain in order; only the count falls.
static_assert(SettingsFlagsInNumberOrder(), "the flag list skips or repeats a number");
