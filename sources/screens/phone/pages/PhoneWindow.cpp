/*
 * Drives the start-up prompts, dialling and option changes around a few program-wide values.
 * ArmStartUpPrompts sets the prompt word, ProcessPrompts acts on it pass by pass, and
 * OnContactsLoaded and OnMessageOk move it on: 1, 9 while the load runs, 4 while the SIM offer
 * waits, 12 while that offer shows, then 0. SyncOptions can put it back to 4 when the window shows
 * again. The talk key's release, noted by ProcessPrompts, delays Dial on some models. The news
 * thread touches only an atomic flag, and the next pass does the marking.
 */
#include "screens/phone/pages/PhoneWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/SystemUtils.h"
#include "app/TickCounter.h"
#include "companion/MainWindowIdentity.h"
#include "companion/TodayItemMessages.h"
#include "data/CategoryDatabase.h"
#include "data/ContactsDatabase.h"
#include "data/PhoneNumber.h"
#include "data/SimSession.h"
#include "image/Image.h"
#include "phone/Keys.h"
#include "phone/MessageWriter.h"
#include "phone/Messaging.h"
#include "phone/MissedCallNotifier.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneManager.h"
#include "phone/ShellIntegration.h"
#include "phone/VolumeControl.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/thread.h"
#include "platform/loader/loader.h"
#include "platform/shell/shell.h"
#include "screens/ScreenHost.h"
#include "screens/common/PromptProgress.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/contacts/ContactsPage.h"
#include "screens/contacts/FavouritesPage.h"
#include "screens/phone/calllog/CallLogPage.h"
#include "screens/phone/pages/MainMenuList.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/BitmapImage.h"
#include "ui/MessageDialog.h"
#include "ui/Surface.h"

#include <array>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// On these models the platform reacts to the talk key itself; a dial right
// after its release waits until that is over.
constexpr std::array<std::u16string_view, 8> kTalkKeyModels = {
    u"diamond2", u"t5353", u"touch pro2", u"t7373", u"hd2", u"t8585", u"touch2", u"t3333",
};
constexpr uint32_t kTalkKeyQuietMs = 1000;
constexpr DWORD kTalkKeyWaitMs = 1100;
constexpr DWORD kSimPhoneBook = SIM_PBSTORAGE_SIM;
// An OK dialog of its own kind, so that owners can tell it from theirs.
constexpr int kReplyDialogKind = 2;

uint32_t g_promptState = 0;
// 0 also means not yet taken. Once set it stays, so a SIM offer that returns later finds its delay
// already over.
uint32_t g_firstPromptTick = 0;
uint32_t g_talkReleaseTick = 0;
uint32_t g_lastDialTick = 0;
// Empty until the first SyncOptions, which tells a first reading from a change.
std::optional<bool> g_skinSecurity;
// Set by the news fetch's thread, carried out by the next pass.
std::atomic<bool> g_menuMarkRequested = false;
// Puts each of the values above back to its start. A new program-wide value needs its line here
// too, or it would keep its old content.
platform::ProcessState::Holder g_phoneWindowReset([] {
    g_promptState = 0;
    g_firstPromptTick = 0;
    g_talkReleaseTick = 0;
    g_lastDialTick = 0;
    g_skinSecurity.reset();
    g_menuMarkRequested = false;
});

bool NeedsTalkKeyWait()
{
    const std::u16string model = SystemUtils::GetDeviceModel();
    // A listed name may stand anywhere in the model string, but the match heeds case, so an entry
    // must be spelt as GetDeviceModel gives it.
    for (std::u16string_view each : kTalkKeyModels) {
        if (model.find(each) != std::u16string::npos)
            return true;
    }
    return false;
}

// A SIM Manager that cannot tell counts as a SIM without entries.
bool SimHasEntries()
{
    SimSession sim;
    DWORD used = 0;
    DWORD total = 0;
    return sim.Status(used, total) && used != 0 && total != 0;
}

void GiveDefaultPictures()
{
    const std::u16string folder = GetAppFolder(kMediaFolder);
    const std::pair<std::u16string_view, CategoryDatabase::BuiltIn> pictures[] = {
        {u"\\Wallpapers\\01.jpg", CategoryDatabase::BuiltIn::First},
        {u"\\Wallpapers\\07.jpg", CategoryDatabase::BuiltIn::Third},
    };
    for (const auto& [name, which] : pictures) {
        Image image;
        if (image.LoadFile(folder + std::u16string(name)))
            CategoryDatabase::BuiltInRecord(which).SetPicture(&image);
    }
}

void SoftReset()
{
    // Looked up at run time: where the library or the export is missing, no restart takes place.
    const HMODULE shell = LoadLibraryW(u"aygshell.dll");
    if (shell == 0)
        return;
    using ExitWindowsProc = BOOL (*)(UINT, DWORD);
    const auto exitWindows = reinterpret_cast<ExitWindowsProc>(
        reinterpret_cast<void (*)()>(GetProcAddressW(shell, u"ExitWindowsEx")));
    if (exitWindows != nullptr)
        exitWindows(EWX_REBOOT, 0);
    FreeLibrary(shell);
}

} // namespace

PhoneWindow::PhoneWindow(InCallStatus& calls) : ContainerPanel(kElementId), InstanceSlot(this)
{
    auto pages = std::make_unique<MainPagesWindow>(*this, calls);
    // PushPage takes the ownership, so the plain pointer has to be kept before the move.
    pages_ = pages.get();
    PushPage(std::move(pages));
    // Taken once: a changed setting counts from the next start.
    const AppSettings& settings = AppSettings::Instance();
    MessageWriter::SetSenderLookup(settings.GetSmsFixPhoneCounter(), settings.GetSmsFix());
    if (SUCCEEDED(MAPIInitialize(nullptr)))
        MessageWriter::Logon();
}

PhoneWindow::~PhoneWindow()
{
    // A loading thread that still runs reports to nobody from now on.
    PromptProgress::Instance().SetSink(nullptr);
    MessageWriter::Logoff();
    MissedCallNotifier::Stop();
}

uint32_t PhoneWindow::PromptState()
{
    return g_promptState;
}

void PhoneWindow::ArmStartUpPrompts()
{
    g_promptState = kPromptLoadContacts;
}

uint32_t PhoneWindow::LastDialTick()
{
    return g_lastDialTick;
}

void PhoneWindow::ProcessPrompts()
{
    try {
        // The exchange reads and clears in one step: a request that arrives during the marking
        // survives for the next pass, and several before it merge into one.
        if (g_menuMarkRequested.exchange(false))
            MarkMenuCommand4();
        // Watched ahead of the early returns, because Dial needs the release time even when no
        // prompt is due.
        if (Keys::Event(Keys::kTalk) == KeyEvent::Release)
            g_talkReleaseTick = GetTickTotal();
        if (g_promptState == 0)
            return;
        if (g_firstPromptTick == 0)
            g_firstPromptTick = GetTickTotal();
        if (g_promptState & kPromptShowing)
            return;
        if (g_promptState & kPromptLoadContacts) {
            // Set before the load starts, so that a later pass does not start it again. The dialog
            // comes first as well, because ShowPrompt sets the sink to which the load reports.
            g_promptState |= kPromptShowing;
            ShowPrompt(StringId::SkinFailure);
            if (!ContactsDatabase::Start(GetAppFolder(kDataFolder), ContactsDatabase::LoadForm::Whole,
                                         &PromptProgress::Instance()))
                PromptProgress::Instance().Finish();
        } else if ((g_promptState & kPromptReadSim) &&
                   GetTickTotal() - g_firstPromptTick >= kSimPromptDelayMs) {
            OfferSim();
        } else if (g_promptState & kPromptReadSim) {
            // Asks for the pass that will make the offer. With a first pass at tick 5000 the offer
            // is due at 45001, so contacts that are ready at 12000 still wait about 33 seconds.
            RequestPassBy(g_firstPromptTick + kSimPromptDelayMs);
        }
    } catch (...) {
        WriteLogWarning(u"PW: p");
    }
}

void PhoneWindow::ShowPrompt(int text)
{
    auto dialog = std::make_unique<MessageDialog>(AppSettings::Instance(), MessageDialog::Progress,
                                                  GetLanguageString(StringId::StartUpCaption),
                                                  GetLanguageString(text), kPromptDialogId);
    // The sink is a plain pointer to the dialog, taken before the move gives the dialog away.
    // OnMessageOk and the destructor take it back.
    PromptProgress::Instance().SetSink(dialog.get());
    ShowPopup(std::move(dialog));
}

void PhoneWindow::OfferSim()
{
    // IsSimPresent is asked first, and when it says yes the SIM is not opened for its counts. The
    // 0 ends the offer until SyncOptions sets it again at a later show.
    if (ContactsDatabase::IsSimPresent() || !SimHasEntries()) {
        g_promptState = 0;
        return;
    }
    // Makes the word 12, the pair of bits by which OnMessageOk knows the SIM's dialog from the
    // load's.
    g_promptState |= kPromptShowing;
    ShowPrompt(StringId::SimReadQuestion);
    // A thread that cannot start leaves nothing to wait for.
    if (!ContactsDatabase::StartSimReading(&PromptProgress::Instance()))
        PromptProgress::Instance().Finish();
}

void PhoneWindow::OnMessageOk(SkinElement* popup)
{
    try {
        if (popup == nullptr)
            return;
        if (popup->id() == kRestartDialogId) {
            const auto* dialog = dynamic_cast<const MessageDialog*>(popup);
            if (dialog != nullptr && dialog->result() == 1)
                SoftReset();
            return;
        }
        if (popup->id() != kPromptDialogId)
            return;
        // Only the dialog that is still the sink is detached: when a newer prompt has taken its
        // place, the reports must keep going there.
        if (dynamic_cast<const MessageDialog*>(popup) == PromptProgress::Instance().sink())
            PromptProgress::Instance().SetSink(nullptr);
        // The load's end comes from the contacts themselves, and may have
        // come already: the load's dialog only showed how far it had come.
        // The SIM's dialog is the one shown while the SIM offer is made.
        if ((g_promptState & kPromptReadSim) && (g_promptState & kPromptShowing)) {
            ContactsDatabase::StartSimWatch();
            pages_->contactsPage().SelectFirstRow();
            g_promptState = 0;
        }
        Invalidate(nullptr);
    } catch (...) {
        WriteLogWarning(u"PW: MOK");
    }
}

void PhoneWindow::OnContactsLoaded()
{
    // Later loads find the bit clear and end here, so the steps below run only for the load that
    // the prompts began.
    if ((g_promptState & kPromptLoadContacts) == 0)
        return;
    try {
        NotifyTodayItem(kTodayContactsChanged);
        if (CategoryDatabase::NoFile())
            GiveDefaultPictures();
    } catch (...) {
        WriteLogWarning(u"PW: MOK");
    }
    // Stands outside the try, so a failure above cannot hold the prompts at the load. The
    // assignment drops the load and showing bits together: 9 becomes 4 with SimContacts on, else
    // 0.
    g_promptState = AppSettings::Instance().GetFlag(SettingsFlag::SimContacts) ? kPromptReadSim : 0;
}

void PhoneWindow::ShowPage(int page)
{
    try {
        PopPage(Animation::Off);
        pages_->ShowPage(page);
        // The dial pad keeps what it shows.
        for (TabPageListener* listener : std::initializer_list<TabPageListener*>{
                 &pages_->favouritesPage(), &pages_->callLogPage(), &pages_->contactsPage()})
            listener->Reset();
    } catch (...) {
        WriteLogWarning(u"PW: AA");
    }
}

bool PhoneWindow::Dial(const std::u16string& number, SkinElement* owner)
{
    try {
        const AppSettings& settings = AppSettings::Instance();
        // With the release at tick 5000 and the dial at 5400, the gap of 400 ms is under 1000 and
        // the calling thread sleeps 1100 ms, until about 6500. SyncOptions sets NoTalkKeyWait
        // while skin security is off, which spares the wait.
        if (NeedsTalkKeyWait() && GetTickTotal() - g_talkReleaseTick < kTalkKeyQuietMs &&
            !settings.GetFlag(SettingsFlag::NoTalkKeyWait))
            Sleep(kTalkKeyWaitMs);
        std::u16string dialable = number;
        if (PhoneNumber::Strip(dialable).empty())
            return false;
        // Stamped before the call is tried, so LastDialTick also counts a call that is then not
        // placed, but not a number that had nothing to dial.
        g_lastDialTick = GetTickTotal();
        std::u16string reply;
        const bool placed = PhoneControl::MakeCall(dialable, reply, settings.GetAreaCode(), true,
                                                   settings.GetUssdSpecSymbolCounter());
        // Only a dial without a reply reports its real outcome. Below this the result is false,
        // whether the reply is shown or not.
        if (reply.empty())
            return placed;
        if (placed) {
            SkinElement* shownOver = owner != nullptr ? owner : this;
            shownOver->ShowPopup(std::make_unique<MessageDialog>(
                AppSettings::Instance(), kReplyDialogKind, GetLanguageString(StringId::ServiceReplyCaption),
                reply, kServiceReplyDialogId));
        }
        if (ScreenHost* host = ScreenHost::Current())
            host->HideInputPanelButton();
        return false;
    } catch (...) {
        WriteLogWarning(u"PW: dial");
        return false;
    }
}

void PhoneWindow::ComposeSmsToNumber(std::u16string_view name, std::u16string_view number,
                                     std::u16string_view text)
{
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    const AppSettings& settings = AppSettings::Instance();
    Messaging::ComposeSmsToContact(name, stripped, text, settings.GetSmsClientApp(),
                                   settings.GetSmsClientParam());
}

void PhoneWindow::ComposeSmsToNumbers(std::vector<TextPair> recipients, std::u16string_view text)
{
    // The list came by value, so the numbers can be reduced in place without touching the
    // caller's.
    for (TextPair& each : recipients)
        PhoneNumber::Strip(each.second);
    const AppSettings& settings = AppSettings::Instance();
    Messaging::ComposeSms(recipients, text, settings.GetSmsClientApp(), settings.GetSmsClientParam());
}

void PhoneWindow::ComposeMmsToNumber(std::u16string_view name, std::u16string_view number,
                                     const std::vector<std::u16string>& attachments)
{
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    const AppSettings& settings = AppSettings::Instance();
    Messaging::ComposeMmsToContact(name, stripped, attachments, settings.GetSmsClientApp(),
                                   settings.GetSmsClientParam());
}

void PhoneWindow::ComposeEmail(std::u16string_view address, std::u16string_view account)
{
    const AppSettings& settings = AppSettings::Instance();
    Messaging::ComposeEmail(address, account, settings.GetEmailClientApp(), settings.GetEmailClientParam());
}

void PhoneWindow::OnNewsAdded()
{
    g_menuMarkRequested = true;
}

void PhoneWindow::MarkMenuCommand4()
{
    MainMenuList& menu = pages_->menu();
    MenuItem* item = MenuBar::FindItem(menu.items(), MainMenuList::DialPad);
    if (item == nullptr || item->isDirty())
        return;
    item->MarkDirty();
    menu.UpdateLayout(MenuBar::Layout::Keep);
}

void PhoneWindow::DrawListRowBackground(Surface& surface, int y, int width, int rowHeight, int rowIndex,
                                        int rowCount, const BitmapImage& background,
                                        const BitmapImage& separator, const BitmapImage& edge)
{
    const int backgroundHeight = int(background.height());
    if (backgroundHeight > 0) {
        // The background repeats down the list. At 300 high with rows of 40, row 12 starts at 480
        // % 300 = 180. Row -1 gives -40, and as % would keep the minus sign, 4800 is added first:
        // 4760 % 300 = 260, the last 40 lines.
        int offset = rowHeight * rowIndex;
        while (offset < 0)
            offset += 16 * backgroundHeight;
        background.Draw(surface, 0, y, 0, offset % backgroundHeight, width, rowHeight, 0, backgroundHeight);
    }
    if (rowCount == 0)
        return;
    const int half = int(separator.height()) / 2;
    if (rowIndex == -1) {
        separator.Draw(surface, 0, y + rowHeight - half, 0, half, width, half);
        edge.Draw(surface, width - int(edge.width()), y + rowHeight - half);
    } else if (rowIndex != 0 && rowIndex == rowCount) {
        separator.Draw(surface, 0, y, 0, 0, width, half);
    }
}

bool PhoneWindow::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        try {
            SyncOptions();
        } catch (...) {
            WriteLogWarning(u"PW: n");
        }
    }
    return SkinElement::Notify(code);
}

void PhoneWindow::SyncOptions()
{
    AppSettings& settings = AppSettings::Instance();
    // Gathers the reasons to ask for a restart: a true from the sleep settings, a soft-key bar
    // hook taken away, or skin security that differs from the last look.
    bool changed = SetPhoneSleepSettings(settings.GetScreenOff() != 0);
    // Only an idle word or a waiting offer may be overwritten. During the load (1 or 9) or a shown
    // offer (12) the prompts run their own course.
    if ((g_promptState == 0 || g_promptState == kPromptReadSim) && !ContactsDatabase::IsSimPresent() &&
        settings.GetFlag(SettingsFlag::SimContacts))
        g_promptState = kPromptReadSim;
    if (settings.GetFlag(SettingsFlag::OwnIncomingCallScreen)) {
        HookSoftKeyBar(true);
    } else if (PhoneManager::SoftKeyBar() != 0) {
        HookSoftKeyBar(false);
        changed = true;
    }
    const bool skinSecurity = IsSkinSecurityEnabled();
    if (!g_skinSecurity) {
        g_skinSecurity = skinSecurity;
    } else if (*g_skinSecurity != skinSecurity) {
        g_skinSecurity = skinSecurity;
        changed = true;
    }
    // Marks the settings changed when it differs.
    settings.SetFlag(SettingsFlag::NoTalkKeyWait, !skinSecurity);
    if (ScreenHost* host = ScreenHost::Current()) {
        // A reference to the host's own timer id, 0 when none runs. Creating one only at 0 keeps
        // repeated shows from stacking timers or starting the period over.
        UINT_PTR& newsTimer = host->newsTimer();
        if (!settings.GetFlag(SettingsFlag::News))
            host->DestroyTimer(newsTimer);
        else if (newsTimer == 0)
            newsTimer = host->CreateTimer(kNewsPeriodMs, 0);
    }
    if (changed)
        ShowPopup(std::make_unique<MessageDialog>(settings, MessageDialog::YesNo, kProgramDisplayName,
                                                  GetLanguageString(StringId::RestartQuestion),
                                                  kRestartDialogId));
    // Reached again at later shows, so Start has to bear being called while already running. The
    // destructor makes the matching Stop.
    MissedCallNotifier::Start();
}

void PhoneWindow::OnShow(bool shown)
{
    // The volume keys step the call volume while the phone screens show.
    if (VolumeControl* volume = VolumeControl::Current()) {
        if (shown)
            volume->RegisterVolumeKeys();
        else
            volume->UnregisterVolumeKeys();
    }
    SkinElement::OnShow(shown);
}

void PhoneWindow::Draw(Surface& surface, int x, int y)
{
    // Painted first, as the pages are drawn over it.
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
    ContainerPanel::Draw(surface, x, y);
}
