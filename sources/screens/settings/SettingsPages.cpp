/*
 * Builds the tree of settings rows from the current settings. Build makes the root and hangs the
 * pages below it, each made by its own method and handed up by unique_ptr. On the way AddFlag and
 * AddChoice record which row belongs to which flag or setter, while rows whose value needs other
 * handling are kept in pointer members. Those pointers and records do not own the rows, so they
 * are good only while the tree returned by Build lives. Forget drops them, and Build calls it
 * first.
 */
#include "screens/settings/SettingsPages.h"

#include "app/AppFolders.h"
#include "app/DateTime.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/PathHelpers.h"
#include "app/Resources.h"
#include "phone/ShellIntegration.h"
#include "platform/base/wstring.h"
#include "platform/files/files.h"
#include "screens/contacts/ContactSearchFields.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/MakeMaskExample.h"
#include "screens/settings/OptionChoice.h"
#include "screens/settings/OrderedListOptionItem.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/SettingsPageItem.h"
#include "screens/settings/SettingsPagesTables.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"

#include <algorithm>
#include <map>

namespace {

std::u16string Text(int id)
{
    return GetLanguageString(id);
}

// A run of language strings.
std::vector<int> Entries(int first, int count)
{
    // The position in the result is what a choice row works with: first 200 and count 4 give 200
    // to 203, so value 2 selects string 202. The language strings must therefore be consecutive
    // and in the order of the stored values.
    std::vector<int> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(first + i);
    return entries;
}

// The page starts without a parent and is owned by the caller until it is passed to AddChild. The
// action defaults to that of an ordinary page; pages with a screen of their own pass another code.
std::unique_ptr<ActionOptionItem> Page(int32_t id, int name, std::u16string_view valueText, int icon,
                                       uint32_t action = ActionCode::Page)
{
    return std::make_unique<ActionOptionItem>(id, nullptr, Text(name), valueText, icon, action);
}

// A choice's entries carry no id because a choice is known by its index, not by an id of the
// entry.
std::unique_ptr<OptionItem> Entry(std::u16string_view name, std::u16string_view valueText = {},
                                  int32_t icon = kNoOptionIcon)
{
    return std::make_unique<OptionItem>(kNoOptionId, nullptr, name, valueText, icon);
}

// The stored search fields that the table knows, as switches in their stored
// order; a field id the table does not know has no row and is dropped.
std::unique_ptr<OrderedListOptionItem> SearchFieldList(int32_t id, int name, uint32_t displayMode,
                                                       const std::vector<SearchField>& stored,
                                                       int32_t SearchFieldRow::*rowId)
{
    std::vector<std::unique_ptr<OptionItem>> entries;
    for (const SearchField& field : stored) {
        // The row comes from the table, but its place and its on state come from the stored field,
        // so the list opens in the order last stored.
        const SearchFieldRow* row = FindSearchFieldRow(field.id);
        if (row == nullptr)
            continue;
        // One table serves both search lists. rowId is a pointer to the member that holds the id
        // for the list being built, so the same field gets a keypad id in one list and a contacts
        // id in the other.
        auto entry = std::make_unique<CheckOptionItem>(row->*rowId, nullptr, Text(row->name), u"",
                                                       field.enabled, nullptr);
        entry->SetIcon(row->icon);
        entries.push_back(std::move(entry));
    }
    return std::make_unique<OrderedListOptionItem>(id, nullptr, Text(name), u"", std::move(entries),
                                                   displayMode);
}

// The date of the skin file, as the skin row's second line shows it.
std::u16string SkinFileDate(const std::u16string& folder, const std::u16string& name)
{
    const std::u16string path = FormatString(u"%s\\%s.%s", folder, name, kSkinFileExtension);
    // The time starts at zero and is passed on that way when the file is not found; there is no
    // separate error result.
    FILETIME written{};
    WIN32_FIND_DATAW found{};
    // The find data already holds the write time, so the file itself is not opened. The find
    // handle must be closed once the time is copied.
    if (const HANDLE find = FindFirstFileW(path.c_str(), &found); find != INVALID_HANDLE_VALUE) {
        written = found.ftLastWriteTime;
        FindClose(find);
    }
    // File times are kept in UTC, so the formatter is told the base of the value it gets.
    return FormatLocalDate(written, DateStyle::Long, TimeBase::Utc);
}

} // namespace

// Adds a switch for one settings flag and returns it, so that the caller can make it the master of
// later rows or change its enabled state. The page owns the row.
CheckOptionItem* SettingsPages::AddFlag(OptionItem& page, int32_t id, int name, size_t flag,
                                        OptionItem* master, Sense sense)
{
    const bool inverted = sense == Sense::Inverted;
    // Comparing with inverted flips the flag only for the inverted sense: a set flag gives an on
    // row normally and an off row when inverted, and a clear flag the reverse.
    const bool on = AppSettings::Instance().GetFlag(flag) != inverted;
    auto* row = page.AddChild(std::make_unique<CheckOptionItem>(id, nullptr, Text(name), u"", on, master));
    // The sense is recorded along with the row, because the row's state alone does not tell which
    // flag value it stands for.
    flags_.push_back({row, flag, inverted});
    return row;
}

// Adds a choice whose selected index is the stored value itself, so the entries must be listed in
// the order of the stored numbers. The master, when given, must be a CheckOptionItem: the cast
// below does not check it. The setter is recorded as a member pointer, which lets choices for
// different settings share one list.
ChoiceOptionItem* SettingsPages::AddChoice(OptionItem& page, int32_t id, int name,
                                           const std::vector<int>& entries, DWORD value,
                                           void (AppSettings::*set)(DWORD), OptionItem* master)
{
    std::vector<std::unique_ptr<OptionItem>> choices;
    for (int entry : entries)
        choices.push_back(Entry(Text(entry)));
    // A stored value beyond the entries selects none, and stays as it is
    // unless the user picks one. A choice under a master switch carries the
    // switch's state as its own.
    const bool switchOn = master && static_cast<const CheckOptionItem*>(master)->on();
    // The row's state is taken from the master as it is now, so the master has to be built, with
    // its value, before the choices under it.
    auto* row = page.AddChild(std::make_unique<ChoiceOptionItem>(id, nullptr, Text(name), kNoOptionIcon,
                                                                 std::move(choices), value, switchOn, master,
                                                                 ChoiceDisplay::Plain));
    choices_.push_back({row, set});
    return row;
}

std::unique_ptr<OptionItem> SettingsPages::BuildSystemPage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kSystemPageId, StringId::SystemPageName, Text(StringId::SystemPageDetail),
                     SkinImageId::SystemPageIcon);
    AddChoice(*page, kCallButtonId, StringId::CallButtonOption, Entries(StringId::CallButtonTabFirst, 4),
              settings.GetCallButtonApp(), &AppSettings::SetCallButtonApp);
    // The row shows the opposite of the skin security state: on when the security is off, and off
    // when it is on. If the value can't be read, the row shows on but is disabled, so it can't be
    // switched.
    const bool securityExists = GetSkinSecurityValue();
    skinSecurity_ = page->AddChild(
        std::make_unique<CheckOptionItem>(kSkinSecurityId, nullptr, Text(StringId::SkinSecurityOption), u"",
                                          !(securityExists && IsSkinSecurityEnabled()), nullptr));
    skinSecurity_->SetEnabled(securityExists);
    // This state comes from whether the shortcut exists, not from a settings flag. The row is
    // therefore kept in a member instead of going through AddFlag; the Today item row below is
    // handled the same way.
    startupShortcut_ = page->AddChild(
        std::make_unique<CheckOptionItem>(kStartupShortcutId, nullptr, Text(StringId::StartupShortcutOption),
                                          u"", StartupShortcutExists(), nullptr));
    AddFlag(*page, kContactsRedirectId, StringId::ContactsRedirectOption, SettingsFlag::ContactsRedirect);
    AddFlag(*page, kOwnIncomingScreenId, StringId::OwnIncomingScreenOption,
            SettingsFlag::OwnIncomingCallScreen);
    todayItem_ = page->AddChild(std::make_unique<CheckOptionItem>(
        kTodayItemId, nullptr, Text(StringId::TodayItemOption), u"", IsTodayItemEnabled(), nullptr));
    AddFlag(*page, kNewsId, StringId::NewsOption, SettingsFlag::News);
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildRemindersPage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kRemindersPageId, StringId::RemindersPageName, Text(StringId::RemindersPageDetail),
                     kNoOptionIcon);
    CheckOptionItem* reminders =
        AddFlag(*page, kRemindersId, StringId::RemindersOption, SettingsFlag::Reminders);
    // The page's row tells whether the reminders are on.
    page->SetTextProvider(reminders);
    AddChoice(*page, kReminderIntervalId, StringId::ReminderIntervalOption,
              Entries(StringId::ReminderIntervalFirst, 5), settings.GetIndexInterval(),
              &AppSettings::SetIndexInterval);
    AddChoice(*page, kReminderSpanId, StringId::ReminderSpanOption, Entries(StringId::ReminderSpanFirst, 6),
              settings.GetIndexFullTime(), &AppSettings::SetIndexFullTime);
    AddChoice(*page, kReminderVolumeId, StringId::ReminderVolumeOption,
              Entries(StringId::ReminderVolumeFirst, 7), settings.GetIndexVolume(),
              &AppSettings::SetIndexVolume);
    AddFlag(*page, kReminderVibrationId, StringId::ReminderVibrationOption, SettingsFlag::ReminderVibration);
    // The sound rows hold paths, which fit neither the flag nor the choice records, so each is
    // kept in its own member.
    missedCallsSound_ = page->AddChild(std::make_unique<PathOptionItem>(
        kMissedCallsSoundId, nullptr, Text(StringId::MissedCallsSoundOption), settings.GetRingMissedCalls()));
    unreadSound_ = page->AddChild(std::make_unique<PathOptionItem>(
        kUnreadSoundId, nullptr, Text(StringId::UnreadSoundOption), settings.GetRingUnreadMessage()));
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildPhonePage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kPhonePageId, StringId::PhonePageName, Text(StringId::PhonePageDetail),
                     SkinImageId::PhonePageIcon);
    // The reminders page is nested here and not under the root, so it appears as a row of the
    // phone page.
    page->AddChild(BuildRemindersPage());
    keypadSearch_ = page->AddChild(SearchFieldList(kKeypadSearchId, StringId::KeypadSearchOption,
                                                   OrderedListDisplay::OnNamesInline,
                                                   settings.GetT9SearchFields(), &SearchFieldRow::keypadId));
    AddChoice(*page, kKeyFeedbackId, StringId::KeyFeedbackOption, Entries(StringId::KeyFeedbackFirst, 4),
              settings.GetVolume(), &AppSettings::SetVolume);
    // The number is edited as text, so it is formatted first. The last argument is a pattern for
    // showing it: the "%s" passed as a value survives the formatting, so a label "Digits" gives
    // "Digits: %s", with one place left for the value.
    callIdMatch_ = page->AddChild(std::make_unique<TextOptionItem>(
        kCallIdMatchId, nullptr, FormatString(u"%d", settings.GetCallIdMatch()),
        Text(StringId::CallIdMatchOption),
        FormatString(u"%s: %s", Text(StringId::CallIdMatchOption), u"%s")));
    areaCode_ = page->AddChild(std::make_unique<TextOptionItem>(
        kAreaCodeId, nullptr, settings.GetAreaCode(), Text(StringId::AreaCodeOption),
        FormatString(u"%s: %s", Text(StringId::AreaCodeOption), u"%s")));
    page->AddChild(std::make_unique<OptionChoice>(kCaptionId, nullptr, Text(StringId::IncomingCallsCaption)));
    // The string for none is not next to the picture strings, so it is put in front by hand. Value
    // 0 thus means none, and values 1 to 3 select the three strings of the run.
    std::vector<int> pictures{StringId::NoneText};
    for (int entry : Entries(StringId::CallerPictureFirst, 3))
        pictures.push_back(entry);
    AddChoice(*page, kCallerPictureId, StringId::CallerPictureOption, pictures, settings.GetAvatarScaling(),
              &AppSettings::SetAvatarScaling);
    AddFlag(*page, kAnswerRowId, StringId::AnswerRowOption, SettingsFlag::IncomingAnswerRow);
    AddFlag(*page, kMoreRowId, StringId::MoreRowOption, SettingsFlag::IncomingMoreRow);
    // The slider switch is kept because the design choice and the key lock flag below both depend
    // on it; it must be added before them.
    CheckOptionItem* slider =
        AddFlag(*page, kIncomingSliderId, StringId::IncomingSliderOption, SettingsFlag::IncomingSlider);
    AddChoice(*page, kSliderDesignId, StringId::SliderDesignOption, Entries(StringId::SliderDesignFirst, 3),
              settings.GetUnlock(), &AppSettings::SetUnlock, slider);
    // AddFlag passes the master on but does not look at its state, so the row's first enabled
    // state is set here from the slider.
    AddFlag(*page, kIncomingKeyLockId, StringId::IncomingKeyLockOption, SettingsFlag::IncomingKeyLock, slider)
        ->SetEnabled(slider->on());
    page->AddChild(std::make_unique<OptionChoice>(kCaptionId, nullptr, Text(StringId::DuringCallsCaption)));
    // These strings are not consecutive, so they are listed one by one. Their order fixes the
    // stored values: 0 leaves the display to the phone, 1 is yes and 2 is no.
    AddChoice(*page, kScreenOffId, StringId::ScreenOffOption,
              {StringId::PhoneSetsDisplay, StringId::DialogYes, StringId::DialogNo}, settings.GetScreenOff(),
              &AppSettings::SetScreenOff);
    AddFlag(*page, kTouchLockId, StringId::TouchLockOption, SettingsFlag::CallTouchLock);
    AddFlag(*page, kCallVibrationId, StringId::CallVibrationOption, SettingsFlag::CallVibration);
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildContactsPage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kContactsPageId, StringId::ContactsPageName, Text(StringId::ContactsPageDetail),
                     SkinImageId::ContactsPageIcon);
    contactsSearch_ = page->AddChild(
        SearchFieldList(kContactsSearchId, StringId::ContactsSearchOption, OrderedListDisplay::OnNames,
                        settings.GetContactsSearchFields(), &SearchFieldRow::contactsId));
    // The labels are one run of strings, but the rows appear in a different order. Each offset
    // picks the label that belongs to its flag, so moving a row means moving its offset with it.
    constexpr int first = StringId::ContactsFlagOptionFirst;
    AddFlag(*page, kDoubleTapId, first + 7, SettingsFlag::DoubleTapActs);
    AddFlag(*page, kSimContactsId, first, SettingsFlag::SimContacts);
    AddFlag(*page, kLetterHeadersId, first + 6, SettingsFlag::LetterHeaders);
    AddFlag(*page, kIndexBarId, first + 5, SettingsFlag::IndexBar);
    AddFlag(*page, kLetterWhileScrollingId, first + 4, SettingsFlag::IndexLetterWhileScrolling);
    page->AddChild(std::make_unique<OptionChoice>(kCaptionId, nullptr, Text(StringId::FavouritesCaption)));

    std::vector<std::unique_ptr<OptionItem>> covers;
    // The first style has no icon, so it is added apart. In the loop the icon index runs one
    // behind the style index: style 1 takes the first cover icon and style 3 the third.
    covers.push_back(Entry(Text(StringId::CoverStyleFirst)));
    for (int i = 1; i < 4; ++i)
        covers.push_back(
            Entry(Text(StringId::CoverStyleFirst + i), u"", SkinImageId::CoverIconFirst + i - 1));
    auto* cover = page->AddChild(std::make_unique<ChoiceOptionItem>(
        kCoverStyleId, nullptr, Text(StringId::CoverStyleOption), kNoOptionIcon, std::move(covers),
        settings.GetCoverStyle(), false, nullptr, ChoiceDisplay::Plain));
    // The entries carry icons, which AddChoice can't give them, so the row is built by hand and
    // must be recorded here as AddChoice would do.
    choices_.push_back({cover, &AppSettings::SetCoverStyle});

    // The stored value is a format code, not an index. The names are added in the order of the
    // codes, so an index in the row is also an index in formats.
    std::vector<DWORD> formats;
    AppSettings::ListFileAsFormats(formats);
    std::vector<std::unique_ptr<OptionItem>> names;
    for (DWORD format : formats)
        names.push_back(Entry(AppSettings::GetFileAsFormatName(format)));
    // The code is turned into its position: with codes 4, 7 and 9 and 7 stored, entry 1 is
    // selected. A code that is not listed selects entry 0. Because index and stored value differ,
    // the row is kept in fileAs_ and not recorded with a plain setter.
    const auto current = std::ranges::find(formats, settings.GetFileAsAllContacts());
    fileAs_ = page->AddChild(std::make_unique<ChoiceOptionItem>(
        kFileAsId, nullptr, Text(StringId::FileAsOption), kNoOptionIcon, std::move(names),
        current == formats.end() ? 0 : uint32_t(current - formats.begin()), false, nullptr,
        ChoiceDisplay::Plain));

    AddFlag(*page, kPictureFillId, first + 8, SettingsFlag::PictureFill);
    AddFlag(*page, kShowPicturesId, first + 1, SettingsFlag::ShowPictures);
    AddFlag(*page, kShowNumberId, first + 2, SettingsFlag::ShowContactNumber);
    AddFlag(*page, kShowCompanyId, first + 3, SettingsFlag::ShowCompany);
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildNumberMasksPage()
{
    auto page = Page(kNumberMasksPageId, StringId::NumberMasksPageName, Text(StringId::NumberMasksPageDetail),
                     SkinImageId::NumberMasksPageIcon, ActionCode::DisplayMasks);
    // The masks are stored only as the list's value, so they need no ids of
    // their own (which would meet the rows' ids).
    for (const std::u16string& mask : AppSettings::Instance().GetNumberMasks())
        page->AddChild(
            std::make_unique<ListEntryOptionItem>(kNoOptionId, nullptr, mask, MakeMaskExample(mask)));
    // Taken before the page is handed over. Moving the unique_ptr to the caller and then into the
    // root does not move the page itself, so the pointer stays good.
    numberMasks_ = page.get();
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildMessagesPage()
{
    auto page = Page(kMessagesPageId, StringId::MessagesPageName, Text(StringId::MessagesPageDetail),
                     SkinImageId::TemplatesIconFirst);
    // The templates get a page of their own inside this one. The pointer that AddChild returns is
    // used both to fill it and to find the templates later.
    templates_ =
        page->AddChild(Page(kTemplatesPageId, StringId::TemplatesPageName,
                            Text(StringId::TemplatesPageDetail), kNoOptionIcon, ActionCode::TextTemplates));
    // The text is the row's value and the pattern is a bare "%s", so no label is put before it. As
    // with the masks, the entries have no id.
    for (const std::u16string& text : AppSettings::Instance().GetSmsTemplates())
        templates_->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, text, u"", u"%s"));
    AddFlag(*page, kSmsInterfaceId, StringId::SmsInterfaceOption, SettingsFlag::SmsInterfaceFirst);
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildTodayPage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kTodayPageId, StringId::TodayPageName, Text(StringId::TodayPageDetail),
                     SkinImageId::TodayPageIcon);
    std::vector<std::unique_ptr<OptionItem>> elements;
    // The stored list gives the order and the table gives id, name and icon. A kind that the table
    // does not know gets no row.
    for (DWORD kind : settings.GetTodayElements()) {
        if (const TodayElementRow* row = FindTodayElementRow(kind))
            elements.push_back(
                std::make_unique<OptionItem>(row->id, nullptr, Text(row->name), u"", row->icon));
    }
    todayElements_ = page->AddChild(std::make_unique<OrderedListOptionItem>(
        kTodayElementsId, nullptr, Text(StringId::TodayElementsOption), Text(StringId::TodayElementsDetail),
        std::move(elements), OrderedListDisplay::Movable));

    std::vector<std::unique_ptr<OptionItem>> lines;
    // Entry 0 stands for one line, so index and stored number differ by one: 3 stored lines select
    // index 2.
    for (size_t count = 1; count <= kTodayLinesChoices; ++count)
        lines.push_back(Entry(FormatString(u"%d", count)));
    // "FavoritesLines" 0 wraps past the entries and selects none.
    todayLines_ = page->AddChild(std::make_unique<ChoiceOptionItem>(
        kTodayLinesId, nullptr, Text(StringId::TodayLinesOption), kNoOptionIcon, std::move(lines),
        uint32_t(settings.GetFavoritesLines() - 1), false, nullptr, ChoiceDisplay::Plain));
    // The index as built is kept beside the row, so that a later change of the selection can be
    // told from the starting state.
    todayLinesBuilt_ = todayLines_->selectedIndex();
    // The rows ask about holding while the flags mean opening on tap, hence the inverted sense: a
    // clear flag shows the row as on.
    AddFlag(*page, kTodayHoldFavouritesId, StringId::TodayFavouritesHoldOption,
            SettingsFlag::TodayFavouritesPanelOnTap, nullptr, Sense::Inverted);
    AddFlag(*page, kTodayHoldCallsId, StringId::TodayCallsHoldOption,
            SettingsFlag::TodayRecentCallsPanelOnTap, nullptr, Sense::Inverted);
    return page;
}

std::unique_ptr<OptionItem> SettingsPages::BuildSkinRow()
{
    const std::u16string folder = GetAppFolder(kSkinsFolder);
    std::vector<std::u16string> names;
    // Without a loaded skin there is nothing to search with, and the row is built with no entries.
    if (const Skin* skin = SkinElement::skin())
        skin->FindUsableSkins(folder, kSkinFileExtension, names);
    std::vector<std::unique_ptr<OptionItem>> entries;
    // If no name matches the stored theme, entry 0 stays selected.
    uint32_t selected = 0;
    for (const std::u16string& name : names) {
        // The case is ignored because the names come from files, and Windows file names do not
        // differ by case. The size is read before the entry is added, so it is that entry's own
        // index.
        if (platform::EqualsNoCase(name, AppSettings::Instance().GetTheme()))
            selected = uint32_t(entries.size());
        entries.push_back(Entry(name, SkinFileDate(folder, name)));
    }
    auto row = std::make_unique<ChoiceOptionItem>(kSkinId, nullptr, Text(StringId::SkinOption),
                                                  SkinImageId::SkinOptionIcon, std::move(entries), selected,
                                                  false, nullptr, ChoiceDisplay::Skins);
    skin_ = row.get();
    return row;
}

std::unique_ptr<OptionItem> SettingsPages::BuildLanguageRow()
{
    // The map sorts the languages by name, and the rows follow that order, not the order in which
    // the files were found.
    std::map<std::u16string, std::u16string> languages;
    std::u16string current;
    AppSettings::Instance().ListLanguages(languages, current);
    std::vector<std::unique_ptr<OptionItem>> entries;
    // Without the current language among the files the row selects none.
    uint32_t selected = uint32_t(languages.size());
    // One past the last index is used for no selection: with 5 languages it is 5, and it stays so
    // unless a name equals the current one.
    for (const auto& [name, file] : languages) {
        if (!current.empty() && name == current)
            selected = uint32_t(entries.size());
        // The badge is chosen by the number at the start of the file name. wcstol stops at the
        // first character that is not a digit, so "1033.txt" would give 1033, and a name without
        // leading digits gives 0.
        entries.push_back(Entry(name, file, LanguageBadge(LANGID(wcstol(file.c_str(), nullptr, 10)))));
    }
    auto row = std::make_unique<ChoiceOptionItem>(kLanguageId, nullptr, Text(StringId::LanguageOption),
                                                  SkinImageId::LanguageOptionIcon, std::move(entries),
                                                  selected, false, nullptr, ChoiceDisplay::Plain);
    language_ = row.get();
    return row;
}

std::unique_ptr<OptionItem> SettingsPages::BuildFontsPage()
{
    AppSettings& settings = AppSettings::Instance();
    auto page = Page(kFontsPageId, StringId::FontsPageName, Text(StringId::FontsPageDetail),
                     SkinImageId::FontsPageIcon, ActionCode::Fonts);
    // The slot is shifted by a fixed offset to make the row's id, so getting the slot back from an
    // id means subtracting the same offset.
    for (const auto& [slot, font] : settings.fonts())
        page->AddChild(std::make_unique<FontOptionItem>(int32_t(slot) + kFontIdOffset, nullptr,
                                                        settings.GetFontLabel(slot), font));
    fonts_ = page.get();
    return page;
}

std::unique_ptr<ActionOptionItem> SettingsPages::Build()
{
    // This must come before the pages are built. They append to flags_ and choices_, and without
    // it the records of the previous tree, with pointers to its rows, would stay in front of the
    // new ones.
    Forget();
    auto root = std::make_unique<ActionOptionItem>(0, nullptr, Text(StringId::MenuSettings), u"",
                                                   kNoOptionIcon, ActionCode::Root);
    // The order of these calls is the order of the rows in the root.
    root->AddChild(BuildSystemPage());
    root->AddChild(BuildPhonePage());
    root->AddChild(BuildContactsPage());
    root->AddChild(BuildNumberMasksPage());
    root->AddChild(BuildMessagesPage());
    root->AddChild(BuildTodayPage());
    root->AddChild(BuildSkinRow());
    root->AddChild(BuildLanguageRow());
    root->AddChild(BuildFontsPage());
    root->AddChild(Page(kNoOptionId, StringId::NewsPageName, Text(StringId::NewsPageName),
                        SkinImageId::NewsPageIcon, ActionCode::News));
    auto about =
        Page(kNoOptionId, StringId::AboutPageName, u"", SkinImageId::AboutPageIcon, ActionCode::About);
    // The about page gets a single row, which takes no part in saving.
    about->AddChild(std::make_unique<SettingsPageItem>(nullptr));
    root->AddChild(std::move(about));
    // Set last, when the pages are in place and the row pointers are filled.
    built_ = true;
    return root;
}

// Assigning a fresh object resets the row pointers, both record lists and the built mark together,
// so a member added later is covered without a line here. The tree is not destroyed, as it belongs
// to whoever received it from Build.
void SettingsPages::Forget()
{
    *this = SettingsPages();
}
