/*
 * Keeps the program's option values in memory and moves them to and from the registry. The
 * constructor sets the defaults, LoadOptions reads stored values over them, and SaveOptions writes
 * values back under the names LoadOptions reads. Lists share one layout: a count, then entries
 * numbered from 00. Setters go through the base class's Assign, while loading writes to the fields
 * directly, except for the search fields. The SMS templates depend on the current language, so
 * they are filled on first use and not by the constructor.
 */
#include "app/AppSettings.h"

#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "platform/base/wstring.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// These subkey names are shared by the load and save code. Changing one cuts the program off from
// the values already stored under the old name.
constexpr char16_t kFiltersKey[] = u"Filters";
constexpr char16_t kTemplatesKey[] = u"SMSTemplates";
constexpr char16_t kTodayKey[] = u"Today";
constexpr char16_t kT9SearchKey[] = u"T9Search";
constexpr char16_t kContactsSearchKey[] = u"ContactsSearch";
constexpr char16_t kRemindersKey[] = u"MissedCallsReminders";

// The slots that ResetDefaults sets back to their default fonts; it sets no slot outside this
// list. The order has no effect here, unlike in kLabelledFonts, where the position picks the
// label.
constexpr std::array kResetFonts = {FontSlot::ContactLine,
                                    FontSlot::CallStrip,
                                    FontSlot::HeaderBar,
                                    FontSlot::ListSmall,
                                    FontSlot::SectionHeader,
                                    FontSlot::ListDetail,
                                    FontSlot::ListDetail + 1,
                                    FontSlot::DialNumberFirst,
                                    FontSlot::DialNumberFirst + 1,
                                    FontSlot::DialNumberFirst + 2,
                                    FontSlot::DialHint,
                                    FontSlot::DialMatchCount,
                                    FontSlot::Menus,
                                    FontSlot::Menus + 1,
                                    FontSlot::Menus + 2,
                                    FontSlot::IndexLetter,
                                    FontSlot::IndexLetter + 1,
                                    FontSlot::IndexOverlay,
                                    FontSlot::Buttons,
                                    FontSlot::CallScreenFirst,
                                    FontSlot::CallScreenFirst + 1,
                                    FontSlot::CallScreenFirst + 2,
                                    FontSlot::CallScreenFirst + 3,
                                    FontSlot::CallScreenFirst + 4,
                                    FontSlot::Notes,
                                    FontSlot::TodayFirst,
                                    FontSlot::TodayFirst + 1,
                                    FontSlot::CallButtons,
                                    FontSlot::ClockLarge,
                                    FontSlot::ClockSmall};
// The settings screens name the font slots in this order, by consecutive
// strings.
constexpr std::array kLabelledFonts = {FontSlot::ContactLine,
                                       FontSlot::CallStrip,
                                       FontSlot::HeaderBar,
                                       FontSlot::SectionHeader,
                                       FontSlot::ListDetail,
                                       FontSlot::ListDetail + 1,
                                       FontSlot::ListSmall,
                                       FontSlot::DialNumberFirst,
                                       FontSlot::DialNumberFirst + 1,
                                       FontSlot::DialNumberFirst + 2,
                                       FontSlot::DialHint,
                                       FontSlot::DialMatchCount,
                                       FontSlot::Menus,
                                       FontSlot::Menus + 1,
                                       FontSlot::IndexLetter,
                                       FontSlot::IndexLetter + 1,
                                       FontSlot::IndexOverlay,
                                       FontSlot::Buttons,
                                       FontSlot::CallScreenFirst,
                                       FontSlot::CallScreenFirst + 1,
                                       FontSlot::CallScreenFirst + 2,
                                       FontSlot::CallScreenFirst + 3,
                                       FontSlot::CallScreenFirst + 4,
                                       FontSlot::Notes,
                                       FontSlot::TodayFirst,
                                       FontSlot::TodayFirst + 1,
                                       FontSlot::Menus + 2,
                                       FontSlot::CallButtons,
                                       FontSlot::ClockLarge,
                                       FontSlot::ClockSmall};
// Pairs each format number with the string that names it. Row order is the order ListFileAsFormats
// returns. The string offset is not the row number: format 1 comes first but uses offset 8, and
// 1024 comes second with offset 0.
constexpr std::array<std::pair<DWORD, int>, 9> kFileAsFormats = {{
    {1, StringId::FileAsFirst + 8},
    {1024, StringId::FileAsFirst},
    {1026, StringId::FileAsFirst + 1},
    {32768, StringId::FileAsFirst + 2},
    {32770, StringId::FileAsFirst + 3},
    {8388612, StringId::FileAsFirst + 4},
    {8388608, StringId::FileAsFirst + 5},
    {8388610, StringId::FileAsFirst + 6},
    {8388616, StringId::FileAsFirst + 7},
}};

// Both searches get the same seven ids in the same order and differ only in which are enabled.
// Contacts search starts with all of them on. T9 search starts with the first three, ids 1, 4 and
// 2: for id 8, i is 3, so the test i < 3 fails and the field is off.
std::vector<SearchField> DefaultSearchFields(bool t9)
{
    std::vector<SearchField> fields;
    const DWORD ids[] = {1, 4, 2, 8, 16, 32, 64};
    for (size_t i = 0; i < std::size(ids); ++i)
        fields.push_back({ids[i], !t9 || i < 3});
    return fields;
}

// Points are turned into pixels later, in GetDefaultFont. Rows that give only weight and points
// get ClearType from the default below.
struct FontSize {
    LONG weight;
    int points;
    BYTE quality = CLEARTYPE_QUALITY;
};

// Sizes by screen class: square screens (both sides 320) and large ones (the
// shorter side above 320) take smaller points than the rest.
FontSize DefaultFontSize(size_t id, bool square, bool large)
{
    // Shared by the first menu font and the default case: 10 points on square or large screens, 11
    // on the rest.
    const int squareOrLarge10 = square || large ? 10 : 11;
    switch (id) {
    case FontSlot::ContactLine:
        return {FW_BOLD, square ? 10 : large ? 11 : 12};
    case FontSlot::SectionHeader:
    case FontSlot::Menus + 2:
        return {FW_BOLD, square ? 9 : 10};
    case FontSlot::ListDetail:
    case FontSlot::CallScreenFirst + 3:
        return {FW_BOLD, square ? 11 : large ? 12 : 13};
    case FontSlot::ListSmall:
        return {FW_BOLD, square ? 8 : large ? 9 : 10};
    case FontSlot::DialNumberFirst:
        return {FW_NORMAL, 26};
    case FontSlot::DialNumberFirst + 1:
        return {FW_NORMAL, 22};
    case FontSlot::DialNumberFirst + 2:
        return {FW_NORMAL, 18};
    case FontSlot::DialHint:
    case FontSlot::Menus + 1:
        return {FW_NORMAL, 10};
    case FontSlot::DialMatchCount:
        return {FW_BOLD, 12};
    case FontSlot::IndexLetter:
    case FontSlot::Notes:
    case FontSlot::CallButtons:
        return {FW_NORMAL, 9};
    case FontSlot::IndexLetter + 1:
        return {FW_BOLD, 9};
    case FontSlot::IndexOverlay:
        return {FW_BOLD, square ? 48 : 56};
    case FontSlot::Buttons:
        return {FW_BOLD, square ? 20 : 25};
    case FontSlot::CallScreenFirst:
        return {FW_NORMAL, square ? 16 : 23};
    case FontSlot::CallScreenFirst + 1:
        return {FW_NORMAL, square ? 14 : 18};
    case FontSlot::Menus:
        return {FW_BOLD, squareOrLarge10};
    case FontSlot::TodayFirst:
    case FontSlot::TodayFirst + 1:
        // These two slots alone choose their quality by screen: ClearType on large screens, the
        // system's default quality on the others.
        return {FW_NORMAL, 9, large ? CLEARTYPE_QUALITY : DEFAULT_QUALITY};
    case FontSlot::ClockLarge:
        return {FW_SEMIBOLD, 22};
    case FontSlot::ClockSmall:
        return {FW_SEMIBOLD, 18};
    // Catches every slot without a case of its own, such as CallStrip, HeaderBar and ListDetail +
    // 1, and also ids that name no slot.
    default:
        return {FW_NORMAL, squareOrLarge10};
    }
}

// A damaged count must not make a list of billions of entries.
constexpr DWORD kMaxListEntries = 1000;

// The count starts at 0, so a read that stores nothing gives an empty list. Callers size their
// vectors with the result: a stored 12 stays 12, and 4000000000 becomes 1000.
DWORD ReadCount(HKEY key, const char16_t* name)
{
    DWORD count = 0;
    ReadRegBinary(key, name, &count, sizeof count);
    return std::min(count, kMaxListEntries);
}

// Options read with this are written by WriteBinaryNumber, and those read with ReadRegDword are
// written by WriteDword. Keep the two sides paired when adding an option or changing its type.
void ReadNumber(HKEY key, const char16_t* name, DWORD& value)
{
    ReadRegBinary(key, name, &value, sizeof value);
}

// Only values 0 to 4 mean something; anything else opens the dial pad.
DWORD ValidCallButtonApp(DWORD value)
{
    // DWORD is unsigned, so one comparison covers the whole range: 4 stays 4, while 5 or
    // 4294967295 becomes 3.
    return value <= kCallButtonNoPage ? value : 3;
}

} // namespace

// Only the lists and the base class are set up here; the plain values take their defaults from the
// initialisers in the class. The SMS templates stay empty until they are loaded or first asked
// for.
AppSettings::AppSettings()
    : SettingsStore(kSettingsFontSlots, kSettingsFlagCount), numberMasks_{u"+1 xxx xxx xxx",
                                                                          u"+3x xxx xxx xxx",
                                                                          u"+4x xxx xxx xxx",
                                                                          u"+7 (xxx) xxx-xxxx"},
      todayElements_{1, 2, 3, 4, 5, 6, 7, 8}, t9SearchFields_(DefaultSearchFields(true)),
      contactsSearchFields_(DefaultSearchFields(false))
{
}

namespace {

// Made again in place by a reset, so references to it stay good.
std::optional<AppSettings>& SettingsSlot()
{
    // A static inside a function is built on the first call, so it is ready even if another static
    // initialiser asks for it early. The in_place tag fills the optional at once, which lets
    // Instance dereference it without a check.
    static std::optional<AppSettings> settings{std::in_place};
    return settings;
}

// emplace destroys the current object and constructs a new one with the default values in the same
// storage. Pointers to elements of its old lists do not survive this.
platform::ProcessState::Holder g_settingsReset([] { SettingsSlot().emplace(); });

} // namespace

AppSettings& AppSettings::Instance()
{
    return *SettingsSlot();
}

bool AppSettings::GetDefaultFlag(size_t id) const
{
    // The range test comes first, so an id past the table gives false instead of reading beyond
    // it. A flag marked Kept also gives false. The lookup here is by position, while ResetDefaults
    // uses the row's own number, so the two agree only if rows stand in number order.
    return id < kSettingsFlags.size() && kSettingsFlags[id].initial == FlagDefault::On;
}

LOGFONTW AppSettings::GetDefaultFont(size_t id) const
{
    const FontSize size = DefaultFontSize(id, IsSquareScreen(), IsHighResolution());
    LOGFONTW font{};
    // A point is 1/72 inch, and fractions are dropped: 11 points at 96 pixels per inch is 14.67,
    // stored as 14. A positive height asks GDI for a cell height, not a character height.
    font.lfHeight = size.points * ScreenPixelsPerInch() / 72;
    font.lfWeight = size.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = size.quality;
    const std::u16string_view face = u"Tahoma";
    // The view has no terminator to copy. The name still ends in a null because font{} zeroed the
    // whole structure, and the six letters fit well within the 32 places.
    std::ranges::copy(face, font.lfFaceName);
    return font;
}

std::u16string AppSettings::GetFontLabel(size_t id) const
{
    // The position in kLabelledFonts is the offset from the first label string: SectionHeader
    // stands at position 3, so it gets FontLabelFirst + 3. A slot that is not listed gets an empty
    // label.
    const auto font = std::ranges::find(kLabelledFonts, int(id));
    if (font != kLabelledFonts.end())
        return GetLanguageString(StringId::FontLabelFirst + int(font - kLabelledFonts.begin()));
    return {};
}

void AppSettings::SetNumberMasks(const std::vector<std::u16string>& masks)
{
    // The flag goes up only when Assign returns true, and it stays up until the next SaveOptions.
    if (Assign(numberMasks_, masks))
        numberMasksChanged_ = true;
}

void AppSettings::SetCallButtonApp(DWORD value)
{
    // The value is checked before it is stored, as LoadOptions does after reading, so both ways in
    // leave a number from 0 to 4.
    Assign(callButtonApp_, ValidCallButtonApp(value));
}

const std::vector<std::u16string>& AppSettings::GetSmsTemplates()
{
    if (!smsTemplatesLoaded_) {
        // SaveOptions writes the templates only while this flag is set, so it must be up before
        // Save is called below. It also keeps later calls from filling and saving the list again.
        smsTemplatesLoaded_ = true;
        ResetSmsTemplates();
        Save();
    }
    return smsTemplates_;
}

void AppSettings::ResetSmsTemplates()
{
    // Builds the four texts in a separate list and then replaces the old templates in one step.
    // The texts are plain copies in the language current at this call, so a later language change
    // does not translate them.
    std::vector<std::u16string> templates;
    for (int i = 0; i < 4; ++i)
        templates.push_back(GetLanguageString(StringId::SmsTemplateFirst + i));
    Assign(smsTemplates_, templates);
}

void AppSettings::ListFileAsFormats(std::vector<DWORD>& formats)
{
    // Clears what the caller passed in, so the result is exactly the table's numbers: 1, 1024,
    // 1026 and so on.
    formats.clear();
    for (const auto& [id, name] : kFileAsFormats)
        formats.push_back(id);
}

std::u16string AppSettings::GetFileAsFormatName(DWORD id)
{
    // Searches the table by number, because the numbers are too sparse to index with: 8388612
    // finds FileAsFirst + 4. An unknown number falls through to an empty string.
    for (const auto& [format, name] : kFileAsFormats) {
        if (format == id)
            return GetLanguageString(name);
    }
    return {};
}

void AppSettings::ResetDefaults()
{
    // Flags marked Kept are skipped and hold their current value through a reset. Theme, timers,
    // lists and the other plain options are not touched by this method either.
    for (const SettingsFlagEntry& flag : kSettingsFlags)
        if (flag.initial != FlagDefault::Kept)
            SetFlag(flag.number, flag.initial == FlagDefault::On);
    // Default sizes are worked out again for the current screen, so the result can differ from an
    // earlier reset on another screen shape.
    for (int id : kResetFonts)
        SetFont(size_t(id), GetDefaultFont(size_t(id)));
}

void AppSettings::LoadOptions(HKEY options)
{
    // The caller owns the options key: it is used here and by the helpers but not closed. The
    // helpers close only the subkeys they open.
    ReadRegString(options, u"Theme", theme_);
    ReadRegString(options, u"PathDialogImages", pathDialogImages_);
    ReadRegString(options, u"PathDialogAudio", pathDialogAudio_);
    ReadNumber(options, u"Volume", volume_);
    ReadNumber(options, u"Unlock", unlock_);
    ReadNumber(options, u"Contacts filter", contactsFilter_);
    ReadNumber(options, u"ScreenOff", screenOff_);
    ReadNumber(options, u"CoverStyle", coverStyle_);

    LoadLists(options);

    ReadRegDword(options, u"USSDSpecSymbolCounter", ussdSpecSymbolCounter_);
    ReadRegDword(options, u"MissedTurnOffDelay", missedTurnOffDelay_);
    ReadRegDword(options, u"AutohideTimer", autohideTimer_);
    ReadRegDword(options, u"AutolockTimerShort", autolockTimerShort_);
    ReadRegDword(options, u"AutolockTimerLong", autolockTimerLong_);
    ReadNumber(options, u"CallButtonApp", callButtonApp_);
    // ReadNumber puts the stored number straight into the field, without SetCallButtonApp's check,
    // so the check is made here: a stored 9 becomes 3.
    callButtonApp_ = ValidCallButtonApp(callButtonApp_);
    ReadNumber(options, u"AvatarScaling", avatarScaling_);
    ReadRegString(options, u"AreaCode", areaCode_);
    // This field is a signed LONG, which ReadNumber's DWORD reference can't bind to, so its bytes
    // are read directly. Its default of -1 needs the sign.
    ReadRegBinary(options, u"SavedStateScreenOff", &savedStateScreenOff_, sizeof savedStateScreenOff_);
    ReadRegString(options, u"SMSClientApp", smsClientApp_);
    ReadRegString(options, u"SMSClientParam", smsClientParam_);
    ReadRegString(options, u"EmailClientApp", emailClientApp_);
    ReadRegString(options, u"EmailClientParam", emailClientParam_);
    ReadRegString(options, u"SMSFix", smsFix_);
    ReadRegDword(options, u"SMSFixPhoneCounter", smsFixPhoneCounter_);
    ReadRegDword(options, u"CallIDMatch", callIdMatch_);
    ReadRegDword(options, u"FileAsAllContacts", fileAsAllContacts_);

    LoadTodayElements(options);
    LoadSearchFields(options, kT9SearchKey, true);
    LoadSearchFields(options, kContactsSearchKey, false);
    LoadReminders(options);
}

void AppSettings::LoadLists(HKEY options)
{
    HKEY filters = 0;
    if (OpenRegKey(options, kFiltersKey, filters, true)) {
        // Drops the constructor's masks before reading, so none of them shows through among the
        // stored ones. A count of 0 leaves no masks at all.
        numberMasks_.assign(ReadCount(filters, u"Count"), {});
        // Numbers are padded to two digits but not cut to them: entry 0 is Filter.00, entry 12 is
        // Filter.12 and entry 100 is Filter.100.
        for (size_t i = 0; i < numberMasks_.size(); ++i)
            ReadRegString(filters, FormatString(u"Filter.%02d", i), numberMasks_[i]);
        CloseRegKey(filters);
    }

    HKEY templates = 0;
    if (OpenRegKey(options, kTemplatesKey, templates, false)) {
        // With a count of 0 the flag stays as it was, so if no templates were loaded before,
        // GetSmsTemplates fills in the defaults on first use.
        if (const DWORD count = ReadCount(templates, u"Count")) {
            smsTemplatesLoaded_ = true;
            smsTemplates_.resize(count);
            for (size_t i = 0; i < smsTemplates_.size(); ++i)
                ReadRegString(templates, FormatString(u"SMS.%02d", i), smsTemplates_[i]);
        }
        CloseRegKey(templates);
    }
}

void AppSettings::LoadTodayElements(HKEY options)
{
    HKEY today = 0;
    // Without the subkey, the line counts and the element list keep the values they had.
    if (!OpenRegKey(options, kTodayKey, today, false))
        return;
    ReadRegDword(today, u"FavoritesLines", favoritesLines_);
    ReadRegDword(today, u"CallsLines", callsLines_);
    if (const DWORD count = ReadCount(today, u"CountElements")) {
        // Using assign instead of resize sets every entry to 0 first. With a count of 3, the
        // defaults 1, 2, 3 are wiped, so an element that isn't read can't pass for a stored one.
        todayElements_.assign(count, 0);
        for (size_t i = 0; i < todayElements_.size(); ++i)
            ReadRegDword(today, FormatString(u"Element.%02d", i), todayElements_[i]);
    }
    CloseRegKey(today);
}

// The subkey says where to read and t9 says which list to fill. Callers must pass a matching pair:
// kT9SearchKey with true, kContactsSearchKey with false.
void AppSettings::LoadSearchFields(HKEY options, const char16_t* subkey, bool t9)
{
    HKEY key = 0;
    if (!OpenRegKey(options, subkey, key, false))
        return;
    if (const DWORD count = ReadCount(key, u"Count")) {
        // Reads into a separate list whose entries start as id 0 and disabled, then hands the
        // complete list to the setter. A count of 0 skips all this and keeps the current fields.
        std::vector<SearchField> fields(count);
        for (size_t i = 0; i < fields.size(); ++i) {
            // Each field takes two values with the same number: Field.00 holds the id and
            // Field.value.00 whether it is enabled.
            ReadRegDword(key, FormatString(u"Field.%02d", i), fields[i].id);
            ReadRegBool(key, FormatString(u"Field.value.%02d", i), fields[i].enabled);
        }
        if (t9)
            SetT9SearchFields(fields);
        else
            SetContactsSearchFields(fields);
    }
    CloseRegKey(key);
}

void AppSettings::LoadReminders(HKEY options)
{
    HKEY reminders = 0;
    // Returning before any read leaves the ring names and the index values as they were.
    if (!OpenRegKey(options, kRemindersKey, reminders, false))
        return;
    ReadRegString(reminders, u"RingMissedCalls", ringMissedCalls_);
    ReadRegString(reminders, u"RingUnreadMessage", ringUnreadMessage_);
    ReadNumber(reminders, u"IndexFullTime", indexFullTime_);
    ReadNumber(reminders, u"IndexInterval", indexInterval_);
    ReadNumber(reminders, u"IndexVolume", indexVolume_);
    CloseRegKey(reminders);
}

void AppSettings::SaveOptions(SettingsWriter& writer)
{
    // The flag tells of changes since the last save, so code that reacts to new masks has to ask
    // numberMasksChanged before saving.
    numberMasksChanged_ = false;
    // An empty subkey goes with values that LoadOptions reads from the options key itself; the
    // named subkeys are those the load helpers open.
    writer.WriteDword({}, u"MissedTurnOffDelay", missedTurnOffDelay_);
    writer.WriteDword({}, u"AutohideTimer", autohideTimer_);
    writer.WriteDword({}, u"AutolockTimerShort", autolockTimerShort_);
    writer.WriteDword({}, u"AutolockTimerLong", autolockTimerLong_);
    writer.WriteString({}, u"Theme", theme_);
    writer.WriteString({}, u"PathDialogImages", pathDialogImages_);
    writer.WriteString({}, u"PathDialogAudio", pathDialogAudio_);
    writer.WriteBinaryNumber({}, u"Volume", volume_);
    writer.WriteBinaryNumber({}, u"ScreenOff", screenOff_);
    writer.WriteBinaryNumber({}, u"Unlock", unlock_);
    writer.WriteBinaryNumber({}, u"Contacts filter", contactsFilter_);
    writer.WriteString({}, u"SMSFix", smsFix_);
    writer.WriteDword({}, u"SMSFixPhoneCounter", smsFixPhoneCounter_);
    writer.WriteDword({}, u"USSDSpecSymbolCounter", ussdSpecSymbolCounter_);
    writer.WriteDword({}, u"CallIDMatch", callIdMatch_);
    writer.WriteDword({}, u"FileAsAllContacts", fileAsAllContacts_);
    writer.WriteBinaryNumber({}, u"CoverStyle", coverStyle_);

    // The count bounds the next load. After a list shrinks from six masks to four, an old
    // Filter.04 or Filter.05 still in the key would not be read.
    writer.WriteBinaryNumber(kFiltersKey, u"Count", DWORD(numberMasks_.size()));
    for (size_t i = 0; i < numberMasks_.size(); ++i)
        writer.WriteString(kFiltersKey, FormatString(u"Filter.%02d", i), numberMasks_[i]);
    // Until the templates have been loaded or filled in, the list in memory is empty, and writing
    // it would put a count of 0 over what the key holds.
    if (smsTemplatesLoaded_) {
        writer.WriteBinaryNumber(kTemplatesKey, u"Count", DWORD(smsTemplates_.size()));
        for (size_t i = 0; i < smsTemplates_.size(); ++i)
            writer.WriteString(kTemplatesKey, FormatString(u"SMS.%02d", i), smsTemplates_[i]);
    }

    writer.WriteBinaryNumber({}, u"CallButtonApp", callButtonApp_);
    writer.WriteBinaryNumber({}, u"AvatarScaling", avatarScaling_);
    writer.WriteString({}, u"AreaCode", areaCode_);
    // The cast keeps the bits: -1 is written as 4294967295 and becomes -1 again when LoadOptions
    // reads the four bytes into the LONG.
    writer.WriteBinaryNumber({}, u"SavedStateScreenOff", DWORD(savedStateScreenOff_));

    writer.WriteDword(kTodayKey, u"FavoritesLines", favoritesLines_);
    writer.WriteDword(kTodayKey, u"CallsLines", callsLines_);
    writer.WriteBinaryNumber(kTodayKey, u"CountElements", DWORD(todayElements_.size()));
    for (size_t i = 0; i < todayElements_.size(); ++i)
        writer.WriteDword(kTodayKey, FormatString(u"Element.%02d", i), todayElements_[i]);

    // One loop writes both searches, so their layouts can't drift apart from each other or from
    // LoadSearchFields, which reads both. The pairs hold pointers so that the lists are not
    // copied.
    for (const auto& [subkey, fields] :
         {std::pair{kT9SearchKey, &t9SearchFields_}, std::pair{kContactsSearchKey, &contactsSearchFields_}}) {
        writer.WriteBinaryNumber(subkey, u"Count", DWORD(fields->size()));
        for (size_t i = 0; i < fields->size(); ++i) {
            writer.WriteDword(subkey, FormatString(u"Field.%02d", i), (*fields)[i].id);
            // Written as a number, 1 or 0, and turned back into a bool by ReadRegBool.
            writer.WriteDword(subkey, FormatString(u"Field.value.%02d", i), (*fields)[i].enabled ? 1 : 0);
        }
    }

    // Ring names go out as strings and the index values as binary numbers, matching the readers in
    // LoadReminders.
    writer.WriteString(kRemindersKey, u"RingMissedCalls", ringMissedCalls_);
    writer.WriteString(kRemindersKey, u"RingUnreadMessage", ringUnreadMessage_);
    writer.WriteBinaryNumber(kRemindersKey, u"IndexFullTime", indexFullTime_);
    writer.WriteBinaryNumber(kRemindersKey, u"IndexInterval", indexInterval_);
    writer.WriteBinaryNumber(kRemindersKey, u"IndexVolume", indexVolume_);
}
