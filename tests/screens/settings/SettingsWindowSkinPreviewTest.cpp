// The skin choice's preview command over skins of every version in the
// skins folder, with and without a preview picture, and the preview it shows.
#include "SettingsWindowTest.h"

#include "app/AppFolders.h"
#include "screens/settings/PictureView.h"

namespace settingswindow {
namespace {

// The preview skins' tint, which tells their pictures from the window's.
constexpr uint8_t kPreviewTint = 7;
// Differs from the 240 x 320 of the screen, so the size read back from the view tells that the
// skin's own picture arrived.
constexpr TestImageSize kPreviewSize{.width = 60, .height = 80};

class SettingsWindowSkinPreviewTest : public SettingsWindowTest {
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // The skins page has to look in the folder the files below are written to.
        SetAppFolder(kSkinsFolder, u"\\skins");
        struct Written {
            const char16_t* name;
            uint32_t version;
            bool preview;
        };
        for (const Written& skin : {Written{u"Old", 1200, false}, Written{u"Middle", 1210, false},
                                    Written{u"New", 1300, true}, Written{u"Bare", 1300, false}}) {
            TestSkinOptions options{
                .version = skin.version, .width = 240, .height = 320, .tint = kPreviewTint};
            // The size is given for all four skins; "missing" then leaves the picture out of every
            // one but "New".
            options.sizes = {{SkinImageId::SkinPreview, kPreviewSize}};
            if (!skin.preview)
                options.missing = {SkinImageId::SkinPreview};
            ASSERT_TRUE(WriteTestSkin(u"\\skins\\" + std::u16string(skin.name) + u".qlt", options));
        }
    }

    // The skins page, its choice's entries these names.
    OptionPageWindow& OpenSkins(std::initializer_list<const char16_t*> names)
    {
        Open();
        auto& skins = static_cast<ChoiceOptionItem&>(*Top().item().FindById(Id::Skins));
        // Replaces "Plain" and "Fancy" while the window is still on its first page, so the page
        // opened next lists these names. Index 0 makes the first name the chosen one, which is row
        // 1 there.
        skins.SetChoices(Entries(names), 0);
        return OpenRow(RowOf(Id::Skins));
    }

    // False both when the menu has no such command and when the command is disabled.
    bool PreviewEnabled() const
    {
        const MenuItem* command = MenuBar::FindItem(Top().menuBar().items(), OptionsMenuBar::SkinPreview);
        return command && !command->Has(MenuState::Disabled);
    }
};

TEST_F(SettingsWindowSkinPreviewTest, OnlyANewerSkinWithAPreviewPictureCanBePreviewed)
{
    // Rows count from 1 in the order of the names, so "New" is row 3. No file is written for
    // "Missing", which makes row 5 a choice whose skin cannot be loaded.
    OptionPageWindow& page = OpenSkins({u"Old", u"Middle", u"New", u"Bare", u"Missing"});
    const struct {
        const char* name;
        int row;
        bool enabled;
    } cases[] = {
        {.name = "1200", .row = 1, .enabled = false},
        {.name = "1210", .row = 2, .enabled = false},
        {.name = "1300 with the picture", .row = 3, .enabled = true},
        {.name = "1300 without it", .row = 4, .enabled = false},
        // Not replaced by the first skin that loads.
        {.name = "no such skin", .row = 5, .enabled = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A tap on the chosen row would take it and go back.
        if (List().selectedIndex() != c.row)
            TapRow(c.row, 10);
        ASSERT_EQ(List().selectedIndex(), c.row);
        EXPECT_EQ(PreviewEnabled(), c.enabled);
        // Triggered even while disabled, since a disabled command must not bring up a popup
        // either.
        page.menuBar().TriggerCommand(OptionsMenuBar::SkinPreview);
        EXPECT_EQ(page.popup() != nullptr, c.enabled);
        if (auto* view = dynamic_cast<PictureView*>(page.popup())) {
            // Closed before the next case, whose tap has to reach the list and not the picture.
            view->ClosePopup(PopupResult::Accepted);
            Settle();
        }
    }
}

TEST_F(SettingsWindowSkinPreviewTest, ThePreviewShowsThePictureOfTheChosenSkinUntilATap)
{
    // "Bare" is the chosen skin and has no picture. The tap on row 2 only selects "New", so the
    // preview has to follow the selection and not the choice in force.
    OptionPageWindow& page = OpenSkins({u"Bare", u"New"});
    TapRow(2, 10);
    page.menuBar().TriggerCommand(OptionsMenuBar::SkinPreview);
    auto* view = dynamic_cast<PictureView*>(page.popup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->id(), OptionPageWindow::kPreviewId);
    EXPECT_EQ(view->picture().width(), kPreviewSize.width);
    EXPECT_EQ(view->picture().height(), kPreviewSize.height);
    Pass();
    Paint();
    // The view covers the middle of the screen, (120, 160) at 240 x 320. The colour there is
    // worked out from the picture's id and the tint, so the window's own skin would give another
    // one.
    EXPECT_EQ(At(width_ / 2, height_ / 2), TestSkinPixel565(SkinImageId::SkinPreview, kPreviewTint));

    Tap(POINT{10, 10});
    Settle();
    EXPECT_EQ(page.popup(), nullptr);
    EXPECT_EQ(List().selectedIndex(), 2) << "the tap closed the preview and reached nothing else";
}

TEST_F(SettingsWindowSkinPreviewTest, ClosingTheWindowWithAPreviewSkinLoadedLeavesNothingBehind)
{
    for (const int32_t command : {OptionsMenuBar::Ok, OptionsMenuBar::Cancel}) {
        SCOPED_TRACE(command);
        // Both rounds share one owner, so the answer of the first would be counted again in the
        // second.
        owner_->answers.clear();
        // The only name is also the chosen one, so its preview can be opened without a tap on the
        // list.
        OptionPageWindow& page = OpenSkins({u"New"});
        page.menuBar().TriggerCommand(OptionsMenuBar::SkinPreview);
        ASSERT_NE(page.popup(), nullptr);
        page.popup()->ClosePopup(PopupResult::Accepted);
        Settle();
        // Leaves the skins page first: Ok and Cancel are triggered on the first page.
        page.menuBar().TriggerCommand(OptionsMenuBar::Back);
        Settle();
        CallMovingClock([&] { Top().menuBar().TriggerCommand(command); });
        Settle();
        // Exactly one answer for each window, accepted for Ok and not for Cancel.
        ASSERT_EQ(owner_->answers.size(), 1u);
        EXPECT_EQ(owner_->answers[0].accepted, command == OptionsMenuBar::Ok);
        EXPECT_EQ(owner_->popup(), nullptr);
        EXPECT_EQ(SettingsWindow::Current(), nullptr);
    }
}

} // namespace
} // namespace settingswindow
