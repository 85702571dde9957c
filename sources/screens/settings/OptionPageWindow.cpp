/*
 * Builds the page of one option item, lays out its parts and leads back to the page below. The
 * constructor picks the content by the item's kind and leaves the pointers of the other parts
 * null, so the later methods test each pointer instead of the kind. A change of size reaches
 * LayOut from the page's own OnResize and from the menu bar's, and both lead to the same placing.
 * Each pass of Process takes up waiting news before it looks at the keys, because a key may leave
 * the page.
 */
#include "screens/settings/OptionPageWindow.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "companion/MainWindowIdentity.h"
#include "platform/kernel/thread.h"
#include "platform/windows/window.h"
#include "screens/ScreenHost.h"
#include "screens/common/ScreenDrawing.h"
#include "screens/settings/ActionOptionItem.h"
#include "screens/settings/ExampleLabel.h"
#include "screens/settings/FontChooser.h"
#include "screens/settings/FontOptionItem.h"
#include "screens/settings/InfoLabel.h"
#include "screens/settings/ListEntryEditor.h"
#include "screens/settings/ListEntryOptionItem.h"
#include "screens/settings/NewsOptionItem.h"
#include "screens/settings/OptionItem.h"
#include "screens/settings/OptionTitleLabel.h"
#include "screens/settings/OptionsMenuBar.h"
#include "screens/settings/OptionsScreen.h"
#include "screens/settings/SettingsWindow.h"
#include "ui/MessageDialog.h"
#include "ui/NavigationKeys.h"

#include <memory>

namespace {

// Gives null for a missing item as well as for one of another kind, so the cast is made only where
// kind() has confirmed the type.
const ActionOptionItem* PageAction(const OptionItem* item)
{
    return item && item->kind() == OptionKind::Action ? static_cast<const ActionOptionItem*>(item) : nullptr;
}

bool HasActionCode(const OptionItem* item, uint32_t code)
{
    const ActionOptionItem* action = PageAction(item);
    return action && action->actionCode() == code;
}

// The label of a list entry's editor by the list it stands in.
std::unique_ptr<InfoLabel> EntryLabel(const OptionItem* list)
{
    // The masks and the templates get a label for their editor; an entry of another list, or one
    // without a list, has none and the editor receives null.
    if (HasActionCode(list, ActionCode::DisplayMasks))
        return std::make_unique<ExampleLabel>();
    if (HasActionCode(list, ActionCode::TextTemplates))
        return std::make_unique<InfoLabel>(1);
    return nullptr;
}

} // namespace

OptionPageWindow::OptionPageWindow(SettingsWindow& window, OptionItem& item, OptionPageWindow* parentPage)
    : Screen(kElementId), window_(window), item_(item), parentPage_(parentPage),
      uiThread_(GetCurrentThreadId())
{
    // Without a current host hostWindow_ stays null, and OnNewsAdded then posts no message.
    if (const ScreenHost* host = ScreenHost::Current())
        hostWindow_ = host->window();
    if (item.kind() == OptionKind::Font || item.kind() == OptionKind::ListEntry)
        title_ = AddChild(std::make_unique<OptionTitleLabel>(item));
    else
        list_ = AddChild(std::make_unique<OptionsScreen>(*this, item));
    if (item.kind() == OptionKind::ListEntry) {
        // The entry is judged by the list it was opened from, which is the item of the page below;
        // a first page has no such list.
        const OptionItem* list = parentPage ? &parentPage->item() : nullptr;
        std::unique_ptr<InfoLabel> label = EntryLabel(list);
        // A template's entry edits the text its row shows; a mask its name.
        editor_ = AddChild(std::make_unique<ListEntryEditor>(static_cast<ListEntryOptionItem*>(&item),
                                                             std::move(label), true));
    }
    if (item.kind() == OptionKind::Font)
        fontChooser_ = AddChild(std::make_unique<FontChooser>(FontChooser::kElementId,
                                                              static_cast<FontOptionItem&>(item), *this));
    menuBar_ = AddChild(std::make_unique<OptionsMenuBar>(*this));
    // Comes after list_ is set, since BuildNewsEntries rebuilds the rows of that list.
    if (IsNewsPage())
        BuildNewsEntries();
}

OptionPageWindow::~OptionPageWindow()
{
    // IsNewsPage reads item_, so the item must still exist when its page is destroyed.
    if (IsNewsPage())
        NewsFeed::StopListening(this);
}

bool OptionPageWindow::IsNewsPage() const
{
    return HasActionCode(&item_, ActionCode::News);
}

void OptionPageWindow::OpenItemPage(OptionItem& item)
{
    window_.PushPage(std::make_unique<OptionPageWindow>(window_, item, this));
}

void OptionPageWindow::GoBack()
{
    if (parentPage_ == nullptr)
        return;
    // The chooser asked is that of the page below: a page opened from a font page reports a picked
    // face to it, and any other page applies its own editor, if it has one.
    if (FontChooser* chooser = parentPage_->fontChooser())
        chooser->OnFacePicked();
    else if (editor_ != nullptr)
        editor_->Apply();
    if (IsNewsPage() && NewsFeed::Unread() != 0) {
        NewsFeed::SetUnread(0);
        NewsFeed::Save();
    }
    if (OptionsScreen* below = parentPage_->list()) {
        below->InvalidateItem(-1);
        below->Invalidate();
    }
    // The pop comes last, after everything that still uses this page's members.
    window_.PopPage(ContainerPanel::Animation::On);
}

void OptionPageWindow::OnResize(int width, int height)
{
    Screen::OnResize(width, height);
    menuBar_->UpdateLayout(MenuBar::Layout::Keep);
    LayOut();
}

void OptionPageWindow::LayOut()
{
    // menuBar_ is null until the constructor has added the bar; a layout asked for before then
    // does nothing.
    if (menuBar_ == nullptr)
        return;
    // An open menu grows the bar up over the content.
    menuBar_->Resize(width(), menuBar_->GetBarHeight() + menuBar_->GetPopupExtent());
    // With a height of 320, a bar of 26 and an open menu of 80, the bar is 106 high and starts at
    // 214, while the content still ends at 294 and does not shrink under the menu.
    menuBar_->MoveTo(0, height() - menuBar_->height());
    const int titleHeight = title_ ? SkinImageHeight(SkinImageId::GroupHeader) : 0;
    if (title_)
        title_->SetRect(RECT{0, 0, width(), titleHeight});
    const RECT content{0, titleHeight, width(), height() - menuBar_->GetBarHeight()};
    if (list_)
        list_->SetRect(content);
    if (editor_)
        editor_->SetRect(content);
    if (fontChooser_)
        fontChooser_->SetRect(content);
}

void OptionPageWindow::Process()
{
    TakeNewsReports();
    // Pages with a list do not take the Left key here; on the others it goes back.
    if (list_ == nullptr) {
        const NavigationKeys* keys = NavigationKeys::Current();
        if (keys && keys->AnyKeyActive()) {
            const auto event = keys->EventOf(NavigationKeys::Key::Left);
            if (event == NavigationKeys::Event::Press || event == NavigationKeys::Event::Hold) {
                GoBack();
                // Ends the pass without Screen::Process, as the page may just have been popped.
                return;
            }
        }
    }
    Screen::Process();
}
