/*
 * Taps the buttons of the connection toggles' panel and checks what follows: the image chosen, the
 * pixel painted, the worker thread started and the orders that reach the telephony service. A
 * switch runs on a worker of its own, so a test awaits the order first, then moves the test clock
 * until the worker has ended, and lets the panel's timer read the states last. A reply is arranged
 * with NextReply before the press it is meant for. The element belongs to the controller singleton
 * and is looked up anew at each use, since destroying the item's window empties the controller's
 * list.
 */
#include "TodayItemFixture.h"

#include "app/RegistryHelpers.h"
#include "phone/TapiLine.h"
#include "platform/base/errors.h"
#include "platform/device/NetworkService.h"
#include "platform/device/TelephonyService.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "support/BoundedWait.h"
#include "today/ConnectionTogglesElement.h"
#include "today/DeviceStates.h"
#include "today/ProfileElement.h"
#include "today/TodaySelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::CallAction;
using platform::RadioPresence;
using platform::ReplyMode;
using platform::WirelessType;

namespace {

// Width and height of the panel's images in the test skin. With a pixel above and below, the open
// panel is 72 + 2 = 74 high.
constexpr int kButtonSize = 72;

// The item with the element kinds themselves, on a device with a line.
class ConnectionTogglesTest : public TodayItemTest {
protected:
    void SetUp() override
    {
        TodayItemTest::SetUp();
        // A null factory makes the item build its real elements, which the unchecked cast in
        // Toggles() relies on.
        item().SetElementFactory(nullptr);
        SaveSettings({kTodayConnectionToggles});
        TestSkinOptions options = SkinOptions();
        for (const uint32_t image : {SkinImageId::TodayRadioFirst, SkinImageId::TodayProfileFirst,
                                     SkinImageId::TodayButtonBusy, SkinImageId::TodayButtonPressed})
            options.sizes[image] = {kButtonSize, kButtonSize};
        WriteSkin(options);
        HKEY ringTone = 0;
        // Passing true creates the key, so that tests which write a ring script can open it with
        // false.
        ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", ringTone, true));
        CloseRegKey(ringTone);
    }

    // Finds the element by its kind, not by a fixed place, as the settings of a test may name a
    // second element. The reference is good only until the item is destroyed; at() throws when the
    // index is outside the list.
    static ConnectionTogglesElement& Toggles()
    {
        return static_cast<ConnectionTogglesElement&>(*TodayItemController::Instance().elements().at(
            TodayItemController::Instance().IndexOfKind(kTodayConnectionToggles)));
    }

    // Opens the toggles' panel with a tap on their cell.
    void OpenToggles()
    {
        Tap(CellCentre(TodayItemController::Instance().IndexOfKind(kTodayConnectionToggles)));
        Pump();
        // A failed ASSERT leaves this helper alone, and the calling test runs on.
        ASSERT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    }

    // The centre in the coordinates the taps use. The button must exist, as at() throws for one
    // that is not there.
    static POINT ButtonCentre(int button)
    {
        const RECT& rect = Toggles().buttons().at(size_t(button));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    void PressButton(int button)
    {
        // Down and up hit the same point, so the release lands on the button that was pressed. The
        // pump then handles what the release posted.
        TapDown(ButtonCentre(button));
        TapUp(ButtonCentre(button));
        Pump();
    }

    void NextReply(CallAction kind, ReplyMode reply)
    {
        platform::CallOutcome outcome;
        // The action field already says NextReply, so the order that is to get the reply travels
        // in the other field.
        ASSERT_EQ(device().telephony().Act(
                      {.action = CallAction::NextReply, .other = DWORD(kind), .reply = reply}, outcome),
                  ERROR_SUCCESS);
    }

    // How many orders of the kind this process gave.
    size_t Orders(CallAction kind)
    {
        std::vector<platform::CallOrder> orders;
        EXPECT_EQ(device().telephony().Requests(orders), ERROR_SUCCESS);
        size_t count = 0;
        for (const platform::CallOrder& order : orders)
            count += order.process != 0 && order.action == kind;
        return count;
    }

    // Moves the clock on until the switch's worker has ended, then lets the
    // panel read the states as its timer would.
    void FinishWorker(DWORD switchNumber)
    {
        // The handle is taken before the clock moves, because the element gives it up once it has
        // read that the worker ended.
        const HANDLE worker = Toggles().worker(switchNumber);
        ASSERT_NE(worker, 0u);
        ASSERT_TRUE(AwaitCondition([&] {
            DWORD exitCode = 0;
            GetExitCodeThread(worker, &exitCode);
            // The clock moves in steps of 100 ms, and only while the thread still runs. That lets
            // a wait for a reply that never comes run out without real time passing.
            if (exitCode == STILL_ACTIVE)
                AdvanceClock(100);
            return exitCode != STILL_ACTIVE;
        }));
        Pump();
        // The panel's timer comes due only when the clock has moved a whole period; the pump after
        // it delivers the tick that reads the states.
        AdvanceClock(kTodayPanelPeriod);
        Pump();
    }

    // The panel's pixel at the centre of a button, painted afresh.
    static uint16_t ButtonPixel(int button)
    {
        // The right and bottom edges serve as the size of the surface, so it reaches from the
        // item's origin to the panel's far corner and the button's coordinates fit without a
        // shift.
        const RECT panel = TodayItemController::Instance().panelRect();
        return PaintedPixel(panel.right, panel.bottom, ButtonCentre(button),
                            [](HDC dc) { TodayItemController::Instance().Paint(dc); });
    }
};

TEST_F(ConnectionTogglesTest, ThePanelShowsEachDevicesStateAndOffersTheProfileOnlyWithoutAProfileElement)
{
    struct Case {
        const char* name;
        std::vector<DWORD> elements;
        std::vector<uint32_t> images;
    };
    const Case cases[] = {
        {"toggles alone",
         {kTodayConnectionToggles},
         {SkinImageId::TodayRadioFirst, SkinImageId::TodayDataFirst + 1, SkinImageId::TodayBluetoothFirst + 2,
          SkinImageId::TodayWiFiFirst + 1, SkinImageId::TodayAllOff, SkinImageId::TodayProfileFirst + 2}},
        {"beside a profile element",
         {kTodayConnectionToggles, kTodayProfile},
         {SkinImageId::TodayRadioFirst, SkinImageId::TodayDataFirst + 1, SkinImageId::TodayBluetoothFirst + 2,
          SkinImageId::TodayWiFiFirst + 1, SkinImageId::TodayAllOff}},
    };
    HKEY ringTone = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", ringTone, false));
    // This script reads as profile 2, hence the image TodayProfileFirst + 2 in the first case.
    WriteRegString(ringTone, u"Script", u"p");
    CloseRegKey(ringTone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window of the case before has to go first, so that the item starts afresh with the
        // settings saved next.
        if (window_)
            DestroyWindow(window_);
        SaveSettings(c.elements);
        ASSERT_NE(StartItem(), 0u);
        OpenToggles();
        ASSERT_EQ(Toggles().buttons().size(), c.images.size());
        // One pixel lies between the panel's top and its buttons, and the height of 72 + 2 leaves
        // another below them.
        EXPECT_EQ(Toggles().buttons()[0].top, TodayItemController::Instance().panelRect().top + 1);
        EXPECT_EQ(TodayItemController::Instance().panelRect().bottom -
                      TodayItemController::Instance().panelRect().top,
                  kButtonSize + 2);
        for (size_t button = 0; button < c.images.size(); ++button) {
            SCOPED_TRACE(button);
            // The first check is on the image chosen for the state, the second on the image really
            // drawn.
            EXPECT_EQ(Toggles().ButtonImage(int(button)), c.images[button]);
            EXPECT_EQ(ButtonPixel(int(button)), TestSkinPixel565(c.images[button]));
        }
    }
}

TEST_F(ConnectionTogglesTest, ASwitchUnderWayShowsBusyAndTakesNoPressUntilItsWorkerHasEnded)
{
    ASSERT_NE(StartItem(), 0u);
    OpenToggles();
    // With the reply withheld the worker stays in its wait, so the busy state holds still while it
    // is checked.
    NextReply(CallAction::Unregister, ReplyMode::None);
    PressButton(kButtonRadio);
    const HANDLE worker = Toggles().worker(kSwitchRadio);
    ASSERT_NE(worker, 0u);
    // The order is given on the worker's thread, so it may come after the press has returned.
    ASSERT_TRUE(AwaitCondition([&] { return Orders(CallAction::Unregister) == 1; }));
    EXPECT_TRUE(Toggles().IsBusy(kButtonRadio));
    EXPECT_FALSE(Toggles().IsBusy(kButtonData));
    EXPECT_EQ(ButtonPixel(kButtonRadio), TestSkinPixel565(SkinImageId::TodayButtonBusy));

    // An unchanged handle and a count still at one show that the second press started no thread.
    PressButton(kButtonRadio);
    EXPECT_EQ(Toggles().worker(kSwitchRadio), worker) << "the press is ignored";
    EXPECT_EQ(Orders(CallAction::Unregister), 1u);

    FinishWorker(kSwitchRadio);
    EXPECT_EQ(Toggles().worker(kSwitchRadio), 0u) << "read and let go";
    EXPECT_EQ(Toggles().state(kSwitchRadio), kDeviceOff);
    // The wait for leaving the network ran out unanswered, and the radio was lowered all the same.
    EXPECT_EQ(Orders(CallAction::SetEquipmentState), 1u);
    EXPECT_EQ(ButtonPixel(kButtonRadio), TestSkinPixel565(SkinImageId::TodayRadioFirst + 1));
}

TEST_F(ConnectionTogglesTest, WhileAllOffIsUnderWayNoOtherSwitchStartsAndAfterwardsItsButtonShowsItActive)
{
    ASSERT_NE(StartItem(), 0u);
    OpenToggles();
    NextReply(CallAction::Unregister, ReplyMode::None);
    PressButton(kButtonAllOff);
    ASSERT_TRUE(AwaitCondition([&] { return Orders(CallAction::Unregister) == 1; }));
    // The button of all off itself is among those pressed: it is busy as well while its worker
    // runs.
    for (const int button : {kButtonRadio, kButtonData, kButtonBluetooth, kButtonWiFi, kButtonAllOff}) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(Toggles().IsBusy(button));
        PressButton(button);
    }
    // The switch for all off is not in this list, since its own worker is still running.
    for (const DWORD switchNumber : {kSwitchWiFi, kSwitchRadio, kSwitchBluetooth, kSwitchData})
        EXPECT_EQ(Toggles().worker(switchNumber), 0u) << switchNumber;

    FinishWorker(kSwitchAllOff);
    EXPECT_EQ(Toggles().worker(kSwitchAllOff), 0u);
    EXPECT_TRUE(Toggles().allOff());
    EXPECT_EQ(Toggles().state(kSwitchRadio), kDeviceOff);
    EXPECT_EQ(Toggles().ButtonImage(kButtonAllOff), uint32_t(SkinImageId::TodayAllOffActive));
}

TEST_F(ConnectionTogglesTest, AnUnknownStateShowsNoPressAndNeitherItNorWiFisThirdStateStartsASwitch)
{
    struct Case {
        const char* name;
        platform::WirelessRadio radio;
        uint32_t image;
        bool showsPress;
    };
    // The third state is known, so its press shows, and it starts nothing
    // all the same.
    const Case cases[] = {
        {"unknown",
         {.type = WirelessType::WiFi, .presence = RadioPresence::Absent},
         SkinImageId::TodayWiFiFirst + 2,
         false},
        {"the third state", {.type = WirelessType::WiFi, .state = 2}, 0, true},
    };
    ASSERT_NE(StartItem(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device().network().SetRadio(c.radio), ERROR_SUCCESS);
        // The second case can find the panel still open from the first, and then needs no tap on
        // the cell.
        if (GetTodaySelection().kind == 0)
            OpenToggles();
        // Read directly, so the image follows the radio just set without waiting for the panel's
        // timer.
        Toggles().ReadStates();
        EXPECT_EQ(Toggles().ButtonImage(kButtonWiFi), c.image);
        TapDown(ButtonCentre(kButtonWiFi));
        // The press is recorded in both cases; whether it is painted is what differs.
        EXPECT_EQ(Toggles().pressed(), kButtonWiFi);
        EXPECT_EQ(ButtonPixel(kButtonWiFi) == TestSkinPixel565(SkinImageId::TodayButtonPressed),
                  c.showsPress);
        TapUp(ButtonCentre(kButtonWiFi));
        Pump();
        EXPECT_EQ(Toggles().worker(kSwitchWiFi), 0u);
    }
    // A known state shows the press.
    TapDown(ButtonCentre(kButtonBluetooth));
    EXPECT_EQ(ButtonPixel(kButtonBluetooth), TestSkinPixel565(SkinImageId::TodayButtonPressed));
}

TEST_F(ConnectionTogglesTest, ChoosingAProfileOffersTheSixOthersAndClosesThePanel)
{
    HKEY ringTone = 0;
    ASSERT_TRUE(OpenRegKey(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingTone0", ringTone, false));
    WriteRegString(ringTone, u"Script", u"p");
    ASSERT_NE(StartItem(), 0u);
    OpenToggles();
    PressButton(kButtonProfile);
    ASSERT_TRUE(Toggles().choosingProfile());
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::OpenBelow);
    // The current profile, 2, is left out, so buttons 0 and 1 stand for their own numbers and each
    // later one for its number plus one.
    const int offered[] = {0, 1, 3, 4, 5, 6};
    for (int button = 0; button < 6; ++button) {
        SCOPED_TRACE(button);
        EXPECT_EQ(Toggles().ButtonImage(button), SkinImageId::TodayProfileFirst + uint32_t(offered[button]));
        EXPECT_FALSE(Toggles().IsBusy(button));
    }
    // Button 2 therefore sets profile 3.
    PressButton(2);
    std::u16string script;
    ReadRegString(ringTone, u"Script", script);
    CloseRegKey(ringTone);
    EXPECT_EQ(script, u"av3w3r") << "profile 3";
    EXPECT_FALSE(Toggles().choosingProfile());
    EXPECT_EQ(GetTodaySelection().state, TodayPanelState::None);
    EXPECT_EQ(ItemRect().bottom - ItemRect().top, kBarHeight) << "the item shrank back to its bar";
}

TEST_F(ConnectionTogglesTest, TheItemDestroyedWhileASwitchWaitsForItsReplyEndsTheWorkerFirst)
{
    ASSERT_NE(StartItem(), 0u);
    OpenToggles();
    NextReply(CallAction::Unregister, ReplyMode::None);
    PressButton(kButtonRadio);
    ASSERT_TRUE(AwaitCondition([&] { return Orders(CallAction::Unregister) == 1; }));
    ASSERT_TRUE(DestroyWindow(window_));
    // Cleared so that the handle of the destroyed window is not used again.
    window_ = 0;
    EXPECT_TRUE(TodayItemController::Instance().elements().empty());
    // The event of the request it waited for goes once the worker has left
    // its wait and unwound.
    const HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"LineEvent03");
    EXPECT_EQ(event, 0u) << "the worker still waits";
    if (event)
        CloseHandle(event);
    // The worker would have lowered the radio once its wait ran out.
    AdvanceClock(TapiLine::kRadioWaitMs + 1000);
    EXPECT_EQ(Orders(CallAction::SetEquipmentState), 0u);
    MSG message{};
    // A null window takes in each window of this thread and its thread messages. The range runs
    // from the first request number to the last, both included, and PM_NOREMOVE leaves the queue
    // as it is.
    EXPECT_FALSE(PeekMessageW(&message, 0, kTodayRedrawRequest, kTodayPanelTimerRequest, PM_NOREMOVE))
        << "nothing posted";
}

} // namespace
