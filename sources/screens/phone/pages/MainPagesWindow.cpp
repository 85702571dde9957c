/*
 * Shows one of four tab pages at a time and passes taps, keys, popup answers and drawing to the
 * page they concern. ShowPage asks for a tab by triggering its menu command, while SelectTab makes
 * the change: it sets currentTab_, tells the pages and lays them out. Layout also decides
 * stripShown_, which hit testing and drawing both read, so the bands drawn match the bands that
 * take taps. Process does the recurring work in a fixed order: layout, strip, in-call keypad mode,
 * header, keys.
 */
#include "screens/phone/pages/MainPagesWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "phone/Keys.h"
#include "phone/MainWindowMessages.h"
#include "platform/kernel/ProcessState.h"
#include "platform/windows.h"
#include "screens/ScreenHost.h"
#include "screens/contacts/ContactDetailsWindow.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/contacts/ContactsFilterScreen.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/dialpad/DialPadScreen.h"
#include "screens/phone/incall/InCallStatus.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "screens/settings/ShowSettingsPages.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/IndexBar.h"
#include "ui/InputQueue.h"
#include "ui/MessageDialog.h"
#include "ui/ScrollBar.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The strip belongs to the one pages window there is, but outlives it: a
// press taken before the window was made again still counts.
struct StripState {
    // Set by a press inside the strip, and cleared by the next release or as soon as the strip is
    // not shown.
    bool pressed = false;
    // The call text the strip last showed.
    std::u16string lastText;
};

StripState& Strip()
{
    static StripState state;
    return state;
}

// A function's static lives until the process ends, so ProcessState is given this way to put the
// strip back to its defaults.
platform::ProcessState::Holder g_stripReset([] { Strip() = {}; });

// The popups the window owns, by element id.
enum PopupId : int {
    // OnMessageOk and OnMessageCancel tell the popups apart by these numbers alone, so a popup
    // must be created with the matching id.
    Confirmation = 7,
    FilterScreen = 8,
    NumberTarget = 10,
    SpeedDialContact = 11,
    FavouriteContact = 12,
    SettingsPages = 16,
};

// What a confirmation was asked for: the menu command that asked.
enum RequestCode : int {
    DeleteCallsOfRow = 15,
    DeleteAllCalls = 16,
    DeleteContact = 29,
    Quit = 42,
};

// The band of a tapped list row serves as the call strip.
constexpr int kStripImage = SkinImageId::ListRowTapped;

// The frame's page of the in-call screen.
constexpr int kInCallScreen = 4;

// Insets of the header text from the edges of its bar; the right and bottom ones are subtracted in
// DrawHeader.
constexpr int kHeaderLeft = 5;
constexpr int kHeaderTop = 2;
constexpr int kHeaderRight = 2;
constexpr int kHeaderBottom = 4;

// Without a skin the height is 0, so the band in question simply takes no room in the layout.
int ImageHeight(int number)
{
    const Skin* appSkin = SkinElement::skin();
    return appSkin ? int(appSkin->GetImageHeight(uint32_t(number))) : 0;
}

bool Contains(const RECT& rect, POINT point)
{
    // The right and bottom edges are outside. With a strip 30 high, y = 29 hits the strip and y =
    // 30 already belongs to the header below it.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool HasHeaderText(const PictureListScreen& page)
{
    // Stricter than Layout, which asks headerShown() alone: a shown header without text keeps its
    // band, but this window neither draws it nor takes taps on it.
    return page.headerShown() && !page.headerText().empty();
}

} // namespace

MainPagesWindow::MainPagesWindow(PhoneWindow& phone, InCallStatus& calls)
    : Screen(-1), InstanceSlot<MainPagesWindow>(this), phone_(phone), calls_(calls)
{
    SettingsStore& settings = AppSettings::Instance();
    // AddChild takes over ownership, so the member pointers only refer to the children and must
    // not be deleted.
    favourites_ = AddChild(std::make_unique<FavouritesPage>(settings, *this));
    callLog_ = AddChild(std::make_unique<CallLogPage>(settings, *this));
    contacts_ = AddChild(std::make_unique<ContactsPage>(settings, *this));
    dialPad_ = AddChild(std::make_unique<DialPadScreen>(*this));
    // The index bar is given contacts_, so the contacts page has to be created before it.
    indexBar_ = AddChild(std::make_unique<IndexBar>(settings, contacts_, kIndexBarId));
    menu_ = AddChild(std::make_unique<MainMenuList>(*this, calls));
    searchBar_ = AddChild(std::make_unique<ContactsSearchBar>());
    // No page shows before the first tab is chosen.
    for (SkinElement* page :
         std::array<SkinElement*, 6>{favourites_, callLog_, contacts_, dialPad_, indexBar_, searchBar_}) {
        page->SetVisible(false);
        page->SetActive(false);
    }
}

MainPagesWindow::~MainPagesWindow()
{
    // Counterpart of the PrepareSharedImages call in Notify; the images belong to the list pages
    // in common, not to one of them.
    PictureListScreen::ReleaseSharedImages();
}

void MainPagesWindow::ShowPage(int tab)
{
    // This calls ShowPage again for the old tab before the new one is handled. Asked for Contacts
    // (2) during the mode, the inner call triggers command 4 for the dial pad, and the outer call
    // then goes on to command 3.
    if (inCallKeypadMode_)
        EndInCallKeypadMode();
    if (SkinElement* open = popup())
        open->ClosePopup(PopupResult::Cancelled);
    menu_->SetOpenItem(MenuBar::Opening::Close, nullptr, menu_->items());
    menu_->UpdateLayout(MenuBar::Layout::Keep);
    // Tested after the popup and menus are closed, so asking for the current tab still closes
    // them. kNoTab equals TabCount and is turned away by the range test.
    if (tab == currentTab_ || tab < 0 || tab >= TabCount)
        return;
    menu_->UpdateCommandUI();
    // The tab items' commands are the tab numbers plus one: Favourites (0) is command 1 and
    // DialPad (3) is command 4.
    menu_->TriggerCommand(tab + 1);
    menu_->SetOpenItem(MenuBar::Opening::Close, nullptr, menu_->items());
    menu_->UpdateLayout(MenuBar::Layout::Keep);
}

void MainPagesWindow::EndInCallKeypadMode()
{
    // Must be cleared before ShowPage runs below, because ShowPage calls this method while the
    // flag is set and the two would recurse without end.
    inCallKeypadMode_ = false;
    menu_->BuildMainItems();
    const int previous = currentTab_;
    // Makes ShowPage see the old tab as a new one. Otherwise it would return early and the tab's
    // item in the rebuilt menu would not be triggered.
    currentTab_ = kNoTab;
    ShowPage(previous);
}

void MainPagesWindow::EnterInCallKeypadMode()
{
    inCallKeypadMode_ = true;
    menu_->BuildInCallItems();
    // Goes straight to SelectTab, since ShowPage would end the mode that has just been set.
    if (currentTab_ != DialPad)
        SelectTab(DialPad);
    // The keypad over a call starts on an empty field: the number dialled
    // before, or the call the field showed, is no digit to send. The dial
    // pad's own tab hook keeps the field, so the reset runs here.
    dialPad_->ResetField();
}

void MainPagesWindow::SelectTab(int tab)
{
    const int previous = currentTab_;
    currentTab_ = tab;
    // Each page appears twice because it is used through two base classes, as an element and as a
    // listener. The order must follow the Tab enum, whose values index the array.
    const std::array<std::pair<SkinElement*, TabPageListener*>, TabCount> pages = {{
        {favourites_, favourites_},
        {callLog_, callLog_},
        {contacts_, contacts_},
        {dialPad_, dialPad_},
    }};
    for (int i = 0; i < TabCount; ++i) {
        const bool shown = i == tab;
        auto [page, listener] = pages[size_t(i)];
        page->SetVisible(shown);
        page->SetActive(shown);
        // Selecting the same tab again refreshes visibility and layout but calls no hooks. On a
        // real change all four pages are told: going from tab 0 to 2, pages 1 and 3 hear false as
        // well, so a hook must bear being told twice that it is hidden.
        if (previous != tab)
            listener->OnTabChanged(shown);
    }
    Layout();
    UpdateChildVisibility();
}

void MainPagesWindow::UpdateChildVisibility()
{
    const bool indexEnabled = AppSettings::Instance().GetFlag(SettingsFlag::IndexBar);
    // The index bar takes the place of the list's own scroll bar.
    contacts_->SetScrollBarEnabled(!indexEnabled);
    contacts_->scrollBar().SetVisible(!indexEnabled);
    const bool onContacts = currentTab_ == Contacts;
    // Layout uses the same setting and letter filter to decide whether the list gives up width for
    // the bar. Change both together, or the list leaves a gap or runs beneath the bar.
    const bool indexShown = onContacts && indexEnabled && contacts_->letterFilter() == 0;
    indexBar_->SetVisible(indexShown);
    indexBar_->SetActive(indexShown);
    const bool searchShown = onContacts && contacts_->searchMode();
    searchBar_->SetVisible(searchShown);
    searchBar_->SetActive(searchShown);
}

void MainPagesWindow::Layout()
{
    try {
        const ScreenHost* host = ScreenHost::Current();
        stripShown_ = host && host->callInProgress();
        const int w = width();
        const int bottom = height() - menu_->height();
        // The menu is placed first because its top edge is the lower limit of the pages.
        menu_->MoveTo(0, bottom);
        // With a height of 400, a menu of 40, a strip of 30 and a header of 20, the favourites
        // span 30 to 360, and the call log 50 to 360 when its header is shown.
        const int top = stripShown_ ? ImageHeight(kStripImage) : 0;
        const int header = ImageHeight(SkinImageId::HeaderBarFirst);

        favourites_->SetRect({0, top, w, bottom});
        callLog_->SetRect({0, top + (callLog_->headerShown() ? header : 0), w, bottom});

        const bool showIndex =
            AppSettings::Instance().GetFlag(SettingsFlag::IndexBar) && contacts_->letterFilter() == 0;
        // y moves down past each band in use. With the strip of 30, the header of 20 and a search
        // field of 25, the search bar takes 50 to 75 and the list starts at 75.
        int y = top + (contacts_->headerShown() ? header : 0);
        if (contacts_->searchMode()) {
            const int search = ImageHeight(SkinImageId::SearchField);
            searchBar_->SetRect({0, y, w, y + search});
            y += search;
        }
        const int indexWidth = indexBar_->GetWidth();
        // At a width of 240 with an index bar of 20, the list ends at 220 when the bar is shown
        // and at 240 otherwise. The bar's own place is set either way, as its visibility is
        // decided in UpdateChildVisibility.
        contacts_->SetRect({0, y, w - (showIndex ? indexWidth : 0), bottom});
        indexBar_->SetRect({w - indexWidth, y, w, bottom});

        // The dial pad starts at 0 even during a call, because DrawForeground leaves the strip out
        // on that tab.
        dialPad_->SetRect({0, 0, w, bottom});
    } catch (...) {
        WriteLogWarning(u"Apps: reps");
        throw 0;
    }
}

void MainPagesWindow::OpenContactDetails(ContactRecord* contact, const CallLogEntry* entry)
{
    if (!contact && !entry)
        return;
    std::vector<const CallLogEntry*> calls;
    if (contact)
        callLog_->CollectCallsOfContact(contact, calls);
    else
        callLog_->CollectCallsOfNumber(*entry, calls);
    // A given entry wins over the collected calls; without one the first collected call is used,
    // or null if the contact has none. It points to the entry itself and not into the vector, so
    // it stays valid when the vector is moved below.
    const CallLogEntry* call = entry ? entry : (calls.empty() ? nullptr : calls.front());
    // A known contact opens on its fields; a bare number has none to show and opens on its calls.
    const auto view = contact ? ContactDetailsWindow::View::Fields : ContactDetailsWindow::View::Calls;
    phone_.PushPage(std::make_unique<ContactDetailsWindow>(contact, std::move(calls), view, call));
}

bool MainPagesWindow::Dial(const std::u16string& number, SkinElement* owner)
{
    return phone_.Dial(number, owner);
}

void MainPagesWindow::PushPage(std::unique_ptr<Screen> page)
{
    phone_.PushPage(std::move(page));
}

void MainPagesWindow::ShowPopupOverPages(std::unique_ptr<SkinElement> popup)
{
    ShowPopup(std::move(popup), OwnerView::Hidden);
}

PicturePool* MainPagesWindow::contactPictures()
{
    // The pool stays the property of the contacts page, so the pointer is good only while that
    // page exists.
    return &contacts_->pictures();
}

bool MainPagesWindow::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        if (code == NotifyCode::StyleChanged)
            PictureListScreen::PrepareSharedImages();
        const AppSettings& settings = AppSettings::Instance();
        ContactRecord::SetFileAsAllContacts(settings.GetFileAsAllContacts());
        PhoneNumber::SetPatterns(settings.GetNumberMasks());
        // The layout is built from the skin's image heights, which a new style can change.
        if (code == NotifyCode::StyleChanged)
            Layout();
    }
    return Screen::Notify(code);
}

void MainPagesWindow::OnResize(int width, int height)
{
    menu_->Resize(width, height);
}

void MainPagesWindow::SetActive(bool active)
{
    // isActive() still gives the old state here, so this must come before Screen::SetActive.
    // Activating an already active window then keeps its pending tap.
    if (active && !isActive())
        PictureListScreen::ClearPendingTap();
    if (!active) {
        // The edit field is a real system window and not one of the drawn elements, so it has to
        // be hidden by its handle.
        if (const HWND edit = EditControlManager::Instance().GetEditWindow())
            ShowWindow(edit, SW_HIDE);
    }
    Screen::SetActive(active);
}

void MainPagesWindow::OnMessageOk(SkinElement* popup)
{
    if (!popup)
        return;
    const auto* picker = dynamic_cast<const ContactPickerDialog*>(popup);
    // For a popup that is not a contact picker these stay null and -1, so the cases below test
    // picker before they use them.
    ContactRecord* picked = picker ? picker->pickedContact() : nullptr;
    const int field = picker ? picker->pickedField() : -1;
    switch (popup->id()) {
    case Confirmation: {
        const auto* dialog = dynamic_cast<const MessageDialog*>(popup);
        // An OK message alone is not consent: unless the dialog's result is 1, nothing is deleted
        // and the program does not quit.
        if (!dialog || dialog->result() != 1)
            return;
        WaitCursor::Begin();
        switch (dialog->requestCode()) {
        case DeleteContact:
            contacts_->DeleteSelected();
            break;
        case DeleteCallsOfRow:
            callLog_->DeleteSelectedRow();
            break;
        case DeleteAllCalls:
            callLog_->DeleteAllShown();
            break;
        case Quit:
            // Posted rather than carried out here, so this handler can return before the exit is
            // processed.
            PostToMainWindow(kMessageExit, MessageDelivery::Post);
            break;
        default:
            break;
        }
        WaitCursor::End();
        break;
    }
    case FilterScreen:
        // The filter starts empty and gets one criterion, chosen by the mode in the settings.
        // Under an unlisted mode the empty filter goes to Reload.
        if (const auto* screen = dynamic_cast<const ContactsFilterScreen*>(popup)) {
            // The mode decides which of the results the filter takes.
            ContactsFilter filter;
            switch (AppSettings::Instance().GetContactsFilter()) {
            case ContactsFilterScreen::Letters:
                filter.letter = screen->letter();
                break;
            case ContactsFilterScreen::Categories:
                filter.categories = screen->categories();
                break;
            case ContactsFilterScreen::Companies:
                filter.companies = screen->companies();
                break;
            default:
                break;
            }
            contacts_->Reload(&filter);
        }
        // Comes after the reload, so the page appears with the filtered list already in place.
        ShowPage(Contacts);
        break;
    case NumberTarget:
        if (!picker)
            return;
        // One popup id serves three tabs, and the tab current at the time of the answer decides
        // who gets it. On the favourites tab the answer is dropped.
        if (currentTab_ == CallLog) {
            callLog_->SaveNumberToContact(picked, field);
        } else if (currentTab_ == DialPad) {
            dialPad_->OnNumberTargetPicked(picked, field);
        } else if (currentTab_ == Contacts) {
            // Here only the picked field counts; the details open for a new contact, and the
            // picked one is not passed on.
            ContactDetailsWindow::EditNewContact(*this, field, {});
        }
        break;
    case SpeedDialContact:
        if (picker)
            dialPad_->OnSpeedDialPicked(picked, field);
        break;
    case FavouriteContact:
        if (picker)
            favourites_->InsertFavourite(picked, field);
        break;
    case SettingsPages:
        ShowSettingsPages(*this, popup);
        break;
    default:
        break;
    }
}

void MainPagesWindow::OnMessageCancel(SkinElement* popup)
{
    // Zero stands for no key. Cancelling the picker gives up the key that was waiting for a
    // contact, so it does not stay set on the dial pad.
    if (popup && popup->id() == SpeedDialContact && dialPad_->speedDialKey() != 0)
        dialPad_->SetSpeedDialKey(0);
}

void MainPagesWindow::Process()
{
    try {
        const ScreenHost* host = ScreenHost::Current();
        const bool callsActive = host && host->callInProgress();
        const bool multiCall = host && host->multiCallState();
        if ((callsActive && multiCall) != stripShown_)
            Layout();
        // The strip is processed on the dial pad too, with new presses refused: its text is still
        // followed, and a press begun on another tab can still be released.
        ProcessStrip(currentTab_ != DialPad);
        // Ending the mode selects the same tab again with the normal menu, so when the calls end
        // the user stays on the dial pad.
        if (inCallKeypadMode_ && !(currentTab_ == DialPad && callsActive && multiCall))
            EndInCallKeypadMode();
        ProcessHeader();
        if (Keys::AnyKeyActive())
            ProcessKeys();
    } catch (...) {
        WriteLogWarning(u"A: P");
        throw 0;
    }
}

void MainPagesWindow::ProcessStrip(bool tapAllowed)
{
    StripState& strip = Strip();
    if (!stripShown_) {
        // Forgets a press when the strip goes away, so that a later release does not open the
        // in-call screen.
        strip.pressed = false;
        return;
    }
    const RECT area = StripRect();
    const InputQueue& input = InputQueue::Instance();
    bool tapped = false;
    POINT local{};
    if (input.gesture() == Gesture::Press && tapAllowed) {
        if (ToLocal(input.currentPoint(), local) && Contains(area, local))
            strip.pressed = true;
    } else if (input.gesture() == Gesture::Release && strip.pressed) {
        strip.pressed = false;
        tapped = true;
    }
    // The strip is redrawn only when the call text differs from the last one seen, which spares a
    // redraw on each pass.
    std::u16string text = calls_.GetTitleText();
    if (text != strip.lastText) {
        strip.lastText = std::move(text);
        Invalidate(&area);
    }
    // Left to the end, so the press and text are settled before the frame switches to another
    // screen.
    if (tapped) {
        if (ScreenHost* frame = ScreenHost::Current())
            frame->ActivateApp(kInCallScreen);
    }
}

PictureListScreen* MainPagesWindow::HeaderPage() const
{
    PictureListScreen* page = nullptr;
    if (currentTab_ == CallLog)
        page = callLog_;
    else if (currentTab_ == Contacts)
        page = contacts_;
    // Null on favourites and the dial pad, and also for a header without text. Callers take null
    // to mean that there is nothing to draw or tap.
    return page && HasHeaderText(*page) ? page : nullptr;
}

RECT MainPagesWindow::StripRect() const
{
    return {0, 0, width(), ImageHeight(kStripImage)};
}

RECT MainPagesWindow::HeaderRect() const
{
    // Has to match the band Layout leaves above the list: with a strip of 30 and a header of 20
    // this is 30 to 50.
    const int top = stripShown_ ? ImageHeight(kStripImage) : 0;
    return {0, top, width(), top + ImageHeight(SkinImageId::HeaderBarFirst)};
}

void MainPagesWindow::ProcessHeader()
{
    PictureListScreen* page = HeaderPage();
    if (!page) {
        // Changing to a tab without a header drops the press, so the next header does not appear
        // pressed or react to the release.
        headerPressed_ = false;
        return;
    }
    const RECT area = HeaderRect();
    const InputQueue& input = InputQueue::Instance();
    POINT local{};
    if (input.gesture() == Gesture::Press) {
        if (ToLocal(input.currentPoint(), local) && Contains(area, local)) {
            headerPressed_ = true;
            // The pressed header has its own image and text colours, so it must be redrawn on
            // press and again on release.
            Invalidate(&area);
        }
    } else if (input.gesture() == Gesture::Release && headerPressed_) {
        // The release is not checked for position: once the press was inside, letting go anywhere
        // counts as a tap. The state is reset before the page reacts.
        headerPressed_ = false;
        Invalidate(&area);
        page->OnHeaderTap();
    }
}

void MainPagesWindow::ProcessKeys()
{
    if (currentTab_ == Contacts) {
        // Just the Pressed state adds a character, while the digit test below accepts each state
        // other than Idle.
        if (Keys::State(Keys::kCharacter) == KeyState::Pressed)
            contacts_->AppendSearchChar(char16_t(Keys::VkFromIndex(Keys::kCharacter)));
        return;
    }
    if (currentTab_ == DialPad)
        return;
    // Relies on the slots from kDigit0 to kStar being consecutive. The first one in use opens the
    // dial pad and ends the search; the key itself is not passed on from here.
    for (int slot = Keys::kDigit0; slot <= Keys::kStar; ++slot) {
        if (Keys::State(slot) != KeyState::Idle) {
            if (ScreenHost* host = ScreenHost::Current())
                host->ActivateApp(DialPad);
            return;
        }
    }
}

void MainPagesWindow::DrawForeground(Surface& surface, int x, int y)
{
    // The same tab condition is passed to ProcessStrip as tapAllowed, so a strip that is not drawn
    // takes no new press.
    if (stripShown_ && currentTab_ != DialPad)
        DrawStrip(surface, x, y);
    if (const PictureListScreen* page = HeaderPage())
        DrawHeader(surface, x, y, *page);
}

void MainPagesWindow::DrawStrip(Surface& surface, int x, int y)
{
    Skin* appSkin = skin();
    const BitmapImage* strip = appSkin ? appSkin->GetImage(kStripImage, this) : nullptr;
    if (!strip)
        return;
    const int stripHeight = int(strip->height());
    strip->Draw(surface, x, y, 0, 0, width(), stripHeight);
    const std::u16string text = GetLanguageString(StringId::CallStripCaption) + u"\n" + calls_.GetTitleText();
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::ContactLine);
    // Only the width is given; measuring fills in the height of the two lines, the caption and the
    // call text.
    RECT measured{0, 0, width(), 0};
    if (!surface.MeasureText(font, text, measured, TextFlag::Centre))
        return;
    const int textHeight = int(measured.bottom - measured.top);
    // Centres the text: a strip of 40 and a text of 30 leave 5 above it. A taller text sticks out
    // equally at both ends.
    const int top = y + (stripHeight - textHeight) / 2;
    // appSkin needs no further test, since a strip image can only have come from a skin.
    surface.DrawTextInColorSet(font, TextFlag::Centre, text, {x, top, x + width(), top + textHeight},
                               *appSkin->GetColorSet(ColorSetId::RowText + 1));
}

void MainPagesWindow::DrawHeader(Surface& surface, int x, int y, const PictureListScreen& page)
{
    Skin* appSkin = skin();
    // The pressed image directly follows the normal one in the skin's numbering, and the colour
    // sets below are paired in the same way.
    const int image = SkinImageId::HeaderBarFirst + (headerPressed_ ? 1 : 0);
    const BitmapImage* bar = appSkin ? appSkin->GetImage(uint32_t(image), this) : nullptr;
    if (!bar)
        return;
    const int barHeight = int(bar->height());
    const int top = y + (stripShown_ ? ImageHeight(kStripImage) : 0);
    bar->Draw(surface, x, top, 0, 0, width(), barHeight);

    // For a bar 240 wide and 30 high at 0, 0 the box runs from 5, 2 to 238, 26, which leaves 24
    // for the text.
    const RECT box{x + kHeaderLeft, top + kHeaderTop, x + width() - kHeaderRight,
                   top + barHeight - kHeaderBottom};
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::SectionHeader);
    // A single letter is measured to learn the height of one line in this font.
    RECT line{0, 0, box.right - box.left, 0};
    if (!surface.MeasureText(font, u"X", line, 0))
        return;
    const int lineHeight = int(line.bottom - line.top);
    // A font that measures no height would leave nothing to count lines by.
    if (lineHeight <= 0)
        return;
    const uint32_t flags = TextFlag::WordWrap | TextFlag::Centre;
    RECT measured{0, 0, box.right - box.left, 0};
    if (!surface.MeasureText(font, page.headerText(), measured, flags))
        return;
    const int boxHeight = int(box.bottom - box.top);
    // Rounds down to whole lines so that no line is cut through. With a box of 24, a line height
    // of 10 and a text measuring 30, the smaller height 24 gives 2 lines.
    const int lines = std::min(boxHeight, int(measured.bottom - measured.top)) / lineHeight;
    // A box lower than one line shows the bar without text.
    if (lines <= 0)
        return;
    // Two lines of 10 give 19, one pixel less than the full lines. In the box of 24 that starts at
    // 2, the text then begins at 2 + 5 / 2 = 4 and ends at 23.
    const int shownHeight = lines * lineHeight - 1;
    const int shownTop = box.top + (boxHeight - shownHeight) / 2;
    const int colours = ColorSetId::HeaderText + (headerPressed_ ? 1 : 0);
    surface.DrawTextInColorSet(font, flags, page.headerText(),
                               {box.left, shownTop, box.right, shownTop + shownHeight},
                               *appSkin->GetColorSet(uint32_t(colours)));
}
