// The settings window over a tree of every kind of page, on a 240 x 320
// screen of the test skin: rows 40 pixels high, headings 30, marks 40 x 20
// (two 20-pixel frames). The window is a popup of an owner that keeps what
// the window answered.
#pragma once

#include "screens/TestHost.h"
#include "support/MovingClock.h"
#include "support/ScreenTest.h"

#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/CheckOptionItem.h"
#include "screens/settings/ChoiceOptionItem.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/OptionChoice.h"
#include "screens/settings/OptionPageWindow.h"
#include "screens/settings/OptionsMenuBar.h"
#include "screens/settings/OptionsScreen.h"
#include "screens/settings/OrderedListOptionItem.h"
#include "screens/settings/PathOptionItem.h"
#include "screens/settings/SettingsPageItem.h"
#include "screens/settings/SettingsWindow.h"
#include "screens/settings/TextOptionItem.h"

#include <memory>
#include <string>
#include <vector>

namespace settingswindow {

inline constexpr int kRow = 40;
inline constexpr int kHeading = 30;
inline constexpr int kMark = 20;

namespace Id {
inline constexpr int32_t Page = 10;
inline constexpr int32_t Master = 11;
inline constexpr int32_t Dependent = 12;
inline constexpr int32_t Choice = 13;
inline constexpr int32_t Switched = 14;
inline constexpr int32_t Text = 15;
inline constexpr int32_t Sound = 16;
inline constexpr int32_t Inline = 17;
inline constexpr int32_t Masks = 20;
inline constexpr int32_t Templates = 30;
inline constexpr int32_t Order = 40;
inline constexpr int32_t Fonts = 60;
inline constexpr int32_t News = 70;
inline constexpr int32_t About = 80;
inline constexpr int32_t Skins = 90;
} // namespace Id

inline std::vector<std::unique_ptr<OptionItem>> Entries(std::initializer_list<const char16_t*> names)
{
    std::vector<std::unique_ptr<OptionItem>> entries;
    for (const char16_t* name : names)
        entries.push_back(std::make_unique<OptionItem>(kNoOptionId, nullptr, name, u"", kNoOptionIcon));
    return entries;
}

// The root's rows, in order: the page, the masks, the templates, the
// ordered list, the fonts, the news, the about page, the skins.
inline std::unique_ptr<OptionItem> MakeTree()
{
    auto root =
        std::make_unique<ActionOptionItem>(0, nullptr, u"Settings", u"", kNoOptionIcon, ActionCode::Root);
    auto* page = root->AddChild(
        std::make_unique<ActionOptionItem>(Id::Page, nullptr, u"Page", u"", kNoOptionIcon, ActionCode::Page));
    page->AddChild(std::make_unique<OptionChoice>(1, nullptr, u"Switches"));
    auto* master =
        page->AddChild(std::make_unique<CheckOptionItem>(Id::Master, nullptr, u"Master", u"", true, nullptr));
    page->AddChild(
        std::make_unique<CheckOptionItem>(Id::Dependent, nullptr, u"Dependent", u"", true, master));
    page->AddChild(std::make_unique<OptionChoice>(2, nullptr, u"Choices"));
    page->AddChild(std::make_unique<ChoiceOptionItem>(Id::Choice, nullptr, u"Size", kNoOptionIcon,
                                                      Entries({u"Small", u"Medium", u"Large"}), 1, false,
                                                      nullptr, ChoiceDisplay::Plain));
    page->AddChild(std::make_unique<ChoiceOptionItem>(Id::Switched, nullptr, u"Light", kNoOptionIcon,
                                                      Entries({u"Dim", u"Bright"}), 0, true, nullptr,
                                                      ChoiceDisplay::Switched));
    page->AddChild(std::make_unique<TextOptionItem>(Id::Text, nullptr, u"", u"Area code", u"%s"));
    page->AddChild(std::make_unique<PathOptionItem>(Id::Sound, nullptr, u"Ring", u"\\Windows\\ring.wav"));
    page->AddChild(std::make_unique<ChoiceOptionItem>(Id::Inline, nullptr, u"Lines", kNoOptionIcon,
                                                      Entries({u"One", u"Two"}), 0, false, nullptr,
                                                      ChoiceDisplay::Inline));
    auto* masks = root->AddChild(std::make_unique<ActionOptionItem>(Id::Masks, nullptr, u"Masks", u"",
                                                                    kNoOptionIcon, ActionCode::DisplayMasks));
    masks->AddChild(std::make_unique<ListEntryOptionItem>(Id::Masks + 1, nullptr, u"+1 xxx", u"+1 123"));
    auto* templates = root->AddChild(std::make_unique<ActionOptionItem>(
        Id::Templates, nullptr, u"Templates", u"", kNoOptionIcon, ActionCode::TextTemplates));
    templates->AddChild(std::make_unique<TextOptionItem>(Id::Templates + 1, nullptr, u"Call me", u"", u"%s"));
    std::vector<std::unique_ptr<ListEntryOptionItem>> fields;
    for (const char16_t* name : {u"First", u"Middle", u"Last"})
        fields.push_back(std::make_unique<ListEntryOptionItem>(Id::Order + 1 + int32_t(fields.size()),
                                                               nullptr, name, u""));
    root->AddChild(std::make_unique<OrderedListOptionItem>(Id::Order, nullptr, u"Order", u"",
                                                           std::move(fields), OrderedListDisplay::Movable));
    auto* fonts = root->AddChild(std::make_unique<ActionOptionItem>(Id::Fonts, nullptr, u"Fonts", u"",
                                                                    kNoOptionIcon, ActionCode::Fonts));
    LOGFONTW font{};
    font.lfHeight = -30;
    fonts->AddChild(std::make_unique<FontOptionItem>(Id::Fonts + 1, nullptr, u"Names", font));
    fonts->AddChild(std::make_unique<FontOptionItem>(Id::Fonts + 2, nullptr, u"Numbers", font));
    root->AddChild(
        std::make_unique<ActionOptionItem>(Id::News, nullptr, u"News", u"", kNoOptionIcon, ActionCode::News));
    auto* about = root->AddChild(std::make_unique<ActionOptionItem>(Id::About, nullptr, u"About", u"",
                                                                    kNoOptionIcon, ActionCode::About));
    about->AddChild(std::make_unique<SettingsPageItem>(nullptr));
    root->AddChild(std::make_unique<ChoiceOptionItem>(Id::Skins, nullptr, u"Skin", kNoOptionIcon,
                                                      Entries({u"Plain", u"Fancy"}), 0, false, nullptr,
                                                      ChoiceDisplay::Skins));
    return root;
}

// The element the window is a popup of; keeps its answers.
class WindowOwner : public SkinElement {
public:
    WindowOwner() : SkinElement(99) {}
    void OnMessageOk(SkinElement* popup) override { Record(popup, true); }
    void OnMessageCancel(SkinElement* popup) override { Record(popup, false); }

    struct Answer {
        int id = 0;
        bool accepted = false;
        int32_t rootId = -2;
        size_t rootChildren = 0;
    };
    std::vector<Answer> answers;

private:
    void Record(SkinElement* popup, bool accepted)
    {
        auto* window = dynamic_cast<SettingsWindow*>(popup);
        answers.push_back({popup->id(), accepted, window ? window->root().id() : -2,
                           window ? window->root().childCount() : 0});
    }
};

class SettingsWindowTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window over a fresh tree, shown and settled on its first page.
    SettingsWindow& Open();
    OptionPageWindow& Top() const { return *static_cast<OptionPageWindow*>(window_->topPage()); }
    OptionsScreen& List() const { return *Top().list(); }
    // Opens the page of the root's row (1 for the first child) with two
    // taps, and lets the slide end.
    OptionPageWindow& OpenRow(int row);
    void Settle();
    // Back to the first page and cancelled there: the window is gone.
    void CancelWindow();
    // A tap on a row of the top page's list at x.
    void TapRow(int row, int x);
    int RowCentre(int row) const;
    int RightArea() const { return List().width() - kMark; }
    // Row of the child with the id on the top page; -1 for none.
    int RowOf(int32_t id) const;

    TestHost host_;
    // The window the edit box stands in.
    HWND hostWindow_ = 0;
    WindowOwner* owner_ = nullptr;
    SettingsWindow* window_ = nullptr;
};

} // namespace settingswindow
