/*
 * Builds the file chooser's four soft keys and hands a pressed key to the window as a command. The
 * choose key's label is settled once, in the constructor, so the window's chooser state must be
 * set before the bar is made. Whether up and choose are enabled is worked out again at each update
 * from the window's list, which must exist by then.
 */
#include "screens/settings/FileChooserMenuBar.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "screens/settings/FileChooserWindow.h"
#include "screens/settings/FileListControl.h"
#include "ui/MenuItem.h"

#include <exception>
#include <memory>

namespace {

void AddKey(MenuItems& items, int32_t command, int32_t text, int32_t image, int32_t pressed)
{
    MenuBar::AddItem(items, std::make_unique<MenuItem>(command, MenuKind::Command, text, image, kNoMenuId,
                                                       kNoMenuId, pressed));
}

void SetDisabled(MenuItem& item, bool disabled)
{
    if (disabled)
        item.SetFlags(MenuState::Disabled);
    else
        item.ClearFlags(MenuState::Disabled);
}

} // namespace

FileChooserMenuBar::FileChooserMenuBar(FileChooserWindow& window) : MenuBar(kElementId), window_(window)
{
    namespace I = SkinImageId;
    namespace S = StringId;
    // A pressed image is found as the normal image's id plus one, so the two must stay neighbours
    // in the resources.
    AddKey(items(), Cancel, S::TemplatesBack, I::TemplatesBackKey, I::TemplatesBackKey + 1);
    AddKey(items(), Up, S::ChooserUp, I::ChooserUpKey, I::ChooserUpKey + 1);
    AddKey(items(), Home, S::ChooserHome, I::OptionsResetKey, I::OptionsResetKey + 1);
    const bool folders = window.chooserState().mode == ChooserMode::Folders;
    AddKey(items(), Choose, folders ? S::TemplatesSend : S::ChooserOpen, I::TemplatesSendKey,
           I::TemplatesSendKey + 1);
    // Comes after the last AddKey, so that all the keys are in the list it is given.
    SetOwner(this, items());
}

void FileChooserMenuBar::OnResize(int width, int height)
{
    UpdateLayout(Layout::Keep);
    MenuBar::OnResize(width, height);
    // Comes last, when the bar has updated its own layout and size.
    window_.LayOut();
}

void FileChooserMenuBar::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    try {
        window_.RunCommand(Command(item->command()));
    } catch (const std::exception&) {
        WriteLogWarning(u"EW:MB:OC error.");
    }
}

void FileChooserMenuBar::OnUpdateCommandUI(MenuItem* item)
{
    // In the folders chooser an empty list does not disable choose, since the shown folder is
    // itself the choice. In the other modes there must be a row.
    if (item && item->command() == Up)
        SetDisabled(*item, !window_.list().upAllowed());
    else if (item && item->command() == Choose)
        SetDisabled(*item,
                    window_.chooserState().mode != ChooserMode::Folders && window_.list().itemCount() == 0);
    MenuBar::OnUpdateCommandUI(item);
}
