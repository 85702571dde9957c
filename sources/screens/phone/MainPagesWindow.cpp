/*
 * Switches between the tab pages, of which the dial pad is a child element, and passes the
 * settings' name order and number patterns on to the data classes.
 */
#include "screens/phone/MainPagesWindow.h"

#include "app/AppSettings.h"
#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "screens/phone/DialPadScreen.h"

MainPagesWindow::MainPagesWindow() : SkinElement(-1), InstanceSlot(this)
{
    dialPad_ = AddChild(std::make_unique<DialPadScreen>());
    dialPad_->SetVisible(false);
}

MainPagesWindow::~MainPagesWindow() = default;

void MainPagesWindow::ShowPage(int tab)
{
    // The starting value kNoTab equals TabCount, so it is refused as a target, yet differs from
    // tabs 0 to 3 and lets the first ShowPage through.
    if (tab < 0 || tab >= TabCount || tab == currentTab_)
        return;
    currentTab_ = tab;
    dialPad_->SetVisible(tab == DialPad);
    Invalidate();
}

bool MainPagesWindow::Notify(NotifyCode code)
{
    if (code == NotifyCode::Shown || code == NotifyCode::StyleChanged) {
        const AppSettings& settings = AppSettings::Instance();
        ContactRecord::SetFileAsAllContacts(settings.GetFileAsAllContacts());
        PhoneNumber::SetPatterns(settings.GetNumberMasks());
    }
    return SkinElement::Notify(code);
}
