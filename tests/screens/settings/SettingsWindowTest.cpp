/*
 * Builds the screen the settings tests run on, shows the window there and works it as a finger
 * would. SetUp prepares the skin, the texts, the owner and a host window for the edit box; Open
 * has to come before the helpers that work on pages, which reach them through window_. Those act
 * on the top page alone, so a row number holds only while that page is on top. Settle lets a slide
 * end before the next step looks at the page.
 */
#include "SettingsWindowTest.h"

#include "app/Resources.h"
#include "platform/windows/window.h"
#include "ui/ContainerPanel.h"
#include "ui/EditControlManager.h"

#include <algorithm>

namespace settingswindow {

namespace {
constexpr char16_t kHostClass[] = u"SettingsWindowHost";
} // namespace

void SettingsWindowTest::SetUp()
{
    ScreenTest::SetUp();
    OpenScreen(240, 320);
    UseSkin({.width = 240,
             .height = 320,
             .sizes = {{SkinImageId::ListRow, {8, kRow}},
                       {SkinImageId::ListRowSelected, {8, kRow}},
                       {SkinImageId::ListRowTapped, {8, kRow}},
                       {SkinImageId::GroupHeader, {8, kHeading}},
                       {SkinImageId::IncludeMark, {2 * kMark, kMark}},
                       {SkinImageId::RadioMark, {2 * kMark, kMark}},
                       {SkinImageId::SubmenuArrow, {2 * kMark, kMark}},
                       {SkinImageId::ValueBox, {30, 24}},
                       {SkinImageId::ClearButton, {16, 16}}}});
    UseTexts(u"||160|None||\n||719|OK||\n||718|Cancel||\n||723|Back||\n||815|Reset?||\n||816|Delete?||\n"
             u"||660|A||\n||661|B||\n||662|C||\n||663|D||\n||821|On||\n||822|Off||\n"
             u"||584|News||\n||865|No news||\n||48|No connection||\n");
    owner_ = Place(std::make_unique<WindowOwner>());
    const WNDCLASSW windowClass{.lpfnWndProc = DefWindowProcW, .lpszClassName = kHostClass};
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    hostWindow_ = CreateWindowExW(0, kHostClass, u"", WS_VISIBLE, 0, 0, 240, 320, 0, 0, 0, nullptr);
    ASSERT_NE(hostWindow_, HWND(0));
    EditControlManager::Instance().SetHost(0, hostWindow_);
}

void SettingsWindowTest::TearDown()
{
    // The edit and the screen are closed while the host window of the edit box still exists.
    EditControlManager::Instance().EndEdit(false);
    CloseScreen();
    DestroyWindow(hostWindow_);
    ScreenTest::TearDown();
}

SettingsWindow& SettingsWindowTest::Open()
{
    // Each window gets a tree of its own, so changes made in one do not show in the next.
    window_ = owner_->ShowPopup(std::make_unique<SettingsWindow>(MakeTree()), OwnerView::Hidden);
    window_->SetRect(RECT{0, 0, width_, height_});
    Settle();
    return *window_;
}

void SettingsWindowTest::Settle()
{
    // A fixed number of passes, so whatever a test waits for has to end within 40.
    for (int pass = 0; pass < 40; ++pass)
        Pass();
}

void SettingsWindowTest::CancelWindow()
{
    EditControlManager::Instance().EndEdit(false);
    while (window_->pageCount() > 1) {
        Top().GoBack();
        Settle();
    }
    CallMovingClock([&] { Top().menuBar().TriggerCommand(OptionsMenuBar::Cancel); });
    Settle();
    ASSERT_EQ(SettingsWindow::Current(), nullptr);
}

int SettingsWindowTest::RowCentre(int row) const
{
    const ListItem* item = List().GetItem(row);
    // A row at 80 and 40 high, in a list at y 30 scrolled by 20, has its centre at 30 + 80 - 20 +
    // 20 = 110.
    return List().ScreenRect().top + item->top - List().scrollOffset() + item->height / 2;
}

void SettingsWindowTest::TapRow(int row, int x)
{
    // Into view first, as a finger would scroll it.
    const ListItem* item = List().GetItem(row);
    // Puts the row at the bottom edge: top 240 and height 40 in a list 200 high scroll to 80. Near
    // the start the result would be negative and becomes 0.
    if (item->top < List().scrollOffset() ||
        item->top + item->height > List().scrollOffset() + List().height())
        List().SetScrollOffset(std::max(0, item->top + item->height - List().height()),
                               ListControl::Overscroll::Denied);
    Tap(POINT{List().ScreenRect().left + x, RowCentre(row)});
}

OptionPageWindow& SettingsWindowTest::OpenRow(int row)
{
    // A row already selected opens at the first tap, so the selecting tap is left out.
    if (List().selectedIndex() != row)
        TapRow(row, 10);
    TapRow(row, 10);
    Settle();
    return Top();
}

int SettingsWindowTest::RowOf(int32_t id) const
{
    // Rows that stand for no item are passed over.
    for (int row = 0; row < List().itemCount(); ++row)
        if (const OptionItem* item = List().RowItem(row); item && item->id() == id)
            return row;
    return -1;
}

} // namespace settingswindow
