#include "program/StartUp.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/DbChangeListener.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/RegistryHelpers.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/TaskBar.h"
#include "data/CallsDbNotifier.h"
#include "data/CategoriesDbNotifier.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsDbNotifier.h"
#include "data/Poom.h"
#include "phone/Keys.h"
#include "phone/LauncherNotifications.h"
#include "phone/MainWindowMessages.h"
#include "phone/NewsFeed.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "phone/TapiPhone.h"
#include "platform/base/errors.h"
#include "platform/com/com.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/time.h"
#include "platform/loader/loader.h"
#include "platform/registry/registry.h"
#include "platform/windows/icon.h"
#include "platform/windows/message.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/window.h"
#include "program/Application.h"
#include "program/FrameWindow.h"
#include "program/IncomingCallLink.h"
#include "program/MainWindow.h"
#include "program/ScreenConfig.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/pages/PhoneWindow.h"
#include "ui/AppSkin.h"
#include "ui/Display.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr WCHAR kHiddenStart[] = u"-m";
// Held by the copy that runs from the first step of its start-up on, so that
// of two copies started together (by two launchers, say) only one goes on,
// even before either has made its window.
constexpr WCHAR kInstanceEventName[] = u"EventTolvarInstance";
constexpr WORD kIconResource = 128;
// The product number the news server is told; the other query values are
// the program's, as the screens show them.
constexpr DWORD kNewsProduct = 10;

// What this process set up, so that the shut-down undoes only that: a second
// copy, or a start-up that stopped early, must not save settings it never
// loaded, remove the running copy's wake-up notification or give back phone
// windows it never took.
struct RunState {
    bool settingsLoaded = false;
    bool tapiPrepared = false;
    bool phoneWindowsTaken = false;
    bool listenersStarted = false;
    bool wakeupScheduled = false;
    HANDLE instanceEvent = 0;
    std::unique_ptr<Display> display;
    // Made once the frame is set up; the link it holds outlives it.
    IncomingCallLink incomingLink;
    std::unique_ptr<IncomingCallWindow> incoming;
};

RunState& State()
{
    static RunState state;
    return state;
}

// Each store notifier enters the listeners' registry as its global is built.
// A static library's object that no code names stays out of the program, and
// its notifier with it: naming all three keeps every one of them in.
void KeepStoreNotifiers()
{
    CallsDbNotifier::Global();
    ContactsDbNotifier::Global();
    CategoriesDbNotifier::Global();
}

void HideFrameWindow()
{
    if (const FrameWindow* frame = FrameWindow::Current(); frame != nullptr && frame->window() != 0)
        ShowWindow(frame->window(), SW_HIDE);
}

void DeleteIncomingCallWindow()
{
    // TAPI's hooks test the slot under the application lock and then use the
    // window, so it may only go while no hook is inside.
    ApplicationLockGuard guard;
    State().incoming.reset();
}

void ExitInstance()
{
    ContactsDatabase::AwaitLoadingThread();
    RunState& state = State();
    if (const HANDLE ruleEvent = RuleEvent()) {
        SetRuleEvent(0);
        CloseHandle(ruleEvent);
    }
    if (state.settingsLoaded)
        AppSettings::Instance().Save();
    DeleteIncomingCallWindow();
    NewsFeed::DeleteLock();
    if (state.display) {
        state.display->Release();
        state.display.reset();
    }
    if (state.phoneWindowsTaken) {
        state.phoneWindowsTaken = false;
        SetPhoneShellReplaced(false, true);
    }
    if (state.tapiPrepared) {
        state.tapiPrepared = false;
        TapiPhone::Shutdown();
        TapiLine::Shutdown();
    }
    Poom::Logoff();
    if (state.settingsLoaded) {
        state.settingsLoaded = false;
        AppSettings::Instance().Save();
    }
    if (state.wakeupScheduled) {
        state.wakeupScheduled = false;
        ClearWakeup();
    }
    DeleteApplicationLock();
    TaskBar::Enable();
    if (state.listenersStarted) {
        state.listenersStarted = false;
        DbChangeListener::CloseAll();
    }
    if (state.instanceEvent) {
        CloseHandle(state.instanceEvent);
        state.instanceEvent = 0;
    }
    RestartAfterFailure();
}

// False when another copy holds the instance event already.
bool ClaimInstance()
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, kInstanceEventName);
    if (event != 0 && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return false;
    }
    State().instanceEvent = event;
    return true;
}

bool IsHiddenStart()
{
    const LPCWSTR commandLine = GetCommandLineW();
    return commandLine != nullptr && std::u16string_view(commandLine) == kHiddenStart;
}

// The frame, made anew; null (and logged) when another copy's main window
// turned up meanwhile or the window could not be made.
FrameWindow* CreateFrame()
{
    delete FrameWindow::Current();
    auto frame = std::make_unique<FrameWindow>();
    if (FindWindowW(kMainWindowClass, kMainWindowTitle) != 0) {
        ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
    } else if (frame->Create(kMainWindowClass, kMainWindowTitle)) {
        return frame.release();
    }
    WriteLogWarning(u"> Initialization: Create window - failed!");
    return nullptr;
}

} // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    int result = 0;
    try {
        if (!InitApplication(instance, show))
            ExitApplication();
        MSG message{};
        for (;;) {
            if (GetMessageW(&message, 0, 0, 0) != 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
                continue;
            }
            result = int(message.wParam);
            if (IsExitRequested())
                break;
            // Another program's WM_QUIT: the program stays resident.
            HideFrameWindow();
        }
    } catch (...) {
        WriteLogWarning(u"Main: failed!");
        SetFailureFlag();
        result = -1;
    }
    try {
        ExitInstance();
    } catch (...) {
        WriteLogWarning(u"ExitInstance(): failed!");
    }
    if (comReady)
        CoUninitialize();
    return result;
}

bool InitApplication(HINSTANCE instance, int show)
{
    CreateApplicationLock();
    if (FindWindowW(kMainWindowClass, kMainWindowTitle) != 0 || !ClaimInstance()) {
        // A copy that has no window yet is starting and shows itself.
        if (FindWindowW(kMainWindowClass, kMainWindowTitle) != 0)
            ActivateMainWindow(kPhoneKeyPageOffset, MessageDelivery::Send);
        return false;
    }
    SetAppInstance(instance);
    if (!InitAppFolders(instance, u""))
        return false;
    // The skin loader picks a skin by the screen's size.
    UpdateScreenMetrics();
    UpdateLayoutSpacings();
    RunState& state = State();
    if (!AppSettings::Instance().Load(kProgramKey, u"Options"))
        return false;
    state.settingsLoaded = true;
    if (!LoadTheme()) {
        AppSettings::Instance().Save();
        WriteLogWarning(u"> Initialization: theme loading - failed!");
        return false;
    }
    SkinElement::SetSkin(&TheAppSkin());
    if (!InitTapi()) {
        WriteLogWarning(u"> Initialization: TAPI - failed!");
        return false;
    }
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.lpszClassName = kMainWindowClass;
    if (RegisterClassW(&windowClass) == 0) {
        WriteLogWarning(u"> Initialization: Can't register window class name.");
        return false;
    }
    const ProgramScreenConfig& program = GetProgramScreenConfig();
    NewsFeed::Load(kProgramKey, program.osNumber, kNewsProduct, program.versionNumber);
    return InitInstance();
}

bool InitInstance()
{
    RunState& state = State();
    state.display = std::make_unique<Display>();
    state.display->Open();

    FrameWindow* frame = CreateFrame();
    if (frame == nullptr)
        return false;
    const HWND window = frame->window();

    const bool firstRun = IsAppPathMissing();
    SaveAppPath(GetAppFolder(kProgramFolder));
    if (firstRun)
        SetTodayItemEnabled(true);

    const bool hidden = IsHiddenStart();
    ShowWindow(window, hidden ? SW_HIDE : SW_SHOW);
    UpdateWindow(window);

    SetPhoneShellReplaced(true, true);
    state.phoneWindowsTaken = true;
    if (!Poom::Logon()) {
        WriteLogWarning(u"> Initialization: POOM - failed!");
        return false;
    }
    PhoneWindow::ArmStartUpPrompts();
    std::srand(GetTickCount());
    if (!frame->Init()) {
        WriteLogWarning(u"> I: FW init!");
        return false;
    }
    FillScreenConfig(frame->window());
    frame->Notify(NotifyCode::Shown);
    frame->Notify(NotifyCode::StyleLoaded);
    frame->ActivateApp(MainPagesWindow::Contacts);
    KeepStoreNotifiers();
    DbChangeListener::StartAll(frame->window());
    state.listenersStarted = true;
    HideInputPanelButton();
    ApplyContactsShellSetting();
    frame->SetStartingUp(false);
    if (!hidden) {
        // Bit 0 brings the window's owned windows forward with it.
        SetForegroundWindow(HWND(frame->window() | 1));
        ShowWindow(frame->window(), SW_SHOW);
        UpdateWindow(frame->window());
    }
    DeleteIncomingCallWindow();
    state.incoming = std::make_unique<IncomingCallWindow>(state.incomingLink);
    ScheduleWakeup();
    state.wakeupScheduled = true;
    SetRuleEvent(CreateEventW(nullptr, FALSE, FALSE, kRuleEventName));
    Keys::Reset(Keys::kAllSlots);
    Keys::LoadKeyboardMappings();
    return true;
}

bool LoadTheme()
{
    AppSettings& settings = AppSettings::Instance();
    const std::u16string folder = GetAppFolder(kProgramFolder) + u"\\skins";
    AppSkin& skin = TheAppSkin();
    if (!skin.Load(folder, kSkinFileExtension, settings.GetTheme())) {
        const std::u16string message = GetLanguageString(StringId::SkinFailure);
        const std::u16string title(GetProgramScreenConfig().displayName);
        MessageBoxW(0, message.c_str(), title.c_str(), MB_ICONEXCLAMATION);
        return false;
    }
    std::u16string loaded = skin.GetFileName();
    if (const size_t dot = loaded.rfind(u'.'); dot != std::u16string::npos)
        loaded.resize(dot);
    if (loaded != settings.GetTheme()) {
        settings.SetTheme(loaded);
        settings.Save();
    }
    return true;
}

bool InitTapi()
{
    if (TapiLine::IsInitialised())
        TapiLine::Shutdown();
    if (!TapiLine::Initialize(AppInstance(), MainWindowTapiHooks()))
        return false;
    State().tapiPrepared = true;
    if (TapiPhone::IsOpen())
        TapiPhone::Shutdown();
    if (!TapiPhone::Prepare(AppInstance())) {
        WriteLogWarning(u"Already initialized.\n");
        return false;
    }
    return true;
}

void RestartAfterFailure()
{
    if (!TakeFailureFlag())
        return;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const uint64_t nowValue = FileTimeToU64(now);

    uint64_t previous = 0;
    HKEY key = 0;
    if (OpenRegKey(HKEY_CURRENT_USER, kProgramKey, key, true)) {
        ReadRegBinary(key, kFailureTimeValue, &previous, sizeof previous);
        WriteRegBinary(key, kFailureTimeValue, &nowValue, sizeof nowValue);
        CloseRegKey(key);
    }
    const uint64_t elapsed = nowValue > previous ? nowValue - previous : 0;
    if (previous == 0 || elapsed > kRestartQuietPeriod)
        RunHelperWithTimeout(kRestartDelayMs);
}
