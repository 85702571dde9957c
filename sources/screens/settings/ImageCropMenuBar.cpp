/*
 * Fills the menu bar with four keys and hands each command on to the crop window: two close it
 * with a result and two turn the picture. The bar keeps only a reference to the window, which
 * holds the bar as its child and so is there as long as the bar is.
 */
#include "screens/settings/ImageCropMenuBar.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "screens/settings/ImageCropWindow.h"
#include "ui/MenuItem.h"

#include <exception>
#include <memory>

namespace {

void AddKey(MenuItems& items, int32_t command, int32_t text, int32_t image, int32_t pressed)
{
    MenuBar::AddItem(items, std::make_unique<MenuItem>(command, MenuKind::Command, text, image, kNoMenuId,
                                                       kNoMenuId, pressed));
}

} // namespace

ImageCropMenuBar::ImageCropMenuBar(ImageCropWindow& window) : MenuBar(kElementId), window_(window)
{
    namespace I = SkinImageId;
    namespace S = StringId;
    AddKey(items(), Close, S::TemplatesBack, I::TemplatesBackKey, I::TemplatesBackKey + 1);
    AddKey(items(), TurnLeft, S::CropTurnLeft, I::CropTurnLeftKey, I::CropTurnLeftKey + 1);
    AddKey(items(), TurnRight, S::CropTurnRight, I::CropTurnRightKey, I::CropTurnRightKey);
    AddKey(items(), Accept, S::TemplatesSend, I::TemplatesSendKey, I::TemplatesSendKey + 1);
    // Comes after the last key, so that the whole list is there to be given its owner.
    SetOwner(this, items());
}

void ImageCropMenuBar::OnCommand(MenuItem* item)
{
    if (!item)
        return;
    // A standard exception thrown while closing or turning ends here as a log line and doesn't
    // reach the caller.
    try {
        switch (item->command()) {
        case Close:
            window_.ClosePopup(PopupResult::Cancelled);
            break;
        case TurnLeft:
            window_.Turn(Turning::Anticlockwise);
            break;
        case TurnRight:
            window_.Turn(Turning::Clockwise);
            break;
        case Accept:
            window_.ClosePopup(PopupResult::Accepted);
            break;
        // An unknown command does nothing.
        default:
            break;
        }
    } catch (const std::exception&) {
        WriteLogWarning(u"ICW:MB:OC error.");
    }
}
