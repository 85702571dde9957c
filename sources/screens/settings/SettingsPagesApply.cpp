/*
 * Carries the edited option tree back into the program. Apply runs the group writers one after
 * another, then saves the settings and tells the host. The writers read the rows through pointers
 * kept from the build, so the tree must still exist while they run. Most values go to the one
 * AppSettings instance; the shell switches, the contact name format and the skin also reach other
 * parts directly.
 */
#include "app/AppFolders.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "phone/ShellIntegration.h"
#include "platform/base/wstring.h"
#include "screens/ScreenHost.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/OrderedListOptionItem.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/SettingsPages.h"
#include "screens/settings/SettingsPagesTables.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/WaitCursor.h"

#include <algorithm>

namespace {

// An index at or past the child count means that no entry is picked. Callers then leave the
// setting as it is.
bool HasSelection(const ChoiceOptionItem& choice)
{
    return choice.selectedIndex() < choice.childCount();
}

// The switches of a search list in their order, as the settings store them.
std::vector<SearchField> SearchFields(const OrderedListOptionItem& list)
{
    std::vector<SearchField> fields;
    for (size_t i = 0; i < list.childCount(); ++i) {
        const auto& entry = static_cast<const CheckOptionItem&>(*list.child(i));
        // One lookup serves both search lists, as it knows both id ranges: entries 13 and 41 give
        // the same field. An entry with an unknown id is kept as field 0, so the result has as
        // many entries as the list.
        const SearchFieldRow* row = FindSearchFieldRowById(entry.id());
        fields.push_back({row ? row->field : 0, entry.on()});
    }
    return fields;
}

// The entries' names (masks) or texts (templates), in order.
std::vector<std::u16string> ListNames(const OptionItem& list)
{
    std::vector<std::u16string> names;
    for (size_t i = 0; i < list.childCount(); ++i)
        names.push_back(list.child(i)->name());
    return names;
}

// Every child must be a TextOptionItem, as the cast is not checked.
std::vector<std::u16string> ListTexts(const OptionItem& list)
{
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < list.childCount(); ++i)
        texts.push_back(static_cast<const TextOptionItem&>(*list.child(i)).text());
    return texts;
}

// Text without leading digits parses as 0 and so becomes 4; "7" stays 7 and "20" becomes 14.
DWORD ClampedCallIdMatch(const std::u16string& text)
{
    const long digits = wcstol(text.c_str(), nullptr, 10);
    return DWORD(std::clamp<long>(digits, SettingsPages::kCallIdMatchLeast, SettingsPages::kCallIdMatchMost));
}

} // namespace

void SettingsPages::ApplySystemRows()
{
    // The switches of the settings flags; the shell's contacts entry follows
    // its flag once that is set.
    AppSettings& settings = AppSettings::Instance();
    // The comparison undoes the inversion of the row: an inverted switch that is on stores false,
    // and one that is off stores true.
    for (const FlagRow& flag : flags_)
        settings.SetFlag(flag.flag, flag.row->on() != flag.inverted);
    ApplyContactsShellSetting();
    // This row also shows the opposite of what it sets: on passes false.
    SetSkinSecurityEnabled(!skinSecurity_->on());
    CreateStartupShortcut(startupShortcut_->on(), GetAppFolder(kProgramFolder));
    // Called only on a difference, so an unchanged switch leaves the Today item alone.
    if (todayItem_->on() != IsTodayItemEnabled())
        SetTodayItemEnabled(todayItem_->on());
    for (const ChoiceRow& choice : choices_) {
        if (HasSelection(*choice.row))
            (settings.*choice.set)(choice.row->selectedIndex());
    }
    settings.SetRingMissedCalls(missedCallsSound_->path());
    settings.SetRingUnreadMessage(unreadSound_->path());
    settings.SetCallIdMatch(ClampedCallIdMatch(callIdMatch_->text()));
    settings.SetAreaCode(areaCode_->text());
}

// The row's index is used in a freshly fetched format list, so the row's entries must stand in the
// order of ListFileAsFormats. The bounds test also covers a row with nothing picked.
void SettingsPages::ApplyFileAs()
{
    AppSettings& settings = AppSettings::Instance();
    std::vector<DWORD> formats;
    AppSettings::ListFileAsFormats(formats);
    if (fileAs_->selectedIndex() >= formats.size())
        return;
    const DWORD format = formats[fileAs_->selectedIndex()];
    // An unchanged format ends here, which spares the rebuild of all search keys.
    if (format == settings.GetFileAsAllContacts())
        return;
    settings.SetFileAsAllContacts(format);
    // Settings and records both get the new format before the keys are rebuilt.
    ContactRecord::SetFileAsAllContacts(format);
    ContactsDatabase::RebuildSearchKeys();
}

void SettingsPages::ApplyLists()
{
    AppSettings& settings = AppSettings::Instance();
    settings.SetT9SearchFields(SearchFields(*keypadSearch_));
    settings.SetContactsSearchFields(SearchFields(*contactsSearch_));
    settings.SetNumberMasks(ListNames(*numberMasks_));
    settings.SetSmsTemplates(ListTexts(*templates_));
    // Each element is known by its row's id, never by its shown name, which
    // a language file may leave empty or give twice.
    std::vector<DWORD> elements;
    // The order of the rows becomes the stored order. A row with an unknown id is left out, unlike
    // in the search lists.
    for (size_t i = 0; i < todayElements_->childCount(); ++i) {
        if (const TodayElementRow* row = FindTodayElementRowById(todayElements_->child(i)->id()))
            elements.push_back(row->kind);
    }
    settings.SetTodayElements(elements);
    if (HasSelection(*todayLines_) && todayLines_->selectedIndex() != todayLinesBuilt_) {
        // Entry 0 stands for one line, so picking index 2 gives both panels three lines.
        settings.SetFavoritesLines(todayLines_->selectedIndex() + 1);
        settings.SetCallsLines(todayLines_->selectedIndex() + 1);
    }
}

void SettingsPages::ApplyLanguage()
{
    // A language row that started without the current language and was left
    // so keeps the language.
    if (!HasSelection(*language_))
        return;
    AppSettings& settings = AppSettings::Instance();
    // The row's value text holds the language file's name. An empty name, or a file that cannot be
    // selected, falls back to the system language.
    const std::u16string& file = language_->child(language_->selectedIndex())->valueText();
    if (file.empty() || !settings.SelectLanguage(file))
        settings.SelectSystemLanguage();
}

void SettingsPages::ApplySkin(ScreenHost* host)
{
    if (!HasSelection(*skin_))
        return;
    AppSettings& settings = AppSettings::Instance();
    // A copy, since SetTheme is about to replace the name and a failed load has to put it back.
    const std::u16string previous = settings.GetTheme();
    if (!settings.SetTheme(skin_->child(skin_->selectedIndex())->name()))
        return;
    // Without a host, or when the skin does not load, the previous name returns before Apply
    // saves.
    if (host == nullptr || !host->LoadTheme())
        settings.SetTheme(previous);
}

void SettingsPages::ApplyFonts()
{
    AppSettings& settings = AppSettings::Instance();
    // Runs from the last row to the first; the test before the decrement also ends it at once for
    // an empty page. The slot comes from the row's id and not its position: id 63 is slot 2.
    for (size_t i = fonts_->childCount(); i-- > 0;) {
        const auto& font = static_cast<const FontOptionItem&>(*fonts_->child(i));
        settings.SetFont(size_t(font.id() - kFontIdOffset), font.logfont());
    }
}

// Without a tree the row pointers have nothing to point to, hence the early return. Saving must
// follow ApplySkin, which may take its change back, and the host is told last, when all values are
// in place.
void SettingsPages::Apply(ScreenHost* host)
{
    if (!built_)
        return;
    WaitCursor::Begin();
    ApplySystemRows();
    ApplyLists();
    ApplyFileAs();
    ApplyLanguage();
    ApplySkin(host);
    ApplyFonts();
    AppSettings::Instance().Save();
    if (host)
        host->NotifySettingsChanged();
    WaitCursor::End();
}
