#include "screens/settings/ShowSettingsPages.h"

#include "app/Log.h"
#include "platform/kernel/ProcessState.h"
#include "screens/ScreenHost.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/SettingsPages.h"
#include "screens/settings/SettingsWindow.h"

namespace {

// The rows of the tree last built, for the apply that follows its window.
SettingsPages g_pages;
platform::ProcessState::Holder g_pagesReset([] { g_pages.Forget(); });

} // namespace

void ShowSettingsPages(SkinElement& owner, SkinElement* closedWindow)
{
    try {
        if (closedWindow != nullptr) {
            g_pages.Apply(ScreenHost::Current());
            // The window and its tree go on the owner's next pass.
            g_pages.Forget();
            return;
        }
        owner.ShowPopup(std::make_unique<SettingsWindow>(g_pages.Build()), OwnerView::Hidden);
    } catch (...) {
        WriteLogWarning(u"SSP: failed.");
    }
}
