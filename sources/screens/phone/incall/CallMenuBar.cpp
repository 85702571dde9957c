/*
 * Builds the soft keys for the view's lock state and carries out what they command. Rebuild asks
 * the view whether it is locked and makes the items from scratch, so the view calls it after each
 * change of the lock. The unlock key goes back to the view, which in turn rebuilds the bar. The
 * end-call key goes to the telephone line, to the timer of an ended call or to the screen host,
 * depending on what is still running.
 */
#include "screens/phone/incall/CallMenuBar.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "phone/TapiLine.h"
#include "screens/ScreenHost.h"
#include "screens/phone/incall/CallInfoView.h"

#include <algorithm>
#include <memory>

namespace {

// A key's images follow each other: the image, its pressed background, its
// disabled image.
std::unique_ptr<MenuItem> Key(int32_t command, int32_t firstImage)
{
    // MenuItem takes the disabled image before the pressed one, so the offsets stand out of order.
    return std::make_unique<MenuItem>(command, MenuKind::Command, kNoMenuId, firstImage, firstImage + 2,
                                      kNoMenuId, firstImage + 1);
}

} // namespace

CallMenuBar::CallMenuBar(CallInfoView& view, InCallStatus& calls)
    : MenuBar(CallInfoView::kMenuBar, SkinImageId::CallMenuBarBackground), view_(view), calls_(calls)
{
    // Reads the view's lock state, which therefore has to be set before the bar is made.
    Rebuild();
}

CallMenuBar::~CallMenuBar() = default;

void CallMenuBar::Rebuild()
{
    ClearItems(items());
    if (view_.locked()) {
        AddItem(items(), Key(Unlock, SkinImageId::CallUnlockKey));
        AddItem(items(), Key(EndCall, SkinImageId::InCallItemFirst));
    } else {
        AddItem(items(), Key(EndCall, SkinImageId::CallEndKey));
    }
    SetOwner(this, items());
    UpdateLayout(Layout::Force);
}

void CallMenuBar::OnResize(int width, int height)
{
    MenuBar::OnResize(width, height);
    // The parameter hides the method of the same name, so this-> is needed to get the bar's own
    // height after the base class has laid it out. In a view 320 high, a bar of 40 goes to 280.
    if (const SkinElement* owner = parent())
        MoveTo(0, owner->height() - this->height());
}

void CallMenuBar::OnCommand(MenuItem* item)
{
    if (item == nullptr)
        return;
    switch (item->command()) {
    case EndCall:
        EndCalls(*item);
        break;
    case Unlock:
        // The longer delay has to be in place before SetLock starts the countdown.
        // kShortestUnlockDelayMs is the floor, so that a small or zero setting does not lock the
        // screen again at once.
        view_.SetAutoLockDelay(std::max<uint32_t>(AppSettings::Instance().GetAutolockTimerLong(),
                                                  CallInfoView::kShortestUnlockDelayMs));
        view_.SetLock(false, true);
        break;
    default:
        break;
    }
}

void CallMenuBar::EndCalls(MenuItem& item)
{
    view_.SetEndingState();
    item.SetFlags(MenuState::Disabled);
    if (MenuItem* unlock = FindItem(items(), Unlock))
        unlock->SetFlags(MenuState::Disabled);
    // A running call is hung up. With none left but the ended-call timer running, that timer is
    // stopped too. With neither, there is nothing to wait for and the host is told directly that
    // the calls are over.
    if (TapiLine::IsCallInProgress(false)) {
        TapiLine::EndCalls();
    } else if (calls_.endedTimerRunning()) {
        TapiLine::EndCalls();
        calls_.StopEndedTimer(true);
    } else if (ScreenHost* host = ScreenHost::Current()) {
        host->OnCallsEnded();
    }
}

void CallMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    if (item != nullptr && (item->command() == EndCall || item->command() == Unlock)) {
        if (!TapiLine::IsCallInProgress(false) && !calls_.endedTimerRunning())
            item->SetFlags(MenuState::Disabled);
        else
            item->ClearFlags(MenuState::Disabled);
    }
    MenuBar::OnUpdateCommandUI(item);
}
