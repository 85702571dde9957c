// Every option of the program, on top of the settings store: the values, their
// defaults, and how they are read from and written to the options key.
#pragma once

#include "app/SettingsFlags.h"
#include "app/SettingsStore.h"

#include <algorithm>
#include <string>
#include <vector>

// One entry of a search's field list. Loading and saving keep the entries in list order, so their
// order is part of the setting.
struct SearchField {
    DWORD id = 0;
    bool enabled = false;

    // Makes whole lists comparable with ==. Both members count, so switching a field on or off
    // makes the list differ even when the ids stay the same.
    bool operator==(const SearchField&) const = default;
};

// The tab the phone key opens: 0 to 3 name a tab page, kCallButtonNoPage
// makes the key open none.
inline constexpr DWORD kCallButtonNoPage = 4;
// Passed to the base class as its number of font slots; the font slot ids used with the store must
// stay below it.
inline constexpr size_t kSettingsFontSlots = 100;

// Getters return the live fields, and setters pass new values through the inherited Assign. Those
// that return references follow later changes, so take a copy where an old value is needed.
// Changing a value through a plain setter does not save it; only GetSmsTemplates calls Save
// itself.
class AppSettings : public SettingsStore {
public:
    AppSettings();

    // The program's own settings.
    static AppSettings& Instance();

    bool GetDefaultFlag(size_t id) const override;
    // Worked out from the screen's shape and resolution on each call, not stored.
    LOGFONTW GetDefaultFont(size_t id) const override;
    std::u16string GetFontLabel(size_t id) const override;

    const std::u16string& GetTheme() const { return theme_; }
    // The one setter here that passes Assign's result on to its caller.
    bool SetTheme(const std::u16string& theme) { return Assign(theme_, theme); }
    // The screen-off setting that lets the screen go dark during calls.
    static constexpr DWORD kScreenOffDuringCalls = 1;
    DWORD GetScreenOff() const { return screenOff_; }
    void SetScreenOff(DWORD value) { Assign(screenOff_, value); }
    // Unlike the other getters, this returns a writable reference: a write through it changes the
    // field directly, without going through Assign.
    DWORD& GetVolume() { return volume_; }
    void SetVolume(DWORD value) { Assign(volume_, value); }
    DWORD GetUnlock() const { return unlock_; }
    void SetUnlock(DWORD value) { Assign(unlock_, value); }
    const std::vector<std::u16string>& GetNumberMasks() const { return numberMasks_; }
    void SetNumberMasks(const std::vector<std::u16string>& masks);
    // True from a change made by SetNumberMasks until the next SaveOptions. Loading masks from the
    // registry does not raise it.
    bool numberMasksChanged() const { return numberMasksChanged_; }
    DWORD GetCallButtonApp() const { return callButtonApp_; }
    // A value above kCallButtonNoPage is stored as 3.
    void SetCallButtonApp(DWORD value);
    DWORD GetAvatarScaling() const { return avatarScaling_; }
    void SetAvatarScaling(DWORD value) { Assign(avatarScaling_, value); }
    DWORD GetContactsFilter() const { return contactsFilter_; }
    void SetContactsFilter(DWORD value) { Assign(contactsFilter_, value); }
    const std::u16string& GetAreaCode() const { return areaCode_; }
    void SetAreaCode(const std::u16string& value) { Assign(areaCode_, value); }
    const std::u16string& GetSmsClientApp() const { return smsClientApp_; }
    const std::u16string& GetSmsClientParam() const { return smsClientParam_; }
    const std::u16string& GetEmailClientApp() const { return emailClientApp_; }
    const std::u16string& GetEmailClientParam() const { return emailClientParam_; }
    const std::vector<DWORD>& GetTodayElements() const { return todayElements_; }
    void SetTodayElements(const std::vector<DWORD>& elements) { Assign(todayElements_, elements); }
    DWORD GetFavoritesLines() const { return favoritesLines_; }
    void SetFavoritesLines(DWORD value) { Assign(favoritesLines_, value); }
    DWORD GetCallsLines() const { return callsLines_; }
    void SetCallsLines(DWORD value) { Assign(callsLines_, value); }
    DWORD GetAutolockTimerShort() const { return autolockTimerShort_; }
    void SetAutolockTimerShort(DWORD value) { Assign(autolockTimerShort_, value); }
    DWORD GetAutolockTimerLong() const { return autolockTimerLong_; }
    void SetAutolockTimerLong(DWORD value) { Assign(autolockTimerLong_, value); }
    DWORD GetAutohideTimer() const { return autohideTimer_; }
    DWORD GetMissedTurnOffDelay() const { return missedTurnOffDelay_; }
    const std::u16string& GetSmsFix() const { return smsFix_; }
    DWORD GetSmsFixPhoneCounter() const { return smsFixPhoneCounter_; }
    DWORD GetUssdSpecSymbolCounter() const { return ussdSpecSymbolCounter_; }
    // At most 15, whatever is stored.
    DWORD GetCallIdMatch() const { return std::min<DWORD>(callIdMatch_, 15); }
    // Stores the number as given, since the limit is applied only on reading: after 20 is set,
    // GetCallIdMatch returns 15 while SaveOptions writes 20.
    void SetCallIdMatch(DWORD value) { Assign(callIdMatch_, value); }
    const std::vector<SearchField>& GetT9SearchFields() const { return t9SearchFields_; }
    void SetT9SearchFields(const std::vector<SearchField>& fields) { Assign(t9SearchFields_, fields); }
    const std::vector<SearchField>& GetContactsSearchFields() const { return contactsSearchFields_; }
    void SetContactsSearchFields(const std::vector<SearchField>& fields)
    {
        Assign(contactsSearchFields_, fields);
    }
    const std::u16string& GetRingMissedCalls() const { return ringMissedCalls_; }
    void SetRingMissedCalls(const std::u16string& value) { Assign(ringMissedCalls_, value); }
    const std::u16string& GetRingUnreadMessage() const { return ringUnreadMessage_; }
    void SetRingUnreadMessage(const std::u16string& value) { Assign(ringUnreadMessage_, value); }
    DWORD GetIndexFullTime() const { return indexFullTime_; }
    void SetIndexFullTime(DWORD value) { Assign(indexFullTime_, value); }
    DWORD GetIndexInterval() const { return indexInterval_; }
    void SetIndexInterval(DWORD value) { Assign(indexInterval_, value); }
    DWORD GetIndexVolume() const { return indexVolume_; }
    void SetIndexVolume(DWORD value) { Assign(indexVolume_, value); }
    DWORD GetFileAsAllContacts() const { return fileAsAllContacts_; }
    void SetFileAsAllContacts(DWORD value) { Assign(fileAsAllContacts_, value); }
    DWORD GetCoverStyle() const { return coverStyle_; }
    void SetCoverStyle(DWORD value) { Assign(coverStyle_, value); }
    // Has no setter: the value comes from LoadOptions, and is -1 before that.
    LONG GetSavedStateScreenOff() const { return savedStateScreenOff_; }

    // On first use, fills the default templates in the current language and
    // saves the settings at once.
    const std::vector<std::u16string>& GetSmsTemplates();
    void SetSmsTemplates(const std::vector<std::u16string>& templates) { Assign(smsTemplates_, templates); }
    // Replaces the list with the four texts of the current language. It does not save them.
    void ResetSmsTemplates();

    // Replaces the contents of formats with the known format numbers, in table order.
    static void ListFileAsFormats(std::vector<DWORD>& formats);
    // Returns an empty string for a number that is not in the table.
    static std::u16string GetFileAsFormatName(DWORD id);

protected:
    // Covers flags and fonts only; the values held in this class's own fields stay as they are.
    void ResetDefaults() override;
    // Uses the key without closing it, so the caller keeps ownership.
    void LoadOptions(HKEY options) override;
    // Also clears numberMasksChanged_.
    void SaveOptions(SettingsWriter& writer) override;

private:
    void LoadLists(HKEY options);
    void LoadTodayElements(HKEY options);
    // The flag t9 chooses the list to fill and has to match the subkey.
    void LoadSearchFields(HKEY options, const char16_t* subkey, bool t9);
    void LoadReminders(HKEY options);

    bool numberMasksChanged_ = false;
    std::u16string theme_;
    std::u16string pathDialogImages_;
    std::u16string pathDialogAudio_;
    std::u16string areaCode_;
    std::u16string smsClientApp_;
    std::u16string smsClientParam_;
    std::u16string emailClientApp_;
    std::u16string emailClientParam_;
    DWORD smsFixPhoneCounter_ = 7;
    DWORD ussdSpecSymbolCounter_ = 2;
    std::u16string smsFix_ = u"name <phone>";
    DWORD volume_ = 2;
    DWORD screenOff_ = 0;
    DWORD unlock_ = 2;
    // The same number ValidCallButtonApp falls back to; change the two together.
    DWORD callButtonApp_ = 3;
    DWORD contactsFilter_ = 1;
    LONG savedStateScreenOff_ = -1;
    DWORD avatarScaling_ = 3;
    // Starts with the constructor's masks. Once LoadLists opens the subkey, the stored list
    // replaces them completely.
    std::vector<std::u16string> numberMasks_;
    // Empty until LoadLists finds a stored list or GetSmsTemplates fills in the defaults;
    // smsTemplatesLoaded_ records that one of these has happened.
    std::vector<std::u16string> smsTemplates_;
    std::vector<DWORD> todayElements_;
    DWORD favoritesLines_ = 4;
    DWORD callsLines_ = 2;
    // Holds the unlimited number; read it through GetCallIdMatch to get the limit of 15.
    DWORD callIdMatch_ = 6;
    DWORD autolockTimerShort_ = 5000;
    DWORD autolockTimerLong_ = 10000;
    DWORD autohideTimer_ = 7000;
    DWORD missedTurnOffDelay_ = 2000;
    DWORD fileAsAllContacts_ = 1;
    // Members are built in the order they are declared, and the constructor's initialiser list
    // follows the same order. Keep the two in step when moving a list.
    std::vector<SearchField> t9SearchFields_;
    std::vector<SearchField> contactsSearchFields_;
    DWORD coverStyle_ = 1;
    // Guards both directions: while it is false, GetSmsTemplates still has to fill the list and
    // SaveOptions leaves the stored templates alone.
    bool smsTemplatesLoaded_ = false;
    std::u16string ringMissedCalls_;
    std::u16string ringUnreadMessage_;
    DWORD indexFullTime_ = 0;
    DWORD indexInterval_ = 0;
    DWORD indexVolume_ = 0;
};
