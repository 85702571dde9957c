// The phone screens on a 240 x 320 screen painted over a green no element
// draws, with a skin whose page text is white (the ink) and whose
// incoming-call images have sizes that lay the screen out as a phone's
// would, the slider images included; the texts the phone screens show, and
// the ring tone the system plays.
#pragma once

#include "support/ScreenTest.h"
#include "support/TestSkin.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "app/SettingsFlags.h"
#include "app/TickCounter.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryRecord.h"
#include "data/CompanyDatabase.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/NameFormat.h"
#include "data/PhoneNumber.h"
#include "phone/CallList.h"
#include "phone/Keys.h"
#include "phone/PhoneHost.h"
#include "phone/PhoneManager.h"
#include "phone/TapiLine.h"
#include "platform/com/com.h"
#include "platform/device/DeviceSettings.h"
#include "platform/registry/registry.h"
#include "platform/windows.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/phone/incoming/IncomingCallButton.h"
#include "screens/phone/incoming/IncomingCallHost.h"
#include "screens/phone/incoming/IncomingCallSlider.h"
#include "screens/phone/incoming/IncomingCallView.h"
#include "screens/phone/incoming/IncomingCallWindow.h"
#include "ui/DirtyRegion.h"
#include "ui/InputQueue.h"
#include "ui/Surface.h"

#include <functional>
#include <set>
#include <tuple>

// A rectangle as a tuple, so that checks compare and print it.
inline std::tuple<int, int, int, int> Edges(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The frame as the telephony sees it: the window that takes the keys, and
// whether it shows a call.
class KeyWindowHost : public PhoneHost {
public:
    explicit KeyWindowHost(HWND window, bool inCall = false) : window_(window), inCall_(inCall) {}
    HINSTANCE appInstance() const override { return 0; }
    HWND keyWindow() const override { return window_; }
    bool callInProgress() const override { return inCall_; }
    bool inCallDisplay() const override { return inCall_; }

private:
    HWND window_;
    bool inCall_;
};

// The program as the incoming-call popup sees it: what the popup asked of it,
// and the in-call page it offers.
class TestIncomingCallHost : public IncomingCallHost {
public:
    int turnOffStops = 0;
    // Not owned; while it is null, the popup is offered no in-call page.
    PhoneDialog* dialog = nullptr;

    void OnPopupActivated() override {}
    void RedrawAfterInput() override {}
    void KeepRedrawing() override {}
    void ApplyDisplayMode() override {}
    void StopTurnOffTimer() override { ++turnOffStops; }
    void ExitAfterFailure() override {}
    PhoneDialog* callPage() const override { return dialog; }
};

// The key window does nothing of its own with a message; it exists so that the telephony host has
// a real handle to name.
inline LRESULT KeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Base of the incoming-call tests. Settings, databases, key captures, the call list and the system
// ring tone belong to the process and not to the test, so SetUp brings them to a known state
// whatever ran before. A derived fixture calls this SetUp first and may then load another skin; on
// the way out its own clean-up comes before this TearDown.
class IncomingCallTest : public ScreenTest {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    static constexpr SkinColor kInk{.red = 255, .green = 255, .blue = 255};
    // Two answer buttons of 100 and four small ones of 50 both make a row of 200, which leaves 20
    // at either side of the screen.
    static constexpr int kAnswerWidth = 100;
    static constexpr int kAnswerHeight = 60;
    static constexpr int kSmallWidth = 50;
    static constexpr int kSmallHeight = 40;
    static constexpr int kBandHeight = 80;
    // Track, knob and piece have three different heights, so a wrong slider height shows which
    // image it was taken from.
    static constexpr int kTrackHeight = 36;
    static constexpr int kKnobHeight = 44;
    static constexpr int kPieceHeight = 30;
    static constexpr char16_t kRingToneKey[] = u"ControlPanel\\Sounds\\RingTone0";

    void SetUp() override
    {
        ScreenTest::SetUp();
        // 0xFC fills the six green bits of a 565 pixel exactly, so the backdrop survives the
        // conversion unchanged.
        OpenScreen(kWidth, kHeight, SkinColor{.red = 0, .green = 0xFC, .blue = 0});
        // Text 154 names a caller without a number; IncomingCallViewTest compares with its
        // wording.
        UseTexts(u"||154|Unknown number||\n"
                 u"||700|Fav||\n||701|Call log of the phone||\n"
                 u"||702|Contacts||\n||703|Dial pad page||\n"
                 u"||800|Dialing||\n||801|Connected||\n||802|On hold||\n"
                 u"||803|Conference||\n||804|Call ended||\n||805|Busy||\n"
                 u"||806|Ending||\n||807|Incoming call||\n");
        CallList::Instance() = CallList();
        PhoneNumber::SetPatterns({});
        IncomingCallWindow::State() = IncomingCallState::Idle;
        // S_OK and not just success: S_FALSE would mean that this thread had COM initialised
        // already and not undone. CoUninitialize in TearDown is the counterpart.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        LoadIncomingSkin({});
        AdvanceClock(1000);
        UpdateTicks();
        Keys::Reset(Keys::kAllSlots);
        ContactsDatabase::Reset();
        CompanyDatabase::Clear();
        CategoryDatabase::Reset();
        ContactRecord::SetFileAsAllContacts(NameFormat::FileAs);
        ContactsDatabase::SetReady(true);
        SetSystemRingTone(u"\\Windows\\Ring.wav");
        // CategoryDatabase::Reset leaves the sounds of the built-in records as they are (the ring
        // tone test counts on it), so what an earlier test wrote has to be cleared by hand.
        for (auto which : {CategoryDatabase::BuiltIn::First, CategoryDatabase::BuiltIn::Third}) {
            CategoryDatabase::BuiltInRecord(which).sound.clear();
            CategoryDatabase::BuiltInRecord(which).picture.clear();
        }
        // With both rows and the slider off the view starts bare; a test turns on just what it
        // looks at. Unlock 2, set below, means the piece design once a test enables the slider and
        // a row.
        for (size_t flag :
             {SettingsFlag::IncomingSlider, SettingsFlag::IncomingAnswerRow, SettingsFlag::IncomingMoreRow})
            AppSettings::Instance().SetFlag(flag, false);
        AppSettings::Instance().SetUnlock(2);
        AppSettings::Instance().SetAvatarScaling(0);
        const WNDCLASSW keys{.lpfnWndProc = KeyWindowProc, .lpszClassName = u"Keys"};
        // RegisterClassW returns 0 when the name is already taken, so this also checks that no
        // Keys class is left over.
        ASSERT_NE(RegisterClassW(&keys), 0);
        keyWindow_ = CreateWindowExW(0, u"Keys", u"keys", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        ASSERT_NE(keyWindow_, 0u);
        keyHost_ = std::make_unique<KeyWindowHost>(keyWindow_);
    }

    void TearDown() override
    {
        CategoryDatabase::Reset();
        CompanyDatabase::Clear();
        ContactsDatabase::Reset();
        InputQueue::Instance().Reset();
        Keys::Reset(Keys::kAllSlots);
        keyHost_.reset();
        CoUninitialize();
        CloseScreen();
        // SetUp opens no line; one that a test opened is closed before the call list is emptied.
        TapiLine::Shutdown();
        CallList::Instance() = CallList();
        ScreenTest::TearDown();
    }

    // The images that are missing from the skin, and sizes that replace the
    // usual ones.
    void LoadIncomingSkin(std::set<uint32_t> missing, const std::map<uint32_t, TestImageSize>& sizes = {})
    {
        TestSkinOptions options{.width = kWidth,
                                .height = kHeight,
                                .sizes = {{SkinImageId::IncomingAnswer, {kAnswerWidth, kAnswerHeight}},
                                          {SkinImageId::IncomingAnswer + 1, {kAnswerWidth, kAnswerHeight}},
                                          {SkinImageId::IncomingReject, {kAnswerWidth, kAnswerHeight}},
                                          {SkinImageId::IncomingReject + 1, {kAnswerWidth, kAnswerHeight}},
                                          {SkinImageId::IncomingSpeaker, {kSmallWidth, kSmallHeight}},
                                          {SkinImageId::IncomingIgnore, {kSmallWidth, kSmallHeight}},
                                          {SkinImageId::IncomingSmsReply, {kSmallWidth, kSmallHeight}},
                                          {SkinImageId::IncomingSilence, {kSmallWidth, kSmallHeight}},
                                          {SkinImageId::IncomingButtonBand, {kWidth, 50}},
                                          {SkinImageId::IncomingCallerBand, {kWidth, kBandHeight}},
                                          {SkinImageId::PhoneTypeFirst, {60, 10}},
                                          {SkinImageId::IncomingStatus, {20, 10}},
                                          {SkinImageId::IncomingSliderTrack, {kWidth, kTrackHeight}},
                                          {SkinImageId::IncomingSliderKnob, {40, kKnobHeight}},
                                          {SkinImageId::IncomingSliderTallKnob, {40, 50}},
                                          {SkinImageId::IncomingSliderStartPiece, {kWidth, kPieceHeight}}},
                                .missing = std::move(missing)};
        // Assignment through operator[] replaces a listed size and adds an image that has none,
        // such as the end piece the slider tests give.
        for (const auto& [image, size] : sizes)
            options.sizes[image] = size;
        UseSkin(options);
    }

    // Writes a test skin whose page text is the ink colour, changed further
    // by edit when given, and gives it to the elements.
    void UseSkin(const TestSkinOptions& options, const std::function<void(SkinContent&)>& edit = {})
    {
        // The ink is written after edit has run, so an edit cannot take away the white page text
        // that the pixel checks look for.
        ScreenTest::UseSkin(options, [&](SkinContent& content) {
            if (edit)
                edit(content);
            content.colors[SkinColorId::PageText] = {
                .red = kInk.red, .green = kInk.green, .blue = kInk.blue, .alpha = 255};
        });
    }

    static void SetSystemRingTone(std::u16string_view sound)
    {
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRingToneKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A string_view need not end in a zero, so a terminated copy is made. The registry counts
        // bytes with the terminator: the 17 characters of \Windows\Ring.wav give 18 * 2 = 36.
        const std::u16string text(sound);
        RegSetValueExW(key, u"Sound", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }

    static std::u16string SystemRingTone()
    {
        // Zeroed, so that a key without the Sound value reads as an empty string; a missing key
        // gives its own text, and the two cannot be mixed up in a failed check.
        char16_t text[260] = {};
        DWORD size = sizeof(text);
        HKEY key = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRingToneKey, 0, 0, &key) != ERROR_SUCCESS)
            return u"(no key)";
        RegQueryValueExW(key, u"Sound", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        return text;
    }

    // A contact of the store in the contacts map.
    static ContactRecord& AddContact(std::u16string name, std::u16string mobile, int32_t id = -10)
    {
        // The returned reference is to the record the map now owns, valid until the contact is
        // removed or the database reset. Two contacts in one test need different ids; a test that
        // removes its contact finds it by the default -10. The number goes into slot 0, which a
        // lookup reports as matchedField.
        auto record = std::make_unique<ContactRecord>();
        record->id = id;
        record->fileAs = std::move(name);
        record->SetPhone(0, mobile);
        return *ContactsDatabase::AddToMap(std::move(record));
    }

    // A view laid out at the screen's size, as the window holds it.
    std::unique_ptr<IncomingCallView> MakeView()
    {
        // The view is given incomingHost_, so it must not outlive the fixture. It is sized but not
        // initialised: the test calls Init, which takes the keys, and Deinit, which gives back the
        // keys and the ring tone.
        auto view = std::make_unique<IncomingCallView>(incomingHost_);
        view->SetRect({0, 0, kWidth, kHeight});
        return view;
    }

    HWND keyWindow_ = 0;
    std::unique_ptr<KeyWindowHost> keyHost_;
    TestIncomingCallHost incomingHost_;
};
