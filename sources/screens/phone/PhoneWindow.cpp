/*
 * Keeps the phone screens together with the services they lean on. The constructor builds the main
 * pages as the bottom of the page stack and logs the messaging on; the destructor logs it off and
 * stops the missed-call notifier, which Notify starts. Dial stamps the time and places the call
 * through PhoneControl with the user's settings. In ShowPage and Dial a thrown exception ends in a
 * log warning instead of reaching the caller.
 */
#include "screens/phone/PhoneWindow.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "data/PhoneNumber.h"
#include "phone/MessageWriter.h"
#include "phone/MissedCallNotifier.h"
#include "phone/PhoneControl.h"
#include "phone/VolumeControl.h"
#include "platform/kernel/ProcessState.h"
#include "screens/ScreenHost.h"
#include "screens/phone/CallLogPage.h"
#include "screens/phone/ContactsPage.h"
#include "screens/phone/FavouritesPage.h"
#include "screens/phone/MainPagesWindow.h"
#include "screens/phone/ScreenDrawing.h"
#include "ui/Surface.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Program-wide, not per window: Dial writes it, LastDialTick reads it, and the holder below
// carries the step that sets it back to 0.
uint32_t g_lastDialTick = 0;
platform::ProcessState::Holder g_lastDialTickReset([] { g_lastDialTick = 0; });

} // namespace

PhoneWindow::PhoneWindow() : ContainerPanel(kElementId), InstanceSlot(this)
{
    auto pages = std::make_unique<MainPagesWindow>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty; ShowPage
    // works through it afterwards.
    pages_ = pages.get();
    PushPage(std::move(pages));
    // Taken once: a changed setting counts from the next start.
    const AppSettings& settings = AppSettings::Instance();
    MessageWriter::SetSenderLookup(settings.GetSmsFixPhoneCounter(), settings.GetSmsFix());
    // MAPI has to be initialised before a session is opened, so a failure here skips the logon.
    if (SUCCEEDED(MAPIInitialize(nullptr)))
        MessageWriter::Logon();
}

PhoneWindow::~PhoneWindow()
{
    MessageWriter::Logoff();
    MissedCallNotifier::Stop();
}

uint32_t PhoneWindow::PromptState()
{
    return 0;
}

uint32_t PhoneWindow::LastDialTick()
{
    return g_lastDialTick;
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

bool PhoneWindow::Dial(const std::u16string& number, SkinElement*)
{
    try {
        std::u16string dialable = number;
        if (PhoneNumber::Strip(dialable).empty())
            return false;
        // Stamped before the call is placed: an attempt that fails still counts, while a number
        // with nothing to dial leaves the old value.
        g_lastDialTick = GetTickTotal();
        const AppSettings& settings = AppSettings::Instance();
        std::u16string reply;
        const bool placed = PhoneControl::MakeCall(dialable, reply, settings.GetAreaCode(), true,
                                                   settings.GetUssdSpecSymbolCounter());
        return placed && reply.empty();
    } catch (...) {
        WriteLogWarning(u"PW: dial");
        return false;
    }
}

bool PhoneWindow::Notify(NotifyCode code)
{
    if (ScreenHost* host = *ScreenHost::Instance()) {
        // A reference to the host's own handle, so the new timer is stored there; the test for 0
        // keeps repeated notifications from starting a second one.
        UINT_PTR& newsTimer = host->newsTimer();
        if (!AppSettings::Instance().GetFlag(kFlagNews))
            host->DestroyTimer(newsTimer);
        else if (newsTimer == 0)
            newsTimer = host->CreateTimer(kNewsPeriodMs, 0);
    }
    MissedCallNotifier::Start();
    return SkinElement::Notify(code);
}

void PhoneWindow::OnShow(bool shown)
{
    // The volume keys step the call volume while the phone screens show.
    if (VolumeControl* volume = *VolumeControl::Instance()) {
        if (shown)
            volume->RegisterVolumeKeys();
        else
            volume->UnregisterVolumeKeys();
    }
    SkinElement::OnShow(shown);
}

void PhoneWindow::Draw(Surface& surface, int x, int y)
{
    surface.FillRect(x, y, width(), height(), ElementSkinColor(SkinColorId::PageBackground));
    ContainerPanel::Draw(surface, x, y);
}
