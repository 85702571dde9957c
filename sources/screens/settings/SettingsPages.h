// Every option of the program as a tree of option pages: built from the
// settings, the platform switches the program edits, the skins and the
// language files of the device; and, once the settings window has closed with
// OK, applied back, saved and announced to the frame. The rows the apply
// reads are remembered at the build and point into the tree, so the apply is
// valid only while the window that owns the tree lives.
#pragma once

#include "app/AppSettings.h"

#include <memory>
#include <vector>

class ActionOptionItem;
class CheckOptionItem;
class ChoiceOptionItem;
class OptionItem;
class OrderedListOptionItem;
class PathOptionItem;
class ScreenHost;
class TextOptionItem;

class SettingsPages {
public:
    // The row ids that the option files know the rows by.
    enum RowId : int32_t {
        kFaceChoiceId = 0,
        kCaptionId = 1,
        kSystemPageId = 2,
        kCallButtonId = 3,
        kKeyFeedbackId = 4,
        kSkinSecurityId = 5,
        kStartupShortcutId = 6,
        kContactsRedirectId = 7,
        kOwnIncomingScreenId = 8,
        kTodayItemId = 9,
        kNewsId = 10,
        kPhonePageId = 11,
        kKeypadSearchId = 12,
        kKeypadFieldFirstId = 13,
        kCallerPictureId = 20,
        kIncomingSliderId = 21,
        kSliderDesignId = 22,
        kIncomingKeyLockId = 23,
        kAnswerRowId = 24,
        kMoreRowId = 25,
        kCallVibrationId = 26,
        kTouchLockId = 27,
        kScreenOffId = 28,
        kRemindersPageId = 29,
        kRemindersId = 30,
        kReminderIntervalId = 31,
        kReminderSpanId = 32,
        kMissedCallsSoundId = 33,
        kUnreadSoundId = 34,
        kReminderVolumeId = 35,
        kReminderVibrationId = 36,
        kContactsPageId = 37,
        kCoverStyleId = 38,
        kFileAsId = 39,
        kContactsSearchId = 40,
        kContactsFieldFirstId = 41,
        kSimContactsId = 48,
        kShowPicturesId = 49,
        kPictureFillId = 50,
        kShowNumberId = 51,
        kShowCompanyId = 52,
        kLetterWhileScrollingId = 53,
        kIndexBarId = 54,
        kLetterHeadersId = 55,
        kDoubleTapId = 56,
        kAreaCodeId = 57,
        kCallIdMatchId = 58,
        kSkinId = 59,
        kFontsPageId = 60,
        // A font row's id is its slot's number plus this.
        kFontIdOffset = 61,
        kNumberMasksPageId = 161,
        kMessagesPageId = 163,
        kSmsInterfaceId = 164,
        kTemplatesPageId = 262,
        kTodayPageId = 363,
        kTodayElementsId = 364,
        kTodayHoldFavouritesId = 373,
        kTodayHoldCallsId = 374,
        kTodayLinesId = 375,
        kLanguageId = 475,
    };

    // "CallIDMatch" as the apply stores it.
    static constexpr DWORD kCallIdMatchLeast = 4;
    static constexpr DWORD kCallIdMatchMost = 14;
    static constexpr size_t kTodayLinesChoices = 7;

    // The root of a new tree; the rows of the tree before are forgotten.
    std::unique_ptr<ActionOptionItem> Build();
    // Writes the tree last built back, saves the settings and tells the host.
    // Nothing happens without a tree.
    void Apply(ScreenHost* host);
    // The rows are stale once their tree is gone.
    void Forget();

private:
    // A switch that stands for a settings flag, maybe inverted.
    struct FlagRow {
        CheckOptionItem* row;
        size_t flag;
        bool inverted;
    };
    // A choice whose position is the setting's value.
    struct ChoiceRow {
        ChoiceOptionItem* row;
        void (AppSettings::*set)(DWORD);
    };

    // Whether a switch shows its flag as it is or the opposite.
    enum class Sense : bool { Same, Inverted };

    CheckOptionItem* AddFlag(OptionItem& page, int32_t id, int name, size_t flag,
                             OptionItem* master = nullptr, Sense sense = Sense::Same);
    ChoiceOptionItem* AddChoice(OptionItem& page, int32_t id, int name, const std::vector<int>& entries,
                                DWORD value, void (AppSettings::*set)(DWORD), OptionItem* master = nullptr);
    std::unique_ptr<OptionItem> BuildSystemPage();
    std::unique_ptr<OptionItem> BuildPhonePage();
    std::unique_ptr<OptionItem> BuildRemindersPage();
    std::unique_ptr<OptionItem> BuildContactsPage();
    std::unique_ptr<OptionItem> BuildNumberMasksPage();
    std::unique_ptr<OptionItem> BuildMessagesPage();
    std::unique_ptr<OptionItem> BuildTodayPage();
    std::unique_ptr<OptionItem> BuildSkinRow();
    std::unique_ptr<OptionItem> BuildLanguageRow();
    std::unique_ptr<OptionItem> BuildFontsPage();

    void ApplySystemRows();
    void ApplyFileAs();
    void ApplyLists();
    void ApplyLanguage();
    void ApplySkin(ScreenHost* host);
    void ApplyFonts();

    bool built_ = false;
    std::vector<FlagRow> flags_;
    std::vector<ChoiceRow> choices_;
    CheckOptionItem* contactsRedirect_ = nullptr;
    CheckOptionItem* skinSecurity_ = nullptr;
    CheckOptionItem* startupShortcut_ = nullptr;
    CheckOptionItem* todayItem_ = nullptr;
    PathOptionItem* missedCallsSound_ = nullptr;
    PathOptionItem* unreadSound_ = nullptr;
    OrderedListOptionItem* keypadSearch_ = nullptr;
    OrderedListOptionItem* contactsSearch_ = nullptr;
    TextOptionItem* callIdMatch_ = nullptr;
    TextOptionItem* areaCode_ = nullptr;
    ChoiceOptionItem* fileAs_ = nullptr;
    ActionOptionItem* numberMasks_ = nullptr;
    ActionOptionItem* templates_ = nullptr;
    OrderedListOptionItem* todayElements_ = nullptr;
    ChoiceOptionItem* todayLines_ = nullptr;
    // The two panels' line counts may differ; the row shows the favourites'
    // and sets both only when another entry is picked.
    uint32_t todayLinesBuilt_ = 0;
    ChoiceOptionItem* skin_ = nullptr;
    ChoiceOptionItem* language_ = nullptr;
    ActionOptionItem* fonts_ = nullptr;
};
