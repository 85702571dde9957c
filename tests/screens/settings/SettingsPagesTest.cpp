// The settings pages over the settings of a fresh device with the shipped
// skin and English texts: the tree they build from the settings and the
// platform, and what the apply writes back when the window closed with OK.
#include "OptionTreeTest.h"
#include "screens/TestHost.h"
#include "support/MovingClock.h"
#include "support/ScreenTest.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "companion/AppPath.h"
#include "data/ContactRecord.h"
#include "phone/ShellIntegration.h"
#include "platform/registry/registry.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/OrderedListOptionItem.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/SettingsPages.h"
#include "screens/settings/TextOptionItem.h"
#include "ui/WaitCursor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

constexpr char kShippedFiles[] = TOLVAR_DEVICE_FILES "/Program Files/Tolvar";
// The quotation marks are part of the last key's name, not quoting around the path, so they have
// to stay in the literal.
constexpr char16_t kTodayItemKey[] = u"Software\\Microsoft\\Today\\Items\\\"Quillent Tolvar\"";
constexpr char16_t kPhoneSkinKey[] = u"\\Security\\Phone\\Skin";
// The skin's file name without its folder and extension: the file itself is \skins\Quillent
// Default 240x320.qlt. The skin row shows this same text as the name of its entry.
constexpr char16_t kShippedSkin[] = u"Quillent Default 240x320";

using Rows = SettingsPages;

// Every value under a key and its subkeys, as text, for comparing whole
// settings.
void DumpKey(HKEY root, const std::u16string& path, std::map<std::u16string, std::string>& values)
{
    // A key that cannot be opened adds nothing and is no error, so a missing key and an empty one
    // give the same dump.
    HKEY key = 0;
    if (RegOpenKeyExW(root, path.c_str(), 0, 0, &key) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {};
        // Set again on every pass, because the call replaces it with the length of the name it
        // found. Left alone, a short name would shrink the room offered to the next one. The data
        // length below is reset for the same reason.
        DWORD nameLength = 256;
        BYTE data[4096] = {};
        DWORD dataLength = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        // The bar parts the key's path from the value's name, so a value and a subkey of the same
        // name cannot meet in the map. The data is taken with its length, which keeps zero bytes
        // inside it. The type is not recorded, so a comparison sees only names and bytes.
        values[path + u"|" + name] = std::string(reinterpret_cast<char*>(data), dataLength);
    }
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {};
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The recursion opens the subkey again from the root by its full path, so the map's names
        // are full paths at any depth. This key stays open until all its subkeys are done.
        DumpKey(root, path + u"\\" + name, values);
    }
    RegCloseKey(key);
}

// A test changes settings or files first, then calls Build to make the tree from them, edits rows,
// and calls Apply to write the rows back. Rows exist only after Build, and a setting changed after
// it does not show in the tree already built.
class SettingsPagesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        OpenScreen(240, 320);
        UseShippedSkin(kShippedFiles);
        SetAppFolder(kProgramFolder, u"\\Program Files\\Tolvar");
        SetAppFolder(kSkinsFolder, u"\\skins");
        SetAppFolder(kLanguageFolder, u"\\lang");
        AppSettings& settings = AppSettings::Instance();
        // The singleton is loaded from the same key and name that the tests later load into a
        // second object, so both look at one store.
        settings.Load(kProgramKey, u"Options");
        ASSERT_TRUE(settings.SelectLanguage(u"1033.lng"));
        settings.SetTheme(kShippedSkin);
        // The Today item starts switched off, so a test that turns its row on can see the
        // platform's value change.
        HKEY key = 0;
        ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, kTodayItemKey, key, true));
        WriteRegDword(key, u"Enabled", 0);
        CloseRegKey(key);
        // The phone skin starts enabled. Its row works the other way round: switching the row on
        // is expected to leave the skin's security disabled, which could not be seen from a start
        // at 0.
        ASSERT_TRUE(OpenRegKey(HKEY_LOCAL_MACHINE, kPhoneSkinKey, key, true));
        WriteRegDword(key, u"Enabled", 1);
        CloseRegKey(key);
        // The shell's start-up folder, where the shortcut goes.
        const std::u16string shortcut = GetStartupShortcutPath();
        ASSERT_FALSE(shortcut.empty());
        // Creates each parent folder in turn. The search starts at 1 to skip the leading
        // backslash, and each round cuts the path before the next one: for \A\B\c.lnk it makes \A
        // and then \A\B. The last part, the shortcut itself, is never made, so the tests start
        // without one. A folder that already exists just makes the call fail, which does not
        // matter here.
        for (size_t slash = shortcut.find(u'\\', 1); slash != std::u16string::npos;
             slash = shortcut.find(u'\\', slash + 1))
            CreateDirectoryW(shortcut.substr(0, slash).c_str(), nullptr);
    }

    void TearDown() override
    {
        // The tree goes before the pages that built it, and both are done with before the screen
        // closes.
        root_.reset();
        pages_.Forget();
        CloseScreen();
        ScreenTest::TearDown();
    }

    OptionItem& Build()
    {
        // The new tree is built while the old one still exists, and the assignment then destroys
        // the old one. A row reference taken before a second Build is dangling after it, so tests
        // that build twice look their rows up again.
        root_ = pages_.Build();
        return *root_;
    }
    template <typename T = OptionItem> T& Row(int32_t id)
    {
        // T has to be the row's real class, because the cast below is not checked. The expectation
        // names the missing id in the log but does not stop the test, so the id has to be in the
        // tree.
        OptionItem* row = root_->FindById(id);
        EXPECT_NE(row, nullptr) << id;
        return *static_cast<T*>(row);
    }
    // The root's row of the page at position (0 the system page).
    OptionItem& RootRow(size_t index) { return *root_->child(index); }
    // The apply's wait cursor waits on the device clock.
    void Apply()
    {
        CallMovingClock([&] { pages_.Apply(&host_); });
    }
    // Takes the three places an apply may write to: the program's own settings, the Today items
    // and the phone skin's switch. The path is part of each entry, so they share one map without
    // mixing, as long as no two dumps cover the same path.
    std::map<std::u16string, std::string> Registry()
    {
        std::map<std::u16string, std::string> values;
        DumpKey(HKEY_CURRENT_USER, std::u16string(kProgramKey), values);
        DumpKey(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Today", values);
        DumpKey(HKEY_LOCAL_MACHINE, kPhoneSkinKey, values);
        return values;
    }

    // Members are destroyed in reverse order, so the tree goes first, then the pages, then the
    // host that an apply reports to.
    TestHost host_;
    SettingsPages pages_;
    std::unique_ptr<OptionItem> root_;
};

TEST_F(SettingsPagesTest, TheRootHoldsEveryPageInOrderWithItsIdIconAndAction)
{
    Build();
    struct Expected {
        int32_t id;
        OptionKind kind;
        int icon;
        uint32_t action;
    };
    // The order of this table is the order of the rows. The last two rows share kNoOptionId and so
    // can be found only by position, which is why the loop goes through RootRow and not through
    // Row. The 0 given as action for the two choice rows is never compared.
    const Expected expected[] = {
        {Rows::kSystemPageId, OptionKind::Action, SkinImageId::SystemPageIcon, ActionCode::Page},
        {Rows::kPhonePageId, OptionKind::Action, SkinImageId::PhonePageIcon, ActionCode::Page},
        {Rows::kContactsPageId, OptionKind::Action, SkinImageId::ContactsPageIcon, ActionCode::Page},
        {Rows::kNumberMasksPageId, OptionKind::Action, SkinImageId::NumberMasksPageIcon,
         ActionCode::DisplayMasks},
        {Rows::kMessagesPageId, OptionKind::Action, SkinImageId::TemplatesIconFirst, ActionCode::Page},
        {Rows::kTodayPageId, OptionKind::Action, SkinImageId::TodayPageIcon, ActionCode::Page},
        {Rows::kSkinId, OptionKind::Choice, SkinImageId::SkinOptionIcon, 0},
        {Rows::kLanguageId, OptionKind::Choice, SkinImageId::LanguageOptionIcon, 0},
        {Rows::kFontsPageId, OptionKind::Action, SkinImageId::FontsPageIcon, ActionCode::Fonts},
        {kNoOptionId, OptionKind::Action, SkinImageId::NewsPageIcon, ActionCode::News},
        {kNoOptionId, OptionKind::Action, SkinImageId::AboutPageIcon, ActionCode::About},
    };
    // An assertion and not an expectation, because the loop below would otherwise ask for children
    // that are not there.
    ASSERT_EQ(root_->childCount(), std::size(expected));
    EXPECT_EQ(root_->id(), 0);
    EXPECT_EQ(static_cast<ActionOptionItem&>(*root_).actionCode(), ActionCode::Root);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const OptionItem& row = RootRow(i);
        EXPECT_EQ(row.id(), expected[i].id);
        EXPECT_EQ(row.kind(), expected[i].kind);
        EXPECT_EQ(row.icon(), expected[i].icon);
        EXPECT_FALSE(row.name().empty());
        // Only action rows have an action code. The kind is tested first because the cast would be
        // wrong for the two choice rows.
        if (row.kind() == OptionKind::Action) {
            EXPECT_EQ(static_cast<const ActionOptionItem&>(row).actionCode(), expected[i].action);
        }
    }
    // The skin row lists the shipped skin with its file's date.
    auto& skin = Row<ChoiceOptionItem>(Rows::kSkinId);
    ASSERT_EQ(skin.childCount(), 1u);
    EXPECT_EQ(skin.child(0)->name(), kShippedSkin);
    EXPECT_FALSE(skin.child(0)->valueText().empty());
    EXPECT_EQ(skin.GetDisplayText(), kShippedSkin);
    // The language row: English, its file and its badge, selected.
    auto& language = Row<ChoiceOptionItem>(Rows::kLanguageId);
    ASSERT_EQ(language.childCount(), 1u);
    EXPECT_EQ(language.child(0)->valueText(), u"1033.lng");
    // English is the badge four after the first. The test with a second language finds 1031.lng
    // one further, at five.
    EXPECT_EQ(language.child(0)->icon(), SkinImageId::LanguageBadgeFirst + 4);
    EXPECT_EQ(language.selectedIndex(), 0u);
    // One font row per slot of the settings, by slot.
    const OptionItem& fonts = Row(Rows::kFontsPageId);
    ASSERT_EQ(fonts.childCount(), AppSettings::Instance().fonts().size());
    size_t i = 0;
    // Both sides run in the order of the settings' slots, so child i belongs to the slot visited
    // in round i. Its id is the slot plus a fixed offset, and the font case in EveryRow finds its
    // row by the same sum.
    for (const auto& [slot, font] : AppSettings::Instance().fonts()) {
        EXPECT_EQ(fonts.child(i)->id(), int32_t(slot) + Rows::kFontIdOffset);
        ++i;
    }
}

// Each row changed as a user would, then OK: what the settings, the registry
// and the platform read back.
struct RowCase {
    const char* name;
    std::function<void(OptionItem& root)> change;
    std::function<void()> check;
};

// These helpers are free functions because the cases are built outside the fixture and are handed
// only the root. The id has to be that of a check row in the tree, as neither the search nor the
// cast is tested.
CheckOptionItem& Check(OptionItem& root, int32_t id)
{
    return static_cast<CheckOptionItem&>(*root.FindById(id));
}

ChoiceOptionItem& Choice(OptionItem& root, int32_t id)
{
    return static_cast<ChoiceOptionItem&>(*root.FindById(id));
}

void Toggle(OptionItem& root, int32_t id)
{
    Check(root, id).SetOn(!Check(root, id).on());
}

AppSettings& Settings()
{
    return AppSettings::Instance();
}

// A flag row: toggling it flips the flag it stands for.
RowCase FlagCase(const char* name, int32_t id, size_t flag)
{
    // Shared, because the two lambdas are separate objects and each copies what it captures. With
    // a plain bool the second would never see what the first one stored.
    auto before = std::make_shared<bool>();
    return {name,
            [=](OptionItem& root) {
                *before = Settings().GetFlag(flag);
                Toggle(root, id);
            },
            [=] { EXPECT_EQ(Settings().GetFlag(flag), !*before); }};
}

// A choice row: picking the entry stores its position.
RowCase ChoiceCase(const char* name, int32_t id, uint32_t pick, DWORD (*read)())
{
    // The reader is a plain function pointer, so a lambda passed for it must capture nothing. A
    // pick equal to the value already stored would pass without showing that anything was written,
    // so choose one that differs.
    return {name, [=](OptionItem& root) { Choice(root, id).SetSelectedIndex(pick); },
            [=] { EXPECT_EQ(read(), pick); }};
}

// Most rows store what they show, but a few stand for the opposite: the phone skin switch, and the
// two rows for opening a Today panel on a hold, whose flags say that the panel opens on a tap.
// Their checks therefore expect the reverse of what the row was set to.
std::vector<RowCase> EveryRow()
{
    std::vector<RowCase> cases = {
        ChoiceCase("phone key", Rows::kCallButtonId, 1, [] { return Settings().GetCallButtonApp(); }),
        {"phone skin switch", [](OptionItem& root) { Check(root, Rows::kSkinSecurityId).SetOn(true); },
         [] { EXPECT_FALSE(IsSkinSecurityEnabled()); }},
        {"start-up shortcut", [](OptionItem& root) { Check(root, Rows::kStartupShortcutId).SetOn(true); },
         [] { EXPECT_TRUE(StartupShortcutExists()); }},
        FlagCase("contacts entry", Rows::kContactsRedirectId, SettingsFlag::ContactsRedirect),
        FlagCase("own incoming screen", Rows::kOwnIncomingScreenId, SettingsFlag::OwnIncomingCallScreen),
        {"Today item", [](OptionItem& root) { Check(root, Rows::kTodayItemId).SetOn(true); },
         [] { EXPECT_TRUE(IsTodayItemEnabled()); }},
        FlagCase("news", Rows::kNewsId, SettingsFlag::News),
        FlagCase("reminders", Rows::kRemindersId, SettingsFlag::Reminders),
        ChoiceCase("reminder interval", Rows::kReminderIntervalId, 3,
                   [] { return Settings().GetIndexInterval(); }),
        ChoiceCase("reminder span", Rows::kReminderSpanId, 5, [] { return Settings().GetIndexFullTime(); }),
        ChoiceCase("reminder volume", Rows::kReminderVolumeId, 6, [] { return Settings().GetIndexVolume(); }),
        FlagCase("reminder vibration", Rows::kReminderVibrationId, SettingsFlag::ReminderVibration),
        {"missed calls sound",
         [](OptionItem& root) {
             static_cast<PathOptionItem&>(*root.FindById(Rows::kMissedCallsSoundId)).SetPath(u"\\a.wav");
         },
         [] { EXPECT_EQ(Settings().GetRingMissedCalls(), u"\\a.wav"); }},
        {"unread sound",
         [](OptionItem& root) {
             static_cast<PathOptionItem&>(*root.FindById(Rows::kUnreadSoundId)).SetPath(u"\\b.wav");
         },
         [] { EXPECT_EQ(Settings().GetRingUnreadMessage(), u"\\b.wav"); }},
        {"keypad search order",
         [](OptionItem& root) {
             OptionItem& list = *root.FindById(Rows::kKeypadSearchId);
             // The fields' ids are powers of two, from 1 for the first row to 64 for the seventh.
             // Swapping the ends puts 64 in front and 1 at the back, and the check below looks for
             // just that.
             list.SwapChildren(0, list.childCount() - 1);
             // Done after the swap, so child 0 is the row that came from the end. The check
             // expects field 64 to be first and on.
             static_cast<CheckOptionItem&>(*list.child(0)).SetOn(true);
         },
         [] {
             const std::vector<SearchField>& fields = Settings().GetT9SearchFields();
             ASSERT_EQ(fields.size(), 7u);
             EXPECT_EQ(fields.front(), (SearchField{64, true}));
             EXPECT_EQ(fields.back(), (SearchField{1, true}));
         }},
        ChoiceCase("key feedback", Rows::kKeyFeedbackId, 0, [] { return DWORD(Settings().GetVolume()); }),
        {"area code",
         [](OptionItem& root) {
             // The leading zero shows that the code is kept as text; as a number it would come
             // back as 89.
             static_cast<TextOptionItem&>(*root.FindById(Rows::kAreaCodeId)).SetText(u"089");
         },
         [] { EXPECT_EQ(Settings().GetAreaCode(), u"089"); }},
        ChoiceCase("caller picture", Rows::kCallerPictureId, 1, [] { return Settings().GetAvatarScaling(); }),
        FlagCase("answer row", Rows::kAnswerRowId, SettingsFlag::IncomingAnswerRow),
        FlagCase("more row", Rows::kMoreRowId, SettingsFlag::IncomingMoreRow),
        FlagCase("incoming slider", Rows::kIncomingSliderId, SettingsFlag::IncomingSlider),
        ChoiceCase("slider design", Rows::kSliderDesignId, 0, [] { return Settings().GetUnlock(); }),
        FlagCase("key lock", Rows::kIncomingKeyLockId, SettingsFlag::IncomingKeyLock),
        ChoiceCase("display during calls", Rows::kScreenOffId, 2, [] { return Settings().GetScreenOff(); }),
        FlagCase("touch lock", Rows::kTouchLockId, SettingsFlag::CallTouchLock),
        FlagCase("call vibration", Rows::kCallVibrationId, SettingsFlag::CallVibration),
        {"contacts search order",
         [](OptionItem& root) { root.FindById(Rows::kContactsSearchId)->SwapChildren(0, 1); },
         [] {
             // Field 1 began as the first row, so after the swap it has to be second.
             const std::vector<SearchField>& fields = Settings().GetContactsSearchFields();
             ASSERT_GE(fields.size(), 2u);
             EXPECT_EQ(fields[1].id, DWORD(1));
         }},
        FlagCase("second tap", Rows::kDoubleTapId, SettingsFlag::DoubleTapActs),
        FlagCase("SIM contacts", Rows::kSimContactsId, SettingsFlag::SimContacts),
        FlagCase("letter headers", Rows::kLetterHeadersId, SettingsFlag::LetterHeaders),
        FlagCase("index bar", Rows::kIndexBarId, SettingsFlag::IndexBar),
        FlagCase("letter while scrolling", Rows::kLetterWhileScrollingId,
                 SettingsFlag::IndexLetterWhileScrolling),
        ChoiceCase("cover style", Rows::kCoverStyleId, 3, [] { return Settings().GetCoverStyle(); }),
        FlagCase("picture fill", Rows::kPictureFillId, SettingsFlag::PictureFill),
        FlagCase("pictures", Rows::kShowPicturesId, SettingsFlag::ShowPictures),
        FlagCase("chosen number", Rows::kShowNumberId, SettingsFlag::ShowContactNumber),
        FlagCase("company", Rows::kShowCompanyId, SettingsFlag::ShowCompany),
        {"number masks",
         [](OptionItem& root) {
             // A new row goes to the end of the page, so the check looks at the last mask stored.
             root.FindById(Rows::kNumberMasksPageId)
                 ->AddChild(std::make_unique<ListEntryOptionItem>(kNoOptionId, nullptr, u"xx-xx", u"12-34"));
         },
         [] { EXPECT_EQ(Settings().GetNumberMasks().back(), u"xx-xx"); }},
        {"templates",
         [](OptionItem& root) {
             root.FindById(Rows::kTemplatesPageId)
                 ->AddChild(std::make_unique<TextOptionItem>(kNoOptionId, nullptr, u"Late", u"", u"%s"));
         },
         [] { EXPECT_EQ(Settings().GetSmsTemplates().back(), u"Late"); }},
        FlagCase("SMS interface", Rows::kSmsInterfaceId, SettingsFlag::SmsInterfaceFirst),
        {"Today elements",
         [](OptionItem& root) {
             OptionItem& list = *root.FindById(Rows::kTodayElementsId);
             // The list starts as 1, 2, 3 and so on. The swap makes it 3, 2, 1, and taking out
             // position 1 then leaves 3, 1 at the front. The order of the two calls matters, since
             // taking the row out first would move the others up.
             list.SwapChildren(0, 2);
             list.TakeChild(1);
         },
         [] {
             const std::vector<DWORD> elements = Settings().GetTodayElements();
             ASSERT_GE(elements.size(), 2u);
             EXPECT_EQ(elements[0], DWORD(3));
             EXPECT_EQ(elements[1], DWORD(1));
         }},
        {"Today lines", [](OptionItem& root) { Choice(root, Rows::kTodayLinesId).SetSelectedIndex(5); },
         [] {
             // The entries count from one line, so position 5 stands for 6 lines. The one row sets
             // both panels.
             EXPECT_EQ(Settings().GetFavoritesLines(), DWORD(6));
             EXPECT_EQ(Settings().GetCallsLines(), DWORD(6));
         }},
        {"favourites on a hold",
         [](OptionItem& root) { Check(root, Rows::kTodayHoldFavouritesId).SetOn(true); },
         [] { EXPECT_FALSE(Settings().GetFlag(SettingsFlag::TodayFavouritesPanelOnTap)); }},
        {"recent calls on a hold",
         [](OptionItem& root) { Check(root, Rows::kTodayHoldCallsId).SetOn(false); },
         [] { EXPECT_TRUE(Settings().GetFlag(SettingsFlag::TodayRecentCallsPanelOnTap)); }},
        {"font",
         [](OptionItem& root) {
             auto& font =
                 static_cast<FontOptionItem&>(*root.FindById(FontSlot::ContactLine + Rows::kFontIdOffset));
             // A copy with only the height changed, so the rest of the font goes back as it was.
             // The row changes only when the copy is set on it.
             LOGFONTW changed = font.logfont();
             changed.lfHeight = -31;
             font.SetLogfont(changed);
         },
         [] { EXPECT_EQ(Settings().fonts().at(FontSlot::ContactLine).lfHeight, -31); }},
    };
    return cases;
}

TEST_F(SettingsPagesTest, EveryRowChangedAndAcceptedReachesItsSettingAndTheStoredSettings)
{
    // All cases run in one fixture, so each starts from the settings the earlier ones left behind.
    // That is why the tree is built anew for every case and why the flag cases read their starting
    // value late.
    for (const RowCase& row : EveryRow()) {
        SCOPED_TRACE(row.name);
        Build();
        row.change(*root_);
        Apply();
        row.check();
        // What was saved reads back the same into fresh settings.
        AppSettings stored;
        stored.Load(kProgramKey, u"Options");
        AppSettings& current = Settings();
        // The bound is included, so ReminderDisplayOn is compared too. A flag numbered after it is
        // not covered until this bound moves.
        for (size_t flag = 0; flag <= SettingsFlag::ReminderDisplayOn; ++flag)
            EXPECT_EQ(stored.GetFlag(flag), current.GetFlag(flag)) << flag;
        EXPECT_EQ(stored.GetCallButtonApp(), current.GetCallButtonApp());
        EXPECT_EQ(stored.GetTodayElements(), current.GetTodayElements());
        EXPECT_EQ(stored.GetT9SearchFields(), current.GetT9SearchFields());
        EXPECT_EQ(stored.GetContactsSearchFields(), current.GetContactsSearchFields());
        EXPECT_EQ(stored.GetNumberMasks(), current.GetNumberMasks());
    }
    // Each apply has to end the wait cursor as often as it began it, over all the cases together.
    EXPECT_EQ(WaitCursor::depth(), 0);
}

TEST_F(SettingsPagesTest, AcceptingUntouchedRowsWritesBackWhatTheyRead)
{
    // The panels' line counts differ, as they do by default.
    Settings().SetFavoritesLines(4);
    // One row stands for both counts, so an apply that wrote it without a change by the user would
    // make 4 and 2 equal, and the comparison below would show it.
    Settings().SetCallsLines(2);
    // The templates' defaults are stored when first read.
    Settings().GetSmsTemplates();
    Settings().Save();
    const auto before = Registry();
    Build();
    Apply();
    EXPECT_EQ(Registry(), before);
    // The host is told once even when nothing changed, while the theme is not loaded again for a
    // skin that stayed the same.
    EXPECT_EQ(host_.settingsNotices, 1);
    EXPECT_EQ(host_.themeLoadCount, 0);
}

TEST_F(SettingsPagesTest, TheCallIdTextIsStoredWithinFourToFourteen)
{
    // 2 is raised to 4 and 20 is lowered to 14, while 9 lies inside and stays. Text without a
    // number and empty text both end at the lower limit.
    const struct {
        const char16_t* text;
        DWORD stored;
    } cases[] = {{u"2", 4}, {u"20", 14}, {u"9", 9}, {u"none", 4}, {u"", 4}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.stored);
        Build();
        Row<TextOptionItem>(Rows::kCallIdMatchId).SetText(entry.text);
        Apply();
        EXPECT_EQ(Settings().GetCallIdMatch(), entry.stored);
    }
}

TEST_F(SettingsPagesTest, StoredValuesOutsideTheirRowsSelectNothingAndSurviveOk)
{
    // Neither this value nor zero lines has an entry in its row, as the lines row begins at one.
    // The rows then show no text, and an apply must not replace the stored value with some entry's
    // position.
    Settings().SetCallButtonApp(kCallButtonNoPage);
    Settings().SetFavoritesLines(0);
    Settings().SetT9SearchFields({{99, true}, {8, true}});
    Build();
    EXPECT_EQ(Row(Rows::kCallButtonId).GetDisplayText(), u"");
    EXPECT_EQ(Row(Rows::kTodayLinesId).GetDisplayText(), u"");
    // A field the table does not know has no row.
    ASSERT_EQ(Row(Rows::kKeypadSearchId).childCount(), 1u);
    // Field 8 is two to the third power, so its row has the first field's id plus 3. The id
    // follows the field and not the position, which is 0 here.
    EXPECT_EQ(Row(Rows::kKeypadSearchId).child(0)->id(), Rows::kKeypadFieldFirstId + 3);
    Apply();
    EXPECT_EQ(Settings().GetCallButtonApp(), kCallButtonNoPage);
    EXPECT_EQ(Settings().GetFavoritesLines(), DWORD(0));
    // The search fields are written from the rows, so 99, which had no row, is gone after OK,
    // unlike the two single values above.
    EXPECT_EQ(Settings().GetT9SearchFields(), (std::vector<SearchField>{{8, true}}));
}

TEST_F(SettingsPagesTest, TodayElementsKeepTheirKindsWithoutTheirNamesInTheLanguage)
{
    // A language without the elements' names: every name is empty.
    UseTexts(u"||821|On||\n||822|Off||\n");
    // Of the five elements 9 is not a known one and gets no row, which leaves four. The others
    // have to come back in this same order, so they cannot be recognised by their names, which are
    // all empty here.
    Settings().SetTodayElements({4, 9, 2, 8, 1});
    Build();
    EXPECT_EQ(Row(Rows::kTodayElementsId).childCount(), 4u);
    Apply();
    EXPECT_EQ(Settings().GetTodayElements(), (std::vector<DWORD>{4, 2, 8, 1}));
}

TEST_F(SettingsPagesTest, PlatformSwitchesFollowTheirRows)
{
    // Without the phone skin's value its switch is shown disabled and writes
    // nothing new.
    DeleteRegKeyTree(HKEY_LOCAL_MACHINE, kPhoneSkinKey);
    Build();
    EXPECT_FALSE(Row(Rows::kSkinSecurityId).IsEnabled());
    EXPECT_FALSE(Row<CheckOptionItem>(Rows::kStartupShortcutId).on());
    // Changed in the same apply as the disabled switch, to show that the missing phone skin value
    // does not keep the other platform rows from being written.
    Row<CheckOptionItem>(Rows::kStartupShortcutId).SetOn(true);
    Apply();
    EXPECT_TRUE(StartupShortcutExists());
    // An apply remakes the shortcut; switched off it goes.
    Build();
    EXPECT_TRUE(Row<CheckOptionItem>(Rows::kStartupShortcutId).on());
    Row<CheckOptionItem>(Rows::kStartupShortcutId).SetOn(false);
    Apply();
    EXPECT_FALSE(StartupShortcutExists());
}

TEST_F(SettingsPagesTest, ASecondSkinIsLoadedWhenChosenAndTheOldThemeStaysWhenItFails)
{
    // The copy differs from the shipped skin only in its file name, and that name without the
    // extension is what the row lists.
    std::filesystem::copy_file(Host(u"\\skins\\Quillent Default 240x320.qlt"), Host(u"\\skins\\Night.qlt"));
    // The failing load comes first. It leaves the shipped skin in place, so the second round again
    // has a real change to make; the other way round, Night would already be the current theme.
    for (const bool loads : {false, true}) {
        SCOPED_TRACE(loads);
        host_.themeLoads = loads;
        Build();
        auto& skin = Row<ChoiceOptionItem>(Rows::kSkinId);
        ASSERT_EQ(skin.childCount(), 2u);
        // Finds the entry by name, so the test does not depend on the order in which the folder is
        // listed.
        const uint32_t night = skin.child(0)->name() == u"Night" ? 0 : 1;
        skin.SetSelectedIndex(night);
        Apply();
        EXPECT_EQ(Settings().GetTheme(), loads ? u"Night" : kShippedSkin);
    }
    // The failed attempt counts as well: one load for each round.
    EXPECT_EQ(host_.themeLoadCount, 2);
    // A theme that differs only in letter case is the skin's own entry.
    Settings().SetTheme(u"NIGHT");
    Build();
    auto& skin = Row<ChoiceOptionItem>(Rows::kSkinId);
    EXPECT_EQ(skin.child(skin.selectedIndex())->name(), u"Night");
}

TEST_F(SettingsPagesTest, ASecondLanguageChosenIsSelectedAndItsTextsShowAtOnce)
{
    // Both files have the same contents, so the different badge expected below can only come from
    // the file's name.
    WriteHostFile(u"\\lang\\1031.lng", ReadHostFile(u"\\lang\\1033.lng"));
    Build();
    auto& language = Row<ChoiceOptionItem>(Rows::kLanguageId);
    ASSERT_EQ(language.childCount(), 2u);
    uint32_t german = 0;
    // The loop has no bound of its own. It relies on the count checked above and on the new file
    // being one of the two entries, in whichever order they are listed.
    while (language.child(german)->valueText() != u"1031.lng")
        ++german;
    EXPECT_EQ(language.child(german)->icon(), SkinImageId::LanguageBadgeFirst + 5);
    language.SetSelectedIndex(german);
    Apply();
    EXPECT_EQ(Settings().languageFile(), u"1031.lng");
}

TEST_F(SettingsPagesTest, ALanguageRowWithoutTheCurrentLanguageKeepsIt)
{
    // The current language was loaded during set-up, so its texts stay in use although its file is
    // now gone under that name. The row has one entry, and it is not the current language, so
    // nothing is selected.
    std::filesystem::rename(Host(u"\\lang\\1033.lng"), Host(u"\\lang\\1031.lng"));
    Build();
    EXPECT_EQ(Row(Rows::kLanguageId).GetDisplayText(), u"");
    Apply();
    EXPECT_EQ(Settings().languageFile(), u"1033.lng");
}

TEST_F(SettingsPagesTest, AChangedFileAsFormatReachesTheContactsAndTheScreens)
{
    std::vector<DWORD> formats;
    AppSettings::ListFileAsFormats(formats);
    ASSERT_GE(formats.size(), 2u);
    // The format is kept in two places, the settings and the contact records. Both start at the
    // first format, so that each has to change for the checks below to pass.
    Settings().SetFileAsAllContacts(formats[0]);
    ContactRecord::SetFileAsAllContacts(formats[0]);
    Build();
    // The row lists the formats in the order of ListFileAsFormats, so position 1 stands for
    // formats[1].
    Row<ChoiceOptionItem>(Rows::kFileAsId).SetSelectedIndex(1);
    Apply();
    EXPECT_EQ(Settings().GetFileAsAllContacts(), formats[1]);
    EXPECT_EQ(ContactRecord::FileAsAllContacts(), formats[1]);
    // The contacts page re-sorts on the frame's notice.
    EXPECT_EQ(host_.settingsNotices, 1);
}

// Adds nothing to the fixture; it only gives the option file's test a suite name of its own.
class SettingsPagesOptionFileTest : public SettingsPagesTest {};

TEST_F(SettingsPagesOptionFileTest, RecordsOfTheMessagesRowsLoadIntoATreeWithSeveralMasks)
{
    // Four masks give the masks page four children, and the stream read below holds no record for
    // any of them.
    Settings().SetNumberMasks({u"+1 xxx", u"+44 xxxx", u"xx-xx", u"x"});
    Build();
    // Written by another build of the tree: without the masks' own record.
    const optiontree::Stream stream =
        optiontree::Stream(2)
            .Record(Rows::kMessagesPageId, OptionKind::Action, {})
            .Record(Rows::kSmsInterfaceId, OptionKind::Check, optiontree::Bytes().Byte(1));
    // The stream opens with 8 bytes of version and count. The first record has no value and ends
    // at 8 + 12 = 20; the second holds one byte and ends at 20 + 12 + 1 = 33. The count given to
    // the stream has to match the records added, as nothing there counts them.
    WriteHostFile(u"\\options.qopt", stream.str());
    FileReader reader(FileBuffering::Direct);
    ASSERT_TRUE(reader.Open(u"\\options.qopt"));
    EXPECT_TRUE(root_->ReadOptions(reader));
    EXPECT_TRUE(Row<CheckOptionItem>(Rows::kSmsInterfaceId).on());
    // Rows that the stream does not mention keep what the build gave them, so the four masks are
    // still there after reading.
    EXPECT_EQ(Row(Rows::kNumberMasksPageId).childCount(), 4u);
}

} // namespace
