#include "screens/phone/PhoneWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "data/PhoneNumber.h"
#include "phone/MessageWriter.h"
#include "phone/MissedCallNotifier.h"
#include "phone/PhoneControl.h"
#include "phone/VolumeControl.h"
#include "platform/gdi/text.h"
#include "platform/kernel/ProcessState.h"
#include "screens/ScreenHost.h"
#include "screens/phone/MainPagesWindow.h"
#include "screens/phone/ScreenDrawing.h"
#include "ui/Surface.h"

namespace {

uint32_t g_lastDialTick = 0;
platform::ProcessState::Holder g_lastDialTickReset([] { g_lastDialTick = 0; });

} // namespace

PhoneWindow::PhoneWindow() : SkinElement(kElementId), InstanceSlot(this)
{
    pages_ = AddChild(std::make_unique<MainPagesWindow>());
    // Taken once: a changed setting counts from the next start.
    const AppSettings& settings = AppSettings::Instance();
    MessageWriter::SetSenderLookup(settings.GetSmsFixPhoneCounter(), settings.GetSmsFix());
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
        pages_->ShowPage(page);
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

void PhoneWindow::Process() {}

bool PhoneWindow::Notify(NotifyCode code)
{
    if (ScreenHost* host = *ScreenHost::Instance()) {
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
    const int tab = pages_->currentTab();
    if (tab == MainPagesWindow::kNoTab)
        return;
    const RECT upperHalf{x, y, x + width(), y + height() / 2};
    DrawSurfaceText(surface, GetLanguageString(StringId::TabNameFirst + tab), upperHalf,
                    ElementSkinColor(SkinColorId::PageText),
                    DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}
