/*
 * Joins the labels, the file list and the menu bar into one popup and passes results between them.
 * Menu commands arrive in RunCommand and become list calls or close the popup; the list answers
 * through the FileListOwner methods, which set the chosen path, close the chooser or open the crop
 * window. An accepted crop window comes back through OnMessageOk. The path has to be stored before
 * ClosePopup, as the caller reads it once the popup is accepted.
 */
#include "screens/settings/FileChooserWindow.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "image/Image.h"
#include "screens/ScreenHost.h"
#include "screens/settings/FileChooserMenuBar.h"
#include "screens/settings/FileChooserTitle.h"
#include "screens/settings/FileListControl.h"
#include "screens/settings/ImageCropWindow.h"
#include "ui/Skin.h"
#include "ui/WaitCursor.h"

#include <algorithm>
#include <utility>

// state_ has to be ready before the list is made, because the list's constructor reads the mode,
// the slot and the settings through this window. The list takes its first folder from the settings
// slot; startFolder_ serves the Home command.
FileChooserWindow::FileChooserWindow(ChooserMode mode, size_t folderSlot, std::u16string startFolder,
                                     int elementId, std::u16string_view extensions, std::u16string caption)
    : SkinElement(elementId), state_{mode, folderSlot, ChooserFilter(mode, extensions)},
      startFolder_(startFolder.empty() ? GetAppFolder(kProgramFolder) : std::move(startFolder))
{
    if (!caption.empty())
        caption_ = AddChild(std::make_unique<FileChooserTitle>(TitleStyle::Caption, std::move(caption)));
    pathLabel_ = AddChild(std::make_unique<FileChooserTitle>(TitleStyle::Path, std::u16string()));
    list_ = AddChild(std::make_unique<FileListControl>(*this));
    menuBar_ = AddChild(std::make_unique<FileChooserMenuBar>(*this));
}

// Left to the base class, the children would go after state_, whose folderSlot the list's
// destructor still reads.
FileChooserWindow::~FileChooserWindow()
{
    cropped_.reset();
    // The children go while the window is whole: the list remembers its
    // folder in the settings it reaches through the window.
    for (SkinElement* child : {static_cast<SkinElement*>(menuBar_), static_cast<SkinElement*>(list_),
                               static_cast<SkinElement*>(pathLabel_), static_cast<SkinElement*>(caption_)})
        RemoveChild(child);
}

SettingsStore& FileChooserWindow::settings()
{
    return AppSettings::Instance();
}

HWND FileChooserWindow::mainWindow() const
{
    const ScreenHost* host = ScreenHost::Current();
    return host ? host->window() : HWND(0);
}

// menuBar_ is still null while the list's constructor runs, so the list calls this from ShowFolder
// and not from there.
void FileChooserWindow::UpdateCommands()
{
    menuBar_->UpdateCommandUI();
}

void FileChooserWindow::ShowCropWindow(std::unique_ptr<Image> picture, const std::u16string& path)
{
    ShowPopup(std::make_unique<ImageCropWindow>(ImageCropWindow::kElementId, std::move(picture), path),
              OwnerView::Hidden);
}

void FileChooserWindow::RunCommand(int command)
{
    list_->StopPreview();
    switch (command) {
    case FileChooserMenuBar::Cancel:
        ClosePopup(PopupResult::Cancelled);
        break;
    case FileChooserMenuBar::Up:
        list_->OpenItem(-1);
        break;
    case FileChooserMenuBar::Home:
        list_->ShowFolder(startFolder_);
        break;
    case FileChooserMenuBar::Choose:
        // The result is the folder shown, not the row selected in it. In the other modes no path
        // is set here: the selected row goes to the list, which reports a choice through the owner
        // interface.
        if (state_.mode == ChooserMode::Folders) {
            chosenPath_ = list_->currentFolder();
            ClosePopup(PopupResult::Accepted);
        } else {
            list_->OpenItem(list_->selectedIndex());
        }
        break;
    default:
        break;
    }
}

void FileChooserWindow::OnResize(int width, int height)
{
    // The bar gets the whole window first; LayOut then cuts it to a strip at the bottom unless it
    // stands at the landscape side.
    menuBar_->Resize(width, height);
    LayOut();
}

void FileChooserWindow::LayOut()
{
    // The strip includes the room for the bar's popup and so may overlap the list, whose bottom
    // counts the bar alone. With a height of 320, a bar of 26 and an extent of 100 the strip
    // starts at 194 and the list still ends at 294.
    if (!menuBar_->IsLandscapeSide()) {
        menuBar_->Resize(width(), menuBar_->GetBarHeight() + menuBar_->GetPopupExtent());
        menuBar_->MoveTo(0, height() - menuBar_->height());
    }
    const Skin* skin = SkinElement::skin();
    const int label = skin ? int(skin->GetImageHeight(SkinImageId::GroupHeader)) : 0;
    int top = 0;
    if (caption_) {
        caption_->SetRect(RECT{0, 0, width(), label});
        top = label;
    }
    pathLabel_->SetRect(RECT{0, top, width(), top + label});
    const int bottom = menuBar_->IsLandscapeSide() ? height() : height() - menuBar_->GetBarHeight();
    // The maximum keeps the rectangle from turning over in a low window: two labels of 20 and a
    // bar of 26 in a height of 50 give a bottom of 24, so the list runs from 40 to 40.
    list_->SetRect(RECT{0, top + label, width(), std::max(top + label, bottom)});
}

void FileChooserWindow::OnMessageOk(SkinElement* popup)
{
    auto* crop = dynamic_cast<ImageCropWindow*>(popup);
    if (!crop)
        return;
    WaitCursor::Begin();
    // The earlier cut-out is freed first, so that two pictures are not held while the new one is
    // made.
    cropped_.reset();
    cropped_ = crop->CreateCroppedImage();
    WaitCursor::End();
    ClosePopup(PopupResult::Accepted);
}

void FileChooserWindow::Process()
{
    const std::u16string& folder = list_->currentFolder();
    // An empty path stands for the root. This runs on every pass, which is cheap because SetText
    // drops an unchanged text.
    pathLabel_->SetText(folder.empty() ? GetLanguageString(StringId::ChooserRootName) : folder);
    SkinElement::Process();
}
